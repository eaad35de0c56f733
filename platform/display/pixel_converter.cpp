/*
 * Works out each channel's shift, range and lookup table once per pixel format, so the inline
 * operators of XrgbReader and XrgbWriter only index or shift per pixel.
 */
#include "platform/display/pixel_converter.h"

#include <bit>

namespace platform {

bool IsX8R8G8B8(const DdPixelFormat& format) {
    return format.red_mask == 0xFF0000 && format.green_mask == 0x00FF00 &&
           format.blue_mask == 0x0000FF;
}

XrgbReader::Channel::Channel(std::uint32_t channel_mask) : mask(channel_mask) {
    if (mask == 0) {
        // An empty mask reads as 0 through the zeroed table, so Expand never divides by a zero
        // maximum.
        tabled = true;
        return;
    }
    shift = std::countr_zero(mask);
    maximum = mask >> shift;
    tabled = maximum <= 0xFF;
    if (tabled) {
        for (std::uint32_t value = 0; value <= maximum; ++value) {
            // For mask 0xF800: shift 11, maximum 31, so value 16 becomes 16 x 255 / 31 = 131.
            table[value] = static_cast<std::uint8_t>(value * 255 / maximum);
        }
    }
}

XrgbReader::XrgbReader(const DdPixelFormat& format)
    : red_(format.red_mask),
      green_(format.green_mask),
      blue_(format.blue_mask),
      plain_(IsX8R8G8B8(format)) {}

XrgbWriter::Channel::Channel(std::uint32_t channel_mask) : mask(channel_mask) {
    if (mask == 0) {
        return;
    }
    shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    // A 5-bit channel drops 3 bits of the component; a 10-bit one widens it by 2.
    drop = width < 8 ? 8 - width : 0;
    widen = width > 8 ? width - 8 : 0;
}

XrgbWriter::XrgbWriter(const DdPixelFormat& format)
    : red_(format.red_mask),
      green_(format.green_mask),
      blue_(format.blue_mask),
      plain_(IsX8R8G8B8(format)) {}

}  // namespace platform
