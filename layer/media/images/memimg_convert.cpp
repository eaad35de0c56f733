/*
 * Moves rectangles of pixels between GraphImage records and MEMIMG images, and between two
 * MEMIMGs, all through ConvertPixelRect. Each entry first checks both images and that the
 * rectangle lies inside both source and destination, so the converter is only called with in-range
 * coordinates. Writing into a MEMIMG clears its premultiplied and run-table valid flags.
 * StoreGraphImageInMemImg also rebuilds them when the store covers the whole image, and copies the
 * palette for palette images.
 */
#include "layer/media/images/memimg_convert.h"

#include <cstring>

#include "layer/softrender/images/memimg_runs.h"
#include "layer/softrender/pixels/pixel_conversion.h"

namespace layer {

namespace {

// The rectangle is non-empty and lies inside an image of the given size.
bool RectInside(int left, int top, int width, int height, int image_width, int image_height) {
    // The sums are taken in int64 so they cannot wrap: left 2147483000 with width 1000 gives
    // 2147484000, which exceeds any image width and is rejected.
    return width > 0 && height > 0 && left >= 0 && top >= 0 &&
           std::int64_t{left} + width <= image_width && std::int64_t{top} + height <= image_height;
}

bool GraphImageHolds(const GraphImage& image, int left, int top, int width, int height) {
    return image.pixels != nullptr &&
           RectInside(left, top, width, height, image.width, image.height);
}

// The source's 256 entries in the image's own palette layout, then the work copy.
void StorePalette(const GraphImage& source, MemImgBody& body) {
    // ColorType 0 keeps 2-byte 5-6-5 entries: red 0xFF, green 0x80, blue 0x10 gives 0xF800 |
    // 0x0400 | 0x02 = 0xFC02. Other types keep 4-byte red<<16 | green<<8 | blue values.
    const int entry_bytes = body.ColorType == 0 ? 2 : 4;
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& entry = source.format.palette[i];
        const std::uint32_t value =
            body.ColorType == 0
                ? static_cast<std::uint32_t>((entry.red & 0xF8) << 8 | (entry.green & 0xFC) << 3 |
                                             entry.blue >> 3)
                : static_cast<std::uint32_t>(entry.blue | entry.green << 8 | entry.red << 16);
        // Each value's low entry_bytes bytes are copied in the machine's byte order.
        std::memcpy(body.Palette + i * entry_bytes, &value, entry_bytes);
    }
    std::memcpy(body.PaletteCopy, body.Palette, 256 * entry_bytes);
}

// Derived data goes stale with every store; a store over the whole image rebuilds it.
void RefreshDerivedData(MEMIMG* image, int width, int height) {
    MemImgBody& body = *image->Body;
    // The flags are cleared first, so even a partial store, which skips the rebuild, leaves
    // nothing stale marked valid.
    body.PremulValid = 0;
    body.RunTableValid = 0;
    // A rebuild happens only for a store as wide and tall as the image (the checked rectangle then
    // starts at 0, 0), for colour types 0 and 1, and when a run table exists.
    if (width != image->Width || height != image->Height ||
        (body.ColorType != 0 && body.ColorType != 1) || body.RunTable == nullptr) {
        return;
    }
    // The premultiplied copy is rebuilt only for an image with alpha and a store to hold the copy.
    if (body.AlphaFlag != 0 && body.PremulStore != nullptr) {
        BuildMemImgPremulCopy(image);
    }
    BuildMemImgRunTable(image);
}

}  // namespace

