// Untextured boxes on the 3D side, and the clearing of a texture graph target.
#include <algorithm>

#include "layer/core/core_settings.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/drawing/screen_colours.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/draw_routes_2d.h"
#include "layer/graphics/textures/texture_tiles.h"

namespace layer {
namespace {

// The box colour: the screen pixel's channels times the draw colour's, with its alpha.
std::uint32_t BoxColour(std::uint32_t pixel) {
    // Each channel is scaled by the draw colour's matching byte over 255, truncated. Red 200 under
    // draw red 128 gives 25600 / 255 = 100. The alpha byte is the draw colour's top byte
    // unchanged.
    int red = 0;
    int green = 0;
    int blue = 0;
    PixelToRgb(pixel, &red, &green, &blue);
    const std::uint32_t draw = draw_settings.draw_colour;
    auto times = [draw](int channel, int shift) {
        return static_cast<std::uint32_t>(static_cast<int>(draw >> shift & 0xFF) * channel / 255)
               << shift;
    };
    return (draw & 0xFF000000) | times(red, 16) | times(green, 8) | times(blue, 0);
}

// The untextured state on the current device, in a scene.
DeviceState* PrepareUntextured() {
    // Null without a device. Otherwise it begins a scene and prepares with no tile and flags 0: no
    // transparency, depth or fog.
    DeviceState* state = CurrentDevice();
    if (state == nullptr) {
        return nullptr;
    }
    BeginScene3D();
    PrepareDraw3D(nullptr, 0);
    return state;
}

// One-pixel strips and filled boxes as pairs of untextured triangles.
void PutRects(DeviceState* state, const Rect* rects, int count, std::uint32_t colour) {
    const auto offset_x = static_cast<float>(draw_settings.screen_offset.left);
    const auto offset_y = static_cast<float>(draw_settings.screen_offset.top);
    // Six vertices per rectangle are reserved at once, before any is written.
    auto* out = static_cast<platform::PlainVertex*>(
        ReserveBatch(state, platform::Primitive::kTriangleList, 6 * count));
    const float z = draw_settings.vertex_depth;
    for (int i = 0; i < count; ++i) {
        const float left = static_cast<float>(rects[i].left) + offset_x;
        const float top = static_cast<float>(rects[i].top) + offset_y;
        const float right = static_cast<float>(rects[i].right) + offset_x;
        const float bottom = static_cast<float>(rects[i].bottom) + offset_y;
        const platform::PlainVertex corners[4] = {{left, top, z, 1.0f, colour},
                                                  {right, top, z, 1.0f, colour},
                                                  {left, bottom, z, 1.0f, colour},
                                                  {right, bottom, z, 1.0f, colour}};
        // Two triangles: top-left, top-right, bottom-left, then bottom-right, bottom-left,
        // top-right.
        constexpr int kOrder[6] = {0, 1, 2, 3, 2, 1};
        for (int k = 0; k < 6; ++k) {
            out[6 * i + k] = corners[kOrder[k]];
        }
    }
    // When EndSceneAfterDraw is set, the scene ends right after the batch is filled.
    if (direct3d.EndSceneAfterDraw != 0) {
        EndScene3D();
    }
}

}  // namespace

// Returns -1 without Direct3D. An unusable target falls back to the 2D box. Corners are sorted
// first, so (50,40,10,20) becomes (10,20,50,40). A box left empty by the draw-area clip returns 0
// without starting a scene.
int FillBoxTextured(int x1, int y1, int x2, int y2, std::uint32_t colour) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    if (direct3d.TargetUnusable != 0) {
        return DrawBox2D(x1, y1, x2, y2, colour);
    }
    Rect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    ClipRect(&box, draw_settings.draw_area);
    if (box.right <= box.left || box.bottom <= box.top) {
        return 0;
    }
    DeviceState* state = PrepareUntextured();
    if (state == nullptr) {
        return -1;
    }
    PutRects(state, &box, 1, BoxColour(colour));
    return 0;
}

int OutlineBoxTextured(int x1, int y1, int x2, int y2, std::uint32_t colour) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    if (direct3d.TargetUnusable != 0) {
        return DrawBoxOutline2D(x1, y1, x2, y2, colour);
    }
    if (x1 > x2 || y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    DeviceState* state = PrepareUntextured();
    if (state == nullptr) {
        return -1;
    }
    // Top and bottom strips span the full width; the side strips fit between them so no corner
    // pixel is drawn twice. (0,0,10,5) gives (0,0,10,1), (0,4,10,5), (0,1,1,4) and (9,1,10,4).
    const Rect strips[4] = {{x1, y1, x2, y1 + 1},
                            {x1, y2 - 1, x2, y2},
                            {x1, y1 + 1, x1 + 1, y2 - 1},
                            {x2 - 1, y1 + 1, x2, y2 - 1}};
    PutRects(state, strips, 4, BoxColour(colour));
    return 0;
}

// Returns 0 without doing anything when there is no Direct3D, no target graph, or the graph is not
// a texture. The scene is ended and the batch flushed before the fill, so queued draws are not
// drawn after it.
int ClearTargetTexture() {
    const GraphRecord* graph = GetGraphRecord(draw_settings.draw_target);
    if (direct3d.Direct3D == nullptr || graph == nullptr || graph->Key.TextureFlag == 0) {
        return 0;
    }
    EndScene3D();
    FlushVertexBatch();
    for (int index = 0; index < graph->TileCount; ++index) {
        // Tiles whose record is gone are skipped. Every other tile is filled with the core
        // settings' background colour.
        if (const Surface3DData* tile = GetSurface3DData(graph->Tiles[index]); tile != nullptr) {
            FillSurfaceData(tile->SurfaceHandle, core_settings.background_red,
                            core_settings.background_green, core_settings.background_blue, 0);
        }
    }
    return 0;
}

}  // namespace layer
