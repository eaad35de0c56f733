/*
 * Reads, writes, fills and mirrors pixels of a GraphImage whose pixel size is 1 to 4 bytes,
 * reaching each one at row times pitch plus column times bytes per pixel. FetchImagePixel and
 * WriteImagePixel go through PrepareAccess, which expands compressed images and bounds-checks.
 * ReadImagePixel, FillImageColor and MirrorImageRows only check for pixels and a plain pixel size.
 * One-byte pixels are indices into the format's palette.
 */
#include "layer/media/images/image_pixels.h"

#include <algorithm>
#include <cstdint>

#include "layer/media/images/dxt_expansion.h"
#include "layer/softrender/pixels/pixel_bytes.h"
#include "layer/softrender/pixels/pixel_value.h"

namespace layer {

namespace {

// Offsets are computed in ptrdiff_t so that y times pitch cannot overflow int on large images.
std::uint8_t* PixelAt(const GraphImage& image, int x, int y) {
    return image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch +
           static_cast<std::ptrdiff_t>(x) * image.format.bytes_per_pixel;
}

bool HasPlainPixelSize(const GraphImage& image) {
    return image.format.bytes_per_pixel >= 1 && image.format.bytes_per_pixel <= 4;
}

// Expands a compressed image and checks that (x, y) lies inside it; negative coordinates
// fail as large unsigned numbers.
bool PrepareAccess(GraphImage* image, int x, int y) {
    if (ExpandCompressedImage(image) != 0 || image->pixels == nullptr ||
        !HasPlainPixelSize(*image)) {
        return false;
    }
    // x = -1 becomes UINT_MAX and so fails the same single comparison as x >= width.
    return static_cast<unsigned>(x) < static_cast<unsigned>(image->width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(image->height);
}

// A field moved so that its top bit lands on bit 7 of a byte.
std::uint32_t TopAligned(std::uint32_t value, std::uint32_t mask, int position, int width) {
    if (width == 0) {
        // A channel of width 0 gives 0, which is how an image without alpha reads alpha 0.
        return 0;
    }
    // For a 5-bit red field at position 11, the field is 0x1F and shifting left by 3 gives 0xF8. A
    // 10-bit field instead drops its low 2 bits.
    const std::uint32_t field = ShiftRight(value & mask, position);
    return width <= 8 ? (field << (8 - width)) & 0xFF : ShiftRight(field, width - 8) & 0xFF;
}

}  // namespace

std::uint32_t ReadImagePixel(const GraphImage& image, int x, int y) {
    if (image.pixels == nullptr || !HasPlainPixelSize(image)) {
        return 0;
    }
    const PixelFormat& format = image.format;
    const std::uint32_t value = LoadPixelValue(PixelAt(image, x, y), format.bytes_per_pixel);
    if (format.bytes_per_pixel == 1) {
        const PaletteEntry& entry = format.palette[value];
        // The palette entry's fourth byte is not read here, so a palette pixel always has alpha
        // byte 0, unlike FetchImagePixel.
        return static_cast<std::uint32_t>(entry.red << 16 | entry.green << 8 | entry.blue);
    }
    return TopAligned(value, format.alpha_mask, format.alpha_position, format.alpha_width) << 24 |
           TopAligned(value, format.red_mask, format.red_position, format.red_width) << 16 |
           TopAligned(value, format.green_mask, format.green_position, format.green_width) << 8 |
           TopAligned(value, format.blue_mask, format.blue_position, format.blue_width);
}

int FetchImagePixel(GraphImage* image, int x, int y, int* red, int* green, int* blue, int* alpha) {
    if (!PrepareAccess(image, x, y)) {
        return -1;
    }
    const PixelFormat& format = image->format;
    const std::uint32_t value = LoadPixelValue(PixelAt(*image, x, y), format.bytes_per_pixel);
    if (format.bytes_per_pixel != 1) {
        // Plain formats return UnpackColor's result; palette pixels always return 0.
        return UnpackColor(format, value, red, green, blue, alpha);
    }
    const PaletteEntry& entry = format.palette[value];
    // Each output pointer is optional, and null ones are skipped.
    if (red != nullptr) {
        *red = entry.red;
    }
    if (green != nullptr) {
        *green = entry.green;
    }
    if (blue != nullptr) {
        *blue = entry.blue;
    }
    if (alpha != nullptr) {
        *alpha = entry.x;
    }
    return 0;
}

int WriteImagePixel(GraphImage* image, int x, int y, int red, int green, int blue, int alpha) {
    if (!PrepareAccess(image, x, y)) {
        return -1;
    }
    const std::uint32_t value = PackColor(image->format, red, green, blue, alpha);
    StorePixelValue(PixelAt(*image, x, y), image->format.bytes_per_pixel, value);
    return 0;
}

int FillImageColor(GraphImage* image, int red, int green, int blue, int alpha) {
    // With no pixels this returns 0 rather than -1, so callers see success with nothing written.
    if (image->pixels == nullptr || !HasPlainPixelSize(*image)) {
        return 0;
    }
    const int bytes = image->format.bytes_per_pixel;
    // The colour is packed once and the same value is stored in every pixel. Each row starts at
    // PixelAt, so the pitch padding is never touched.
    const std::uint32_t value = PackColor(image->format, red, green, blue, alpha);
    for (int y = 0; y < image->height; ++y) {
        std::uint8_t* at = PixelAt(*image, 0, y);
        for (int x = 0; x < image->width; ++x, at += bytes) {
            StorePixelValue(at, bytes, value);
        }
    }
    return 0;
}

int MirrorImageRows(GraphImage* image) {
    // The size check comes first, so a zero-size image gives -1 even without pixels, while a sized
    // image without pixels gives 0.
    if (image->width <= 0 || image->height <= 0) {
        return -1;
    }
    if (image->pixels == nullptr || !HasPlainPixelSize(*image)) {
        return 0;
    }
    const int bytes = image->format.bytes_per_pixel;
    for (int y = 0; y < image->height; ++y) {
        // left and right walk toward each other: the middle pixel of an odd width stays in place,
        // and width 1 does nothing.
        for (int left = 0, right = image->width - 1; left < right; ++left, --right) {
            // Exchanges the bytes_per_pixel bytes of one pixel with those of its mirror.
            std::swap_ranges(PixelAt(*image, left, y), PixelAt(*image, left, y) + bytes,
                             PixelAt(*image, right, y));
        }
    }
    return 0;
}

}  // namespace layer
