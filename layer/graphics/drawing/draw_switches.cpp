// Switches of the draw settings: texture drawing, the vertical-blank wait and the count of
// presented frames.
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {

int SetNoDirect3D(int flag) {
    // A nonzero direct_draw_less forces no_direct3d on, whatever the flag.
    direct_draw.flags.no_direct3d = flag != 0 || direct_draw.flags.direct_draw_less != 0 ? 1 : 0;
    return 0;
}

int SetTextureDrawing(int flag) {
    // Only before the DirectDraw object exists does the texture switch also decide Direct3D use.
    // Turning texture drawing off asks for no Direct3D.
    if (direct_draw.object == nullptr) {
        SetNoDirect3D(flag == 0 ? 1 : 0);
    }
    draw_settings.new_graph.texture_drawing = flag;
    return 0;
}

int GetTextureDrawing() {
    return draw_settings.new_graph.texture_drawing;
}

int SetVsyncWait(int flag) {
    // Stored inverted: vsync_off 1 means presents do not wait for the vertical blank.
    draw_settings.vsync_off = flag == 0 ? 1 : 0;
    return 0;
}

int GetVsyncWait() {
    return draw_settings.vsync_off == 0 ? 1 : 0;
}

int ResetPresentCount() {
    draw_settings.present_count = 0;
    return 0;
}

int CountPresent() {
    // Incremented once per present. ResetDrawSettings carries the count over, so only
    // ResetPresentCount zeroes it.
    ++draw_settings.present_count;
    return 0;
}

std::uint64_t GetPresentCount() {
    return draw_settings.present_count;
}

}  // namespace layer
