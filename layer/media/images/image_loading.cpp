/*
 * Loads images through the decoders from a file or a memory block, optionally mirrors each row,
 * then either moves the result to the caller or turns it into a DIB header and pixels.
 * LoadImageData owns the decoded image and any open file across these steps and releases both on
 * every path, so the helpers only report failure. LoadImageWithAlpha calls it twice, the second
 * time for the alpha companion, whose file name comes from MakeAlphaCompanionName.
 */
#include "layer/media/images/image_loading.h"

#include <cstring>

#include "layer/core/files/file_operation_table.h"
#include "layer/core/files/stream_functions.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/media/image_files/image_loaders.h"
#include "layer/media/images/dib_from_image.h"
#include "layer/media/images/dxt_expansion.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/tracked_block.h"
#include "layer/softrender/pixels/pixel_conversion.h"

namespace layer {

namespace {

// The name, the two added characters and the terminator must fit: a 257-character name needs
// exactly 260 bytes and passes, while 258 fails.
constexpr std::size_t kNameBufferSize = 260;

// Decodes from the memory block or the file; a memory stream is closed at once, a file is
// left open for the caller to close.
int DecodeSource(const char* file_name, const void* memory, int memory_size, int from_memory,
                 FileHandle* file, GraphImage* image) {
    // The memory stream is closed here because the caller only tracks a file handle.
    if (from_memory != 0) {
        const StreamValue stream = OpenMemoryStream(memory, memory_size);
        if (stream == 0) {
            return -1;
        }
        const BoundStream bound{*GetMemoryStreamFunctions(), stream};
        const int result = DecodeImageFromStream(bound, image);
        bound.functions.close(stream);
        return result;
    }
    if (file_name == nullptr) {
        return -1;
    }
    *file = DispatchFileOpen(file_name, 0, 1, 0);
    if (*file == 0) {
        return -1;
    }
    return DecodeImageFromStream(BoundStream{*GetFileStreamFunctions(), *file}, image);
}

// Replaces the pixels with a copy whose rows run right to left.
int MirrorImage(GraphImage* image) {
    // The copy is made from expanded pixels, with the same pitch and format as the source.
    if (ExpandCompressedImage(image) != 0) {
        return -1;
    }
    TrackedBlock mirrored =
        TrackedBlock::Allocate(static_cast<std::size_t>(image->pitch) * image->height);
    if (!mirrored || ConvertPixelRect(mirrored.get(), image->pitch, &image->format, image->pixels,
                                      image->pitch, &image->format, nullptr, 0, nullptr, 0, 0, 0, 0,
                                      image->width, image->height, 1, 0, 0, 0, 0, 0, 0, 0) < 0) {
        return -1;
    }
    // The old block is freed only after the mirrored copy was made; on any failure above, the
    // image is left as it was.
    FreeTracked(image->pixels);
    image->pixels = mirrored.Release();
    return 0;
}

int HandOutDib(GraphImage* image, BitmapInfo** info, std::uint8_t** dib_pixels) {
    if (ExpandCompressedImage(image) != 0) {
        return -1;
    }
    auto* header =
        static_cast<BitmapInfo*>(AllocTrackedZeroed(sizeof(BitmapInfo), __FILE__, __LINE__));
    if (header == nullptr) {
        return -1;
    }
    std::uint8_t* pixels = nullptr;
    // When made is 1, the image's own block is freed here. In either case image->pixels is nulled,
    // so the FreeGraphImage in LoadImageData does not free what the DIB now holds.
    const int made = MakeDibFromImage(*image, header, &pixels, 0, 0);
    if (made < 0) {
        FreeTracked(header);
        return -1;
    }
    if (made == 1) {
        FreeTracked(image->pixels);
    }
    // The pixels now belong to the DIB alone.
    image->pixels = nullptr;
    *info = header;
    *dib_pixels = pixels;
    return 0;
}

}  // namespace

int LoadImageData(const char* file_name, const void* memory, int memory_size, int from_memory,
                  int dib, int mirror, GraphImage* image, BitmapInfo** info,
                  std::uint8_t** dib_pixels) {
    FileHandle file = 0;
    // decoded is freed at the end on every path, so each early failure needs no cleanup of its
    // own.
    GraphImage decoded;
    int result = DecodeSource(file_name, memory, memory_size, from_memory, &file, &decoded);
    // Only a mirror value of exactly 1 mirrors; other nonzero values leave the rows as decoded.
    if (result == 0 && mirror == 1) {
        result = MirrorImage(&decoded);
    }
    if (result == 0) {
        if (dib != 0) {
            result = HandOutDib(&decoded, info, dib_pixels);
        } else {
            *image = std::move(decoded);
        }
    }
    // Runs whether the image was moved out, handed to a DIB, or failed part way.
    FreeGraphImage(&decoded);
    if (file != 0) {
        DispatchFileClose(file);
    }
    return result;
}

bool MakeAlphaCompanionName(const char* file_name, std::string* companion) {
    const std::size_t length = std::strlen(file_name);
    if (length + 3 > kNameBufferSize) {
        return false;
    }
    const char* dot = std::strrchr(file_name, '.');
    // Without a dot the suffix goes at the very end, so "pic" gives "pic_a".
    const std::size_t stem = dot != nullptr ? static_cast<std::size_t>(dot - file_name) : length;
    *companion = std::string(file_name, stem) + "_a" + std::string(file_name + stem);
    return true;
}

int LoadImageWithAlpha(const char* file_name, const void* image_memory, int image_size,
                       int image_from_memory, const void* alpha_memory, int alpha_size,
                       int alpha_from_memory, GraphImage* image, GraphImage* alpha_image,
                       int mirror) {
    if (LoadImageData(file_name, image_memory, image_size, image_from_memory, 0, mirror, image,
                      nullptr, nullptr) != 0) {
        return -1;
    }
    // fetch is false for alpha_from_memory 1 with a null block, and for any value other than 0 or
    // 1; the image alone is then kept and 1 returned.
    const bool fetch =
        alpha_from_memory == 0 || (alpha_from_memory == 1 && alpha_memory != nullptr);
    if (!fetch) {
        return 1;
    }
    std::string companion;
    const char* companion_name = nullptr;
    // A companion name is made only for a main image read from a file. Otherwise companion_name
    // stays null, so an alpha flag of 0 fails in DecodeSource and the result is 1.
    if (file_name != nullptr && image_from_memory == 0) {
        // A name too long for the buffer keeps the main image and gives 1, without trying the
        // companion.
        if (!MakeAlphaCompanionName(file_name, &companion)) {
            return 1;
        }
        companion_name = companion.c_str();
    }
    // Any failure of the companion gives 1 and leaves the main image loaded.
    return LoadImageData(companion_name, alpha_memory, alpha_size, alpha_from_memory, 0, mirror,
                         alpha_image, nullptr, nullptr) == 0
               ? 0
               : 1;
}

}  // namespace layer
