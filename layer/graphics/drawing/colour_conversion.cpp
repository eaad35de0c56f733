// Colours as pixel values of the screen and back.
#include "layer/graphics/drawing/screen_colours.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {
namespace {

bool IsPaletteScreen() {
    // An 8-bit screen is a palette screen, so colours map to palette indices rather than packed
    // channels.
    return direct_draw.screen_bits == 8;
}

// The layout colours are packed into: the software screens' in software drawing.
const PixelFormat& PackingFormat() {
    if (IsSoftwareDrawMode() != 0) {
        return *GetMemImgPixelFormat(SoftwareScreenColourType(), 0, 0);
    }
    return direct_draw.screen_format;
}

std::uint32_t PackChannel(int component, int width, int position) {
    if (width == 0) {
        return 0;
    }
    // Keeps the channel's top bits. For example, red 200 in a 5-bit field at position 11 becomes
    // 200 >> 3 = 25, shifted to 25 << 11. A zero-width channel contributes nothing.
    return static_cast<std::uint32_t>((component & 0xFF) >> (8 - width)) << position;
}

int WidenChannel(std::uint32_t pixel, std::uint32_t mask, int width, int position) {
    if (width == 0) {
        return 0;
    }
    const std::uint32_t maximum = (1u << width) - 1;
    // Scales the field back to 0..255 by its largest value. For example, 25 in a 5-bit field gives
    // 25 * 255 / 31 = 205, so 200 packs and unpacks as 205.
    return static_cast<int>(((pixel & mask) >> position) * 255 / maximum);
}

}  // namespace

// Scans all 256 entries for the smallest squared RGB distance. The strict less-than keeps the
// lowest index on ties, and an exact match reaches distance 0.
int NearestPaletteIndex(int red, int green, int blue) {
    int best = 0;
    int best_distance = 0x7FFFFFFF;
    for (int index = 0; index < 256; ++index) {
        const platform::DisplayPaletteEntry& entry = direct_draw.palette_entries[index];
        const int dr = entry.red - red;
        const int dg = entry.green - green;
        const int db = entry.blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = index;
        }
    }
    return best;
}

int RgbToPixel(int red, int green, int blue) {
    if (IsPaletteScreen()) {
        return NearestPaletteIndex(red & 0xFF, green & 0xFF, blue & 0xFF);
    }
    const PixelFormat& format = PackingFormat();
    // The format's unused bits are set in every packed pixel.
    return static_cast<int>(PackChannel(red, format.red_width, format.red_position) |
                            PackChannel(green, format.green_width, format.green_position) |
                            PackChannel(blue, format.blue_width, format.blue_position) |
                            format.unused_mask);
}

int PixelToRgb(std::uint32_t pixel, int* red, int* green, int* blue) {
    if (IsPaletteScreen()) {
        // Palette indices above 255 fail with -1 and leave the outputs untouched.
        if (pixel > 255) {
            return -1;
        }
        const platform::DisplayPaletteEntry& entry = direct_draw.palette_entries[pixel];
        *red = entry.red;
        *green = entry.green;
        *blue = entry.blue;
        return 0;
    }
    // The software format is used here only when its bit depth differs from the display surface's.
    // Otherwise the display format decodes the pixel.
    const bool software =
        IsSoftwareDrawMode() != 0 && direct_draw.screen_bits != GetScreenColourBits();
    const PixelFormat& format = software ? *GetMemImgPixelFormat(SoftwareScreenColourType(), 0, 0)
                                         : direct_draw.screen_format;
    *red = WidenChannel(pixel, format.red_mask, format.red_width, format.red_position);
    *green = WidenChannel(pixel, format.green_mask, format.green_width, format.green_position);
    *blue = WidenChannel(pixel, format.blue_mask, format.blue_width, format.blue_position);
    return 0;
}

}  // namespace layer
