// The texture bodies of the plain and stretched draws: every tile a quad placed by a linear
// map, clipped to the draw area unless the whole graph lies inside it.
#include <algorithm>
#include <cstdint>

#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/textures/texture_quads.h"

namespace layer {
namespace {

// Moves corners outside [low, high] onto the edge, with their texture coordinates.
void ClipAxis(QuadCorner* corners, float QuadCorner::*position, float QuadCorner::*texture,
              float QuadCorner::*blend, float low, float high, float texture_step,
              float blend_step) {
    // Each corner is clamped on its own. The texture coordinate moves by the clamped distance
    // times the step, so the texel at the new edge stays the one that would have been there. For
    // example, with low=0, x=-10 and a step of 1/256, u grows by 10/256. A negative scale gives a
    // negative step, so a mirrored quad's coordinates move the other way.
    for (int corner = 0; corner < 4; ++corner) {
        QuadCorner& c = corners[corner];
        float moved = 0.0f;
        if (c.*position < low) {
            moved = low - c.*position;
            c.*position = low;
        } else if (c.*position > high) {
            moved = high - c.*position;
            c.*position = high;
        }
        c.*texture += moved * texture_step;
        c.*blend += moved * blend_step;
    }
}

// One screen pixel covers 1/scale graph pixels, so the step along an axis is 1/(scale × surface
// size). For example, with scale 2 and width 256, a 10-pixel clip moves u by 10/512. The blend
// step divides BlendScale by the scale, which matches PlaceTileCorners.
void ClipToArea(const Surface3DData& tile, float scale_x, float scale_y, QuadCorner* corners) {
    const SurfaceData* data = GetSurfaceData(tile.SurfaceHandle);
    const FloatRect& area = draw_settings.draw_area_float;
    const auto offset_x = static_cast<float>(draw_settings.screen_offset.left);
    const auto offset_y = static_cast<float>(draw_settings.screen_offset.top);
    // The draw area is moved by the screen offset so that it lies in the same space as the placed
    // corners.
    ClipAxis(corners, &QuadCorner::x, &QuadCorner::u, &QuadCorner::blend_u, area.left + offset_x,
             area.right + offset_x, 1.0f / (scale_x * static_cast<float>(data->Width)),
             direct3d.BlendScale[2] / scale_x);
    ClipAxis(corners, &QuadCorner::y, &QuadCorner::v, &QuadCorner::blend_v, area.top + offset_y,
             area.bottom + offset_y, 1.0f / (scale_y * static_cast<float>(data->Height)),
             direct3d.BlendScale[3] / scale_y);
}

// Combines the transparent, keep-alpha and depth-test flags that PrepareDraw3D receives.
int DrawFlags(int transparent, bool keep_alpha) {
    return (transparent != 0 ? kDraw3DTransparent : 0) | (keep_alpha ? kDraw3DKeepAlphaKind : 0) |
           (draw_settings.render.depth_test != 0 ? kDraw3DDepth : 0);
}

// Every tile of the graph at origin + scale x its graph position.
int DrawTiles(const GraphRecord& graph, float origin_x, float origin_y, float scale_x,
              float scale_y, bool clip, int flags) {
    BeginScene3D();
    const Surface3DData* first = graph.TileCount > 0 ? GetSurface3DData(graph.Tiles[0]) : nullptr;
    DeviceState* state = CurrentDevice();
    // Returns -1 when the graph has no tiles, the first tile's data is missing, or there is no
    // current device.
    if (first == nullptr || state == nullptr) {
        return -1;
    }
    PrepareDraw3D(first, flags);
    for (int index = 0; index < graph.TileCount; ++index) {
        const Surface3DData* tile = GetSurface3DData(graph.Tiles[index]);
        if (tile == nullptr) {
            continue;
        }
        QuadCorner corners[4];
        PlaceTileCorners(*tile, origin_x, origin_y, scale_x, scale_y, corners);
        // Clipping is needed only when the graph is not wholly inside the draw area.
        if (clip) {
            ClipToArea(*tile, scale_x, scale_y, corners);
        }
        PutTileQuad(state, *tile, corners);
    }
    if (direct3d.EndSceneAfterDraw != 0) {
        EndScene3D();
    }
    return 0;
}

bool InsideArea(int left, int top, int right, int bottom) {
    const Rect& area = draw_settings.draw_area;
    // The test uses inclusive bounds. A 100x50 graph at 0,0 is inside an area of 0,0 to 100,50.
    return left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom;
}

}  // namespace

int DrawGraphTextured(int x, int y, GraphRecord* graph, int transparent) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    if (direct3d.TargetUnusable != 0) {
        return 0;
    }
    // The half-pixel shift is applied to the origin.
    const float origin_x = static_cast<float>(x) - 0.5f + draw_settings.screen_offset.left;
    const float origin_y = static_cast<float>(y) - 0.5f + draw_settings.screen_offset.top;
    const bool inside = InsideArea(x, y, x + graph->Width, y + graph->Height);
    // The plain draw always asks to keep the alpha kind.
    return DrawTiles(*graph, origin_x, origin_y, 1.0f, 1.0f, !inside, DrawFlags(transparent, true));
}

int DrawGraphStretchedTextured(int x1, int y1, int x2, int y2, GraphRecord* graph,
                               int transparent) {
    // Equal x or y values would give a zero scale, so the call returns -1.
    if (direct3d.Direct3D == nullptr || x1 == x2 || y1 == y2) {
        return -1;
    }
    if (direct3d.TargetUnusable != 0) {
        return 0;
    }
    // The subtraction is done in 64 bits so that distant coordinates cannot overflow int. Reversed
    // coordinates give a negative scale: x1=10, x2=-90 and width 50 give -2, a mirrored draw.
    const float scale_x =
        static_cast<float>(std::int64_t{x2} - x1) / static_cast<float>(graph->Width);
    const float scale_y =
        static_cast<float>(std::int64_t{y2} - y1) / static_cast<float>(graph->Height);
    const float origin_x = static_cast<float>(x1) - 0.5f + draw_settings.screen_offset.left;
    const float origin_y = static_cast<float>(y1) - 0.5f + draw_settings.screen_offset.top;
    const bool inside =
        InsideArea(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    return DrawTiles(*graph, origin_x, origin_y, scale_x, scale_y, !inside,
                     DrawFlags(transparent, draw_settings.filter_mode == 0));
}

}  // namespace layer
