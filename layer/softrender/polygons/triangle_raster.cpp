/*
 * Rasterises a triangle row by row from a shared edge setup. A textured triangle gets texture
 * coordinates from the setup's reference point and per-pixel gradients, and passes each clipped
 * row to a textured span routine. A flat triangle fills each row with a constant-colour span loop.
 * Both paths use one walker that steps the left and right edges, each of which may have two
 * segments, and clips each row to the draw area.
 */
#include "layer/softrender/polygons/triangle_raster.h"

#include <algorithm>

#include "layer/softrender/polygons/constant_colour_loops.h"
#include "layer/softrender/polygons/fixed_point.h"
#include "layer/softrender/polygons/render_target.h"
#include "layer/softrender/textured_spans/textured_draw.h"

namespace layer {
namespace {

// Walks the rows from the top vertex down, handing span(first, row, count) every part of a
// row's span that lies inside the area. Rows above the area are stepped, not drawn.
template <class SpanFn>
void WalkTriangle(const TriangleSetup& setup, const Rect& area, SpanFn&& span) {
    std::int64_t row = setup.top_row;
    int left_index = 0;
    int right_index = 0;
    EdgeSegment left = setup.left[0];
    EdgeSegment right = setup.right[0];
    for (;;) {
        // A row covers whole pixels from the left edge's to the right edge's, both included; for
        // example, left at 3.5 and right at 7.2 give first 3 and count 5.
        std::int64_t first = FixedWhole(left.x);
        std::int64_t count = FixedWhole(right.x) - first + 1;
        // The left clip also shortens the count, so a span lying wholly left of the area ends with
        // count below 1 and is skipped.
        if (first < area.left) {
            count -= area.left - first;
            first = area.left;
        }
        if (row >= area.top && row < area.bottom && first < area.right && count >= 1) {
            // The right clip only limits count, cutting a span that starts inside the area at
            // area.right.
            span(first, row, static_cast<int>(std::min<std::int64_t>(count, area.right - first)));
        }
        // Edges step on every row, drawn or not, so each later row starts from the correct x.
        right.x += right.step;
        left.x += left.step;
        ++row;
        --left.rows;
        --right.rows;
        // Whichever side runs out of its last segment first ends the walk.
        if (left.rows == 0) {
            if (++left_index == setup.left_count) {
                return;
            }
            // The rows run on without a restart: the second piece begins on the row after the
            // first piece's last, so no row is drawn twice.
            left = setup.left[left_index];
        }
        if (right.rows == 0) {
            if (++right_index == setup.right_count) {
                return;
            }
            right = setup.right[right_index];
        }
    }
}

void DrawTextured(MEMIMG* dest, const MEMIMG* source, const MemImgVertex* vertices, int trans_flag,
                  const MEMIMG* blend_image, const SoftDrawState& state) {
    TexturedDraw draw;
    TriangleSetup setup;
    if (!PrepareTexturedDraw(dest, source, trans_flag, blend_image, state, &draw) ||
        !SetUpTriangle(vertices, true, &setup)) {
        return;
    }
    WalkTriangle(setup, draw.target.area, [&](std::int64_t first, std::int64_t row, int count) {
        // Fresh for every row at its first drawn pixel; nothing is carried along the edges.
        const std::uint32_t dx = static_cast<std::uint32_t>(first - setup.x_ref);
        const std::uint32_t dy = static_cast<std::uint32_t>(row - setup.y_ref);
        const std::uint32_t u = setup.u_ref + dx * setup.ux + dy * setup.uy;
        const std::uint32_t v = setup.v_ref + dx * setup.vx + dy * setup.vy;
        // ux and vx are passed as the per-pixel steps along the row.
        draw.span(draw.context, PixelAddress(draw.target, first, row), count, u, v, setup.ux,
                  setup.vx);
    });
}

void DrawFlat(MEMIMG* dest, const MemImgVertex* vertices, std::uint32_t fill_colour,
              const SoftDrawState& state) {
    RenderTarget target;
    TriangleSetup setup;
    const int code = EffectiveBlendCode(state.blend_mode, state.blend_parameter);
    // Any failed check, whether target, blend code, parameter range or setup, draws nothing.
    if (!PrepareRenderTarget(dest, state, &target) || code < 0 || state.blend_parameter < 0 ||
        state.blend_parameter > 255 || !SetUpTriangle(vertices, false, &setup)) {
        return;
    }
    const ConstantLoops loops = SelectConstantLoops(target.bits32, code);
    const ConstantColour colour =
        PrepareConstantColour(target.bits32, fill_colour, state, BrightStep::kTriangle);
    WalkTriangle(setup, target.area, [&](std::int64_t first, std::int64_t row, int count) {
        loops.span(colour, PixelAddress(target, first, row), count);
    });
}

}  // namespace

void RenderMemImgTriangle(MEMIMG* dest, const MEMIMG* source, const MemImgVertex* vertices,
                          int trans_flag, const MEMIMG* blend_image, std::uint32_t fill_colour,
                          const SoftDrawState& state) {
    // Null vertices draw nothing. A non-null source takes the textured path and ignores
    // fill_colour; a null source draws flat and ignores trans_flag and blend_image.
    if (vertices == nullptr) {
        return;
    }
    if (source != nullptr) {
        DrawTextured(dest, source, vertices, trans_flag, blend_image, state);
    } else {
        DrawFlat(dest, vertices, fill_colour, state);
    }
}

}  // namespace layer
