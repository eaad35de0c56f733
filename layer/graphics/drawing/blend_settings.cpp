// Blend mode, blend image, bright colour and sampling of the draw settings.
#include <algorithm>

#include "layer/core/window/message_pump.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {
namespace {

// Parameters saturate to a byte: 300 gives 255 and -5 gives 0.
int ClampByte(int value) {
    return std::clamp(value, 0, 255);
}

}  // namespace

// The 3D vertex colour: full alpha in blend mode 0, the parameter otherwise.
int UpdateDrawColour3D() {
    // Example: blend mode 1 with parameter 128 and bright colour 0xFF8000 gives 0x80FF8000. Mode 0
    // would give 0xFFFF8000 whatever the parameter.
    const std::uint32_t alpha = draw_settings.blend_mode == 0
                                    ? 255u
                                    : static_cast<std::uint32_t>(draw_settings.blend_parameter);
    draw_settings.draw_colour = alpha << 24 | draw_settings.bright_colour;
    return 0;
}

// Unchanged settings return before waiting for the window. The raw parameter is compared with the
// stored, clamped one, so an out-of-range parameter such as 300 never matches the stored 255 and
// always runs the update again.
int SetBlendMode(int mode, int parameter) {
    if (mode == draw_settings.blend_mode && parameter == draw_settings.blend_parameter) {
        return 0;
    }
    WaitWhileInactive();
    draw_settings.blend_mode = mode;
    draw_settings.blend_parameter = ClampByte(parameter);
    UpdateDrawColour3D();
    return 0;
}

int SetBlendImage(int graph, int parameter1, int parameter2) {
    if (graph == draw_settings.blend_image && parameter1 == draw_settings.blend_image_parameter1 &&
        parameter2 == draw_settings.blend_image_parameter2) {
        return 0;
    }
    // -1 clears the blend image. Any other handle must be live, or the call returns -1 and leaves
    // every blend-image setting as it was.
    if (graph != -1 && IsGraphHandleLive(graph) == 0) {
        return -1;
    }
    draw_settings.blend_image = graph;
    WaitWhileInactive();
    draw_settings.blend_image_parameter1 = ClampByte(parameter1);
    draw_settings.blend_image_parameter2 = ClampByte(parameter2);
    // The device texture stage is set only in 3D mode, while the 2D weights are set on every path.
    if (graphics_core.use_3d != 0) {
        SetBlendTexture3D(GetGraphRecord(graph), draw_settings.blend_image_parameter1,
                          draw_settings.blend_image_parameter2);
    }
    SetBlendImageWeights2D(GetGraphRecord(graph), draw_settings.blend_image_parameter1,
                           draw_settings.blend_image_parameter2);
    return 0;
}

int GetBlendImage(int* graph, int* parameter1, int* parameter2) {
    *graph = draw_settings.blend_image;
    *parameter1 = draw_settings.blend_image_parameter1;
    *parameter2 = draw_settings.blend_image_parameter2;
    return 0;
}

int SetBrightColour(std::uint32_t colour) {
    // The top byte is dropped, so 0x12FF0000 counts as the same colour as 0xFF0000 and a second
    // such call changes nothing.
    const std::uint32_t bright = colour & 0xFFFFFF;
    if (bright != draw_settings.bright_colour) {
        draw_settings.bright_colour = bright;
        UpdateDrawColour3D();
    }
    return 0;
}

int SetBrightRgb(int red, int green, int blue) {
    const std::uint32_t stored = draw_settings.bright_colour;
    // The raw arguments are compared with the stored channels before clamping, so red 300 against
    // a stored 255 still rewrites the colour.
    if (red == static_cast<int>(stored >> 16 & 0xFF) &&
        green == static_cast<int>(stored >> 8 & 0xFF) && blue == static_cast<int>(stored & 0xFF)) {
        return 0;
    }
    // Each channel is clamped and packed as 0x00RRGGBB: (255, 128, 0) becomes 0xFF8000.
    draw_settings.bright_colour = static_cast<std::uint32_t>(ClampByte(red)) << 16 |
                                  static_cast<std::uint32_t>(ClampByte(green)) << 8 |
                                  static_cast<std::uint32_t>(ClampByte(blue));
    if (graphics_core.use_3d != 0) {
        UpdateDrawColour3D();
    }
    return 0;
}

int SetTextureFilterMode(int mode) {
    if (mode == draw_settings.filter_mode) {
        return 0;
    }
    draw_settings.filter_mode = mode;
    // The mode is stored as given; the device sampler is set only when a 3D device is in use.
    if (graphics_core.use_3d != 0) {
        SetTextureFilter3D(mode);
    }
    return 0;
}

int GetTextureFilterMode() {
    return draw_settings.filter_mode;
}

}  // namespace layer
