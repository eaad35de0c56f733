/*
 * Derives pixel layouts from channel masks and compares them. FillFormatFromMasks stores the masks
 * and uses MeasureMask to get each channel's position and width and the bits no channel covers.
 * SetFormatUnusedBits redoes only the uncovered mask from widths and masks already stored, so
 * those must be filled before it is called.
 */
#include "layer/softrender/pixels/pixel_format.h"

namespace layer {

namespace {

// Position of the lowest set bit and the count of consecutive set bits from there; 0 and 0
// for an empty mask.
void MeasureMask(std::uint32_t mask, std::uint8_t* position, std::uint8_t* width) {
    std::uint8_t shift = 0;
    std::uint8_t count = 0;
    if (mask != 0) {
        // This loop ends because the mask is nonzero, so some bit is set.
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        // Only the first unbroken block of bits is counted: 0x0F0 gives position 4 and width 4,
        // and 0x101 gives position 0 and width 1. The bound of 32 stops the count at the top bit,
        // so 0xFF000000 gives 24 and 8.
        while (shift + count < 32 && ((mask >> (shift + count)) & 1) != 0) {
            ++count;
        }
    }
    *position = shift;
    *width = count;
}

}  // namespace

int FillFormatFromMasks(PixelFormat* format, int bits_per_pixel, std::uint32_t red_mask,
                        std::uint32_t green_mask, std::uint32_t blue_mask,
                        std::uint32_t alpha_mask) {
    format->bits_per_pixel = static_cast<std::uint16_t>(bits_per_pixel);
    // The byte count is the depth divided by 8 and rounded down, so a 15-bit depth gives 1 byte.
    format->bytes_per_pixel = static_cast<std::uint16_t>(bits_per_pixel / 8);
    format->compression = 0;
    format->red_mask = red_mask;
    format->green_mask = green_mask;
    format->blue_mask = blue_mask;
    format->alpha_mask = alpha_mask;
    std::uint32_t all_bits = 0xFFFFFFFFu;
    // The depth mask is built without shifting by 32: depth 16 gives 0xFFFF, so R5G6B5 masks leave
    // no unused bits, and depth 32 takes every bit.
    if (bits_per_pixel <= 0) {
        all_bits = 0;
    } else if (bits_per_pixel < 32) {
        all_bits = (std::uint32_t{1} << bits_per_pixel) - 1;
    }
    format->unused_mask = all_bits & ~(red_mask | green_mask | blue_mask | alpha_mask);
    MeasureMask(red_mask, &format->red_position, &format->red_width);
    MeasureMask(green_mask, &format->green_position, &format->green_width);
    MeasureMask(blue_mask, &format->blue_position, &format->blue_width);
    MeasureMask(alpha_mask, &format->alpha_position, &format->alpha_width);
    MeasureMask(format->unused_mask, &format->unused_position, &format->unused_width);
    return 0;
}

PixelFormat* SetFormatUnusedBits(PixelFormat* format) {
    const int widths =
        format->red_width + format->green_width + format->blue_width + format->alpha_width;
    // X8R8G8B8 without alpha has widths summing to 24, not 32, so its unused mask becomes
    // 0xFF000000.
    if (widths == format->bits_per_pixel) {
        format->unused_mask = 0;
        return format;
    }
    std::uint32_t all_bits = 0;
    for (int bit = 0; bit < format->bits_per_pixel && bit < 32; ++bit) {
        all_bits |= std::uint32_t{1} << bit;
    }
    format->unused_mask = all_bits & ~(format->red_mask | format->green_mask | format->blue_mask |
                                       format->alpha_mask);
    return format;
}

int SamePixelFormat(const PixelFormat& a, const PixelFormat& b) {
    if (a.bits_per_pixel != b.bits_per_pixel || a.red_mask != b.red_mask ||
        a.green_mask != b.green_mask || a.blue_mask != b.blue_mask ||
        a.alpha_mask != b.alpha_mask) {
        return 0;
    }
    // Formats with a depth match on depth and masks alone; two formats of depth 0 must also share
    // their compression.
    return a.bits_per_pixel != 0 || a.compression == b.compression ? 1 : 0;
}

int GetDibOutputMode() {
    return 0;
}

}  // namespace layer
