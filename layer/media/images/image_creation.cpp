/*
 * Builds GraphImage records in one of three preset pixel formats through one shared routine, and
 * frees them. The format, the size and null pixels are written before the size check, so a failed
 * creation still leaves a record that FreeGraphImage can take.
 */
#include "layer/media/images/image_creation.h"

#include <cstdint>

#include "layer/core/memory/tracked_memory.h"
#include "layer/softrender/pixels/pixel_format_presets.h"

namespace layer {

namespace {

int CreateImage(int (*fill_format)(PixelFormat*), int width, int height, GraphImage* image) {
    fill_format(&image->format);
    image->width = width;
    image->height = height;
    image->mip_level_count = 0;
    image->pixels = nullptr;
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
        image->pitch = 0;
        return -1;
    }
    // Each row is rounded up to a multiple of 4 bytes: width 5 in a 3-byte format gives 15, and
    // (15 + 3) & ~3 = 16.
    image->pitch = (width * image->format.bytes_per_pixel + 3) & ~3;
    // The product is taken in size_t rather than int, because a 65535-pixel side times a pitch of
    // up to 262143 bytes goes past the int range.
    const std::size_t size = static_cast<std::size_t>(image->pitch) * height;
    image->pixels = static_cast<std::uint8_t*>(AllocTracked(size, __FILE__, __LINE__));
    return image->pixels != nullptr ? 0 : -1;
}

}  // namespace

int CreateArgb32Image(int width, int height, GraphImage* image) {
    return CreateImage(FillArgb32Format, width, height, image);
}

int CreateXrgb32Image(int width, int height, GraphImage* image) {
    return CreateImage(FillXrgb32Format, width, height, image);
}

int CreateRgb24Image(int width, int height, GraphImage* image) {
    return CreateImage(FillRgb24Format, width, height, image);
}

int FreeGraphImage(GraphImage* image) {
    FreeTracked(image->pixels);
    *image = GraphImage{};
    return 0;
}

}  // namespace layer