int StoreGraphImageInMemImg(const GraphImage* source, const GraphImage* alpha, MEMIMG* image, int x,
                            int y, int width, int height, int dx, int dy,
                            int transparent_to_alpha) {
    // All rectangles are checked before any write. The alpha image is checked, and later read, at
    // the same (x, y) as the source.
    if (TestMemImgValid(image) == 0 || !GraphImageHolds(*source, x, y, width, height) ||
        !RectInside(dx, dy, width, height, image->Width, image->Height) ||
        (alpha != nullptr && !GraphImageHolds(*alpha, x, y, width, height))) {
        return -1;
    }
    MemImgBody& body = *image->Body;
    const int pitch = body.Pitch;
    // This path ignores the alpha image and the transparent flag, and does not check the
    // converter's result.
    if (body.ColorType >= 2) {
        // The red channel rescaled into the single channel, as its alpha.
        ConvertPixelRect(image->Pixels, pitch, body.Format, source->pixels, source->pitch,
                         &source->format, nullptr, 0, nullptr, dx, dy, x, y, x + width, y + height,
                         0, 0, 0, 0, 1, 1, 0, 0);
    } else {
        const std::uint8_t* alpha_pixels = alpha != nullptr ? alpha->pixels : nullptr;
        const int alpha_pitch = alpha != nullptr ? alpha->pitch : 0;
        const PixelFormat* alpha_format = alpha != nullptr ? &alpha->format : nullptr;
        const int result = ConvertPixelRect(
            image->Pixels, pitch, body.Format, source->pixels, source->pitch, &source->format,
            alpha_pixels, alpha_pitch, alpha_format, dx, dy, x, y, x + width, y + height, 0,
            transparent_to_alpha, body.TransColor, 0, 0, 0, 0, 0);
        if (result < 0) {
            return result;
        }
        if (body.PaletteFlag != 0) {
            // An index copy reports the largest index it stored.
            if (alpha == nullptr) {
                // The result is the largest index stored, so the count is one more: a largest
                // index of 41 gives 42 entries. With an alpha image, PaletteCount keeps its old
                // value.
                body.PaletteCount = result + 1;
            }
            StorePalette(*source, body);
        }
    }
    // Also runs after the single-channel path, where it only clears the flags because ColorType is
    // 2 or more.
    RefreshDerivedData(image, width, height);
    return 0;
}

int StoreMemImgInGraphImage(GraphImage* target, const MEMIMG* image, int x, int y, int width,
                            int height, int dx, int dy, std::uint32_t transparent_colour,
                            int skip_transparent) {
    if (TestMemImgValid(image) == 0) {
        return -1;
    }
    const MemImgBody& body = *image->Body;
    // Refuses palette, alpha and single-channel images, and any rectangle outside either image,
    // before anything is written.
    if (body.ColorType >= 2 || body.PaletteFlag != 0 || body.AlphaFlag != 0 ||
        !RectInside(x, y, width, height, image->Width, image->Height) ||
        !GraphImageHolds(*target, dx, dy, width, height)) {
        return -1;
    }
    // The converter's result is returned as it is, not folded to 0.
    return ConvertPixelRect(target->pixels, target->pitch, &target->format, image->Pixels,
                            body.Pitch, body.Format, nullptr, 0, nullptr, dx, dy, x, y, x + width,
                            y + height, 0, 0, transparent_colour, 0, 0, 0, skip_transparent, 0);
}

int CopyMemImgRect(MEMIMG* destination, const MEMIMG* source, const Rect* source_rect, int x,
                   int y) {
    if (TestMemImgValid(destination) == 0 || TestMemImgValid(source) == 0) {
        return -1;
    }
    // A null source_rect means the whole source image.
    const Rect whole{0, 0, source->Width, source->Height};
    const Rect& rect = source_rect != nullptr ? *source_rect : whole;
    // The differences are taken in int64: right INT_MAX with left -1 gives 2^31, which the
    // INT32_MAX test rejects instead of letting it wrap.
    const std::int64_t width = std::int64_t{rect.right} - rect.left;
    const std::int64_t height = std::int64_t{rect.bottom} - rect.top;
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX ||
        !RectInside(rect.left, rect.top, static_cast<int>(width), static_cast<int>(height),
                    source->Width, source->Height) ||
        !RectInside(x, y, static_cast<int>(width), static_cast<int>(height), destination->Width,
                    destination->Height)) {
        return -1;
    }
    // The rectangle's right and bottom are passed straight through as end coordinates; the other
    // calls pass x + width and y + height.
    const int result = ConvertPixelRect(
        destination->Pixels, destination->Body->Pitch, destination->Body->Format, source->Pixels,
        source->Body->Pitch, source->Body->Format, nullptr, 0, nullptr, x, y, rect.left, rect.top,
        rect.right, rect.bottom, 0, 0, 0, 0, 0, 0, 0, 0);
    // The flags are cleared only on success, and nothing is rebuilt here.
    if (result >= 0) {
        destination->Body->PremulValid = 0;
        destination->Body->RunTableValid = 0;
    }
    return result;
}

}  // namespace layer
