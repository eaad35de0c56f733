// Boxes, clearing the draw target and copying the screen into a graph.
#include <algorithm>

#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_calls.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/draw_routes_2d.h"
#include "layer/graphics/software/screen_capture_2d.h"
#include "layer/softrender/images/draw_state.h"

namespace layer {
namespace {

// Filled boxes take the texture path whenever texture drawing is active; outlines do so only while
// outline_in_2d is 0.
bool BoxesOnTextures(bool outline) {
    return IsTextureDrawingActive() != 0 && (!outline || draw_settings.outline_in_2d == 0);
}

// The box's rectangle for the mask and the front screen, in either corner order.
Rect BoxRect(int x1, int y1, int x2, int y2) {
    // Example: corners (50, 10) and (20, 40) give the rectangle (20, 10, 50, 40).
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

int PutBoxShape(int x1, int y1, int x2, int y2, int colour, bool outline) {
    // An empty draw area draws nothing and counts as success.
    if (draw_settings.area_empty != 0) {
        return 0;
    }
    const bool textured = BoxesOnTextures(outline);
    WaitIfInactive();
    const auto value = static_cast<std::uint32_t>(colour);
    // The normalised rectangle frames the mask and the presentation, while the back ends get the
    // corners as given. Subtraction is wrapped in the inversion passes only on the texture path.
    return RunFramedDraw(BoxRect(x1, y1, x2, y2),
                         textured && draw_settings.blend_mode == BlendSubtractive, [&] {
                             if (textured) {
                                 return outline ? OutlineBoxTextured(x1, y1, x2, y2, value)
                                                : FillBoxTextured(x1, y1, x2, y2, value);
                             }
                             return outline ? DrawBoxOutline2D(x1, y1, x2, y2, value)
                                            : DrawBox2D(x1, y1, x2, y2, value);
                         });
}

}  // namespace

int PutBox(int x1, int y1, int x2, int y2, int colour, int fill) {
    return fill != 0 ? PutFilledBox(x1, y1, x2, y2, colour) : PutBoxOutline(x1, y1, x2, y2, colour);
}

int PutFilledBox(int x1, int y1, int x2, int y2, int colour) {
    return PutBoxShape(x1, y1, x2, y2, colour, false);
}

int PutBoxOutline(int x1, int y1, int x2, int y2, int colour) {
    return PutBoxShape(x1, y1, x2, y2, colour, true);
}

int EraseDrawTarget() {
    WaitIfInactive();
    // The 3D target texture is cleared first; the 2D screen is then cleared on every path.
    if (graphics_core.use_3d != 0) {
        ClearTargetTexture();
    }
    ClearDrawScreen2D();
    // Software drawing on the front screen presents the whole screen at once, since the clear
    // touched all of it.
    if (DrawsOnSoftwareFront()) {
        Rect screen;
        GetScreenResolution(&screen.right, &screen.bottom);
        PresentScreenRect(screen);
    }
    return 0;
}

int CopyScreenToGraph(int x1, int y1, int x2, int y2, int handle, int flag) {
    // A dead handle returns -1 before any waiting.
    GraphRecord* graph = GetGraphRecord(handle);
    if (graph == nullptr) {
        return -1;
    }
    WaitIfInactive();
    // The 3D scene is ended before either route reads the screen. Texture graphs take the textured
    // capture, which is the only route that receives the flag.
    EndScene3D();
    return graph->Key.TextureFlag != 0 ? CaptureScreenTextured(x1, y1, x2, y2, graph, flag)
                                       : CaptureScreenToGraph2D(x1, y1, x2, y2, graph);
}

}  // namespace layer
