// Small questions about the screen mode, graphs and texture drawing.
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {

// The back (-2) and front (-4) targets answer with the screen resolution and its result. Any other
// value is looked up as a graph, giving -1 when it has no record. Either pointer may be null to
// skip that side.
int GetGraphDimensions(int graph, int* width, int* height) {
    if (graph == kDrawTargetBack || graph == kDrawTargetFront) {
        return GetScreenResolution(width, height);
    }
    const GraphRecord* record = GetGraphRecord(graph);
    if (record == nullptr) {
        return -1;
    }
    if (width != nullptr) {
        *width = record->Width;
    }
    if (height != nullptr) {
        *height = record->Height;
    }
    return 0;
}

// While the screen depth is still 0, bits reads 16. The resolution call's result is ignored and 0
// is returned.
int QueryScreenMode(int* width, int* height, int* bits) {
    GetScreenResolution(width, height);
    if (bits != nullptr) {
        *bits = direct_draw.screen_bits == 0 ? 16 : direct_draw.screen_bits;
    }
    return 0;
}

// 1 only when the switch is exactly 1, 3D is in use, software drawing is off and a 3D object
// exists.
int IsTextureDrawingActive() {
    return draw_settings.new_graph.texture_drawing == 1 && graphics_core.use_3d != 0 &&
                   IsSoftwareDrawMode() == 0 && HasDirect3DObject() != 0
               ? 1
               : 0;
}

}  // namespace layer
