// Pixel-format records of surfaces.
#include <bit>
#include <cstring>

#include "layer/graphics/drawing/screen_colours.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {
namespace {

// A contiguous run of mask bits: the index of its lowest bit and its length.
struct Run {
    std::uint8_t position = 0;
    std::uint8_t width = 0;
};

// The lowest set bit of the mask and the number of set bits from there on.
Run RunOf(std::uint32_t mask) {
    // An empty mask gives position 0 and width 0.
    if (mask == 0) {
        return {};
    }
    // Only the first run counts; for example, 0x07E0 has five trailing zeros, and 0x07E0 >> 5 is
    // 0x3F, which gives position 5 and width 6.
    const int position = std::countr_zero(mask);
    return {static_cast<std::uint8_t>(position),
            static_cast<std::uint8_t>(std::countr_one(mask >> position))};
}

}  // namespace

// Copies the four masks, derives the bits nobody uses, and records each mask's position and width.
int ConvertSurfacePixelFormat(const platform::DdPixelFormat& source, PixelFormat* format) {
    const int bits = static_cast<int>(source.rgb_bit_count);
    format->bits_per_pixel = static_cast<std::uint16_t>(bits);
    // Integer division, so a 15-bit count gives 1 byte per pixel.
    format->bytes_per_pixel = static_cast<std::uint16_t>(bits / 8);
    format->red_mask = source.red_mask;
    format->green_mask = source.green_mask;
    format->blue_mask = source.blue_mask;
    format->alpha_mask = source.alpha_mask;
    // The shift is guarded because 1u << 32 is undefined. A 16-bit format with masks 0xF800,
    // 0x07E0 and 0x001F leaves no unused bits, while a 32-bit format with the same colour layout
    // widened and no alpha gets 0xFF000000.
    const std::uint32_t depth_bits = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    format->unused_mask =
        depth_bits & ~(source.red_mask | source.green_mask | source.blue_mask | source.alpha_mask);
    const Run red = RunOf(format->red_mask);
    const Run green = RunOf(format->green_mask);
    const Run blue = RunOf(format->blue_mask);
    const Run alpha = RunOf(format->alpha_mask);
    const Run unused = RunOf(format->unused_mask);
    format->red_position = red.position;
    format->red_width = red.width;
    format->green_position = green.position;
    format->green_width = green.width;
    format->blue_position = blue.position;
    format->blue_width = blue.width;
    format->alpha_position = alpha.position;
    format->alpha_width = alpha.width;
    format->unused_position = unused.position;
    format->unused_width = unused.width;
    return 0;
}

// Zeroes the whole record first, so every field not set here reads 0.
int FillRgbPixelFormat(platform::DdPixelFormat* format, int bit_count, std::uint32_t red_mask,
                       std::uint32_t green_mask, std::uint32_t blue_mask,
                       std::uint32_t alpha_mask) {
    *format = platform::DdPixelFormat{};
    format->size = sizeof(platform::DdPixelFormat);
    format->flags = platform::kPixelFormatRgb;
    format->rgb_bit_count = static_cast<std::uint32_t>(bit_count);
    format->red_mask = red_mask;
    format->green_mask = green_mask;
    format->blue_mask = blue_mask;
    format->alpha_mask = alpha_mask;
    return 0;
}

int FillUnusedBitsRect(const Rect& rect, std::uint8_t* pixels, int pitch, const PixelFormat& format,
                       std::uint32_t value) {
    const int bytes = format.bytes_per_pixel;
    // Only 2- and 4-byte pixels with unused bits are touched; other formats return 0 with nothing
    // written.
    if (format.unused_mask == 0 || (bytes != 2 && bytes != 4)) {
        return 0;
    }
    // The value is shifted into the unused run and cut to the mask; for example, an unused mask of
    // 0xFF000000 at position 24 with value 0xFF sets the whole top byte.
    const std::uint32_t bits = value << format.unused_position & format.unused_mask;
    // Rows run from top to bottom - 1 and columns from left to right - 1, and pitch is bytes per
    // row.
    for (int y = rect.top; y < rect.bottom; ++y) {
        std::uint8_t* row = pixels + y * pitch;
        for (int x = rect.left; x < rect.right; ++x) {
            std::uint32_t pixel = 0;
            // memcpy avoids unaligned reads and writes; the existing bits are kept and the new
            // ones only ORed in.
            std::memcpy(&pixel, row + x * bytes, static_cast<std::size_t>(bytes));
            pixel |= bits;
            std::memcpy(row + x * bytes, &pixel, static_cast<std::size_t>(bytes));
        }
    }
    return 0;
}

}  // namespace layer
