#pragma once

#include <cstdint>

namespace platform {

// The 32-byte pixel-format record of the surface stand-in, in the order the layer fills it; the
// type keeps the name the layer's callers know the record by.
struct DdPixelFormat {
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
    std::uint32_t four_cc = 0;
    std::uint32_t rgb_bit_count = 0;
    std::uint32_t red_mask = 0;
    std::uint32_t green_mask = 0;
    std::uint32_t blue_mask = 0;
    std::uint32_t alpha_mask = 0;
};
static_assert(sizeof(DdPixelFormat) == 32);

// `flags` bits: the masks describe an RGB layout; a FourCC code, 8-bit palette indices or depth
// values stand in place of colours.
constexpr std::uint32_t kPixelFormatRgb = 0x40;
constexpr std::uint32_t kPixelFormatFourCc = 0x4;
constexpr std::uint32_t kPixelFormatPalette8 = 0x20;
constexpr std::uint32_t kPixelFormatZBuffer = 0x400;

}  // namespace platform
