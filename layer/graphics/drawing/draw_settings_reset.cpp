// The draw settings' defaults, restored at every start of graphics management.
#include "layer/graphics/devices_3d/lights.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/drawing/mask_screen.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {
namespace {

// Depth given to every vertex after a reset: 0.2.
constexpr float kVertexDepth = 0.2f;

}  // namespace

int ResetDrawSettings() {
    // Snapshot of the settings before the reset. Only the five fields copied back below survive
    // it; every other field takes DrawSettings' defaults.
    const DrawSettings kept = draw_settings;
    draw_settings = DrawSettings{};
    draw_settings.restore_handler = kept.restore_handler;
    draw_settings.vsync_off = kept.vsync_off;
    draw_settings.present_option = kept.present_option;
    draw_settings.outline_in_2d = kept.outline_in_2d;
    draw_settings.present_count = kept.present_count;
    draw_settings.vertex_depth = kVertexDepth;
    draw_settings.bright_colour = 0;
    // Brightness goes to full white, 255 in each component.
    SetBrightRgb(255, 255, 255);
    ResetMaskState();
    // The target is marked as the back screen first, so SelectDrawTarget sees the back screen as
    // the old target. If selecting the front screen fails, for example before graphics has
    // started, the back screen is the value it restores.
    draw_settings.draw_target = kDrawTargetBack;
    SelectDrawTarget(kDrawTargetFront);
    // Clips to the whole target, whatever draw area the reset left behind.
    SetDrawClipRect(0, 0, draw_settings.target_width, draw_settings.target_height);
    // Default light shining along (1, -1, 1); its handle is kept in the settings.
    draw_settings.default_light = AddDirectionalLight(1.0f, -1.0f, 1.0f);
    return 0;
}

}  // namespace layer
