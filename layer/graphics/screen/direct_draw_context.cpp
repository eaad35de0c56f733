/*
 * Holds the single display-side state and answers read-only queries about it. An unset screen
 * width, height or depth reads as 640, 480 or 16, so callers get usable values before a mode is
 * set. The overlay format is returned only when an overlay index was chosen and the screen is at
 * least 640 x 400. The mode queries read the flags, and display mode without a display object
 * counts as missing.
 */
#include "layer/graphics/screen/direct_draw_context.h"

#include "layer/graphics/screen/graphics_services.h"

namespace layer {
namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kDefaultBits = 16;
constexpr int kOverlayMinimumWidth = 640;
constexpr int kOverlayMinimumHeight = 400;

// Zero means unset; for example, a screen_width of 0 reads as 640, and any other value, negative
// ones included, reads as itself.
int OrDefault(int value, int fallback) {
    return value == 0 ? fallback : value;
}

}  // namespace

DirectDrawContext direct_draw;

// Either pointer may be null to skip that dimension.
int GetScreenResolution(int* width, int* height) {
    if (width != nullptr) {
        *width = OrDefault(direct_draw.screen_width, kDefaultWidth);
    }
    if (height != nullptr) {
        *height = OrDefault(direct_draw.screen_height, kDefaultHeight);
    }
    return 0;
}

int ScreenWidth() {
    int width = 0;
    GetScreenResolution(&width, nullptr);
    return width;
}

int ScreenHeight() {
    int height = 0;
    GetScreenResolution(nullptr, &height);
    return height;
}

int GetScreenColourBits() {
    return OrDefault(direct_draw.requested_bits, kDefaultBits);
}

DirectDrawObject* GetDirectDrawObject() {
    return direct_draw.object;
}

// Display mode holds until direct_draw_less is set.
int IsDirectDrawMode() {
    return direct_draw.flags.direct_draw_less == 0 ? 1 : 0;
}

int IsSoftwareDrawMode() {
    return direct_draw.flags.software_drawing;
}

int IsDirect3DDisabled() {
    return direct_draw.flags.no_direct3d;
}

int IsDisplayModeChanged() {
    return direct_draw.flags.display_changed;
}

int GetDirectDrawCaps(platform::DisplayCaps* caps) {
    *caps = direct_draw.caps;
    return 0;
}

const platform::DdPixelFormat* GetOverlayPixelFormat() {
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    if (direct_draw.overlay_format_index < 0 || width < kOverlayMinimumWidth ||
        height < kOverlayMinimumHeight) {
        return nullptr;
    }
    return &direct_draw.overlay_format;
}

int GetDisplayRefreshRate() {
    return direct_draw.display_refresh_rate;
}

const PixelFormat* GetScreenPixelFormat() {
    return &direct_draw.screen_format;
}

const platform::DdPixelFormat* GetPrimaryPixelFormat() {
    return &direct_draw.screen_dd_format;
}

int IsDirectDrawMissing() {
    return IsDirectDrawMode() != 0 && direct_draw.object == nullptr ? 1 : 0;
}

// The requested depth decides, not the real one: a requested 0 reads as 16 and gives 0.
int SoftwareScreenColourType() {
    return GetScreenColourBits() == 16 ? 0 : 1;
}

// Uses the real screen depth, defaulting to 16, so software drawing at 8 bits gives 0.
int IsSoftwareScreenDrawing() {
    return direct_draw.flags.software_drawing != 0 &&
                   OrDefault(direct_draw.screen_bits, kDefaultBits) != 8
               ? 1
               : 0;
}

}  // namespace layer
