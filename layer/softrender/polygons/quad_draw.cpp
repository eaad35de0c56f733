/*
 * Draws a whole source image onto four free corners as two textured triangles. Once the points,
 * source and destination are checked, the corners' bounding box plus a margin is clipped to the
 * draw area, which rejects off-area quads early. Each triangle then reads three consecutive
 * vertices from a four-entry array that carries the source's corner texture coordinates.
 */
#include "layer/softrender/polygons/quad_draw.h"

#include <algorithm>
#include <limits>

#include "layer/softrender/polygons/render_target.h"
#include "layer/softrender/polygons/triangle_raster.h"

namespace layer {
namespace {

// Saturates rather than wrapping, so a corner at 2147483647 plus the 4-pixel margin stays at
// 2147483647 instead of turning negative.
std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void RenderMemImgQuad(MEMIMG* dest, const MEMIMG* source, const MemImgPoint* points, int trans_flag,
                      const MEMIMG* blend_image, const SoftDrawState& state) {
    RenderTarget target;
    if (points == nullptr || !IsValidMemImg(source) || !PrepareRenderTarget(dest, state, &target)) {
        return;
    }
    // The bounds are widened to 64 bits so the margins below cannot overflow before they are
    // clamped.
    std::int64_t min_x = points[0].x;
    std::int64_t max_x = points[0].x;
    std::int64_t min_y = points[0].y;
    std::int64_t max_y = points[0].y;
    for (int i = 1; i < 4; ++i) {
        min_x = std::min<std::int64_t>(min_x, points[i].x);
        max_x = std::max<std::int64_t>(max_x, points[i].x);
        min_y = std::min<std::int64_t>(min_y, points[i].y);
        max_y = std::max<std::int64_t>(max_y, points[i].y);
    }
    Rect box{ClampToInt32(min_x - 2), ClampToInt32(min_y - 2), ClampToInt32(max_x + 4),
             ClampToInt32(max_y + 4)};
    ClipRect(&box, target.area);
    if (box.left == box.right || box.top == box.bottom) {
        return;
    }
    const std::int32_t w = source->Width;
    const std::int32_t h = source->Height;
    // Texture coordinates are whole source pixels, with w and h at the right and bottom corners;
    // the triangles from vertices 0 and 1 share the V1–V2 diagonal.
    const MemImgVertex vertices[4] = {{points[0].x, points[0].y, 0, 0},
                                      {points[1].x, points[1].y, w, 0},
                                      {points[2].x, points[2].y, 0, h},
                                      {points[3].x, points[3].y, w, h}};
    // A fill colour of 0 is passed, but the non-null source sends both triangles down the textured
    // path.
    RenderMemImgTriangle(dest, source, &vertices[0], trans_flag, blend_image, 0, state);
    RenderMemImgTriangle(dest, source, &vertices[1], trans_flag, blend_image, 0, state);
}

}  // namespace layer
