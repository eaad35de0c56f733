/*
 * Turns three integer vertices into the per-triangle values the row loop needs: edge pieces in
 * 64-bit fixed point, and texture gradients in wrapping 32-bit. Vertices are first range-checked
 * and moved to pixel centres. They are then ordered twice: by X to pick the reference vertex and
 * the two difference vectors for the gradients, and by Y to cut each side into one or two straight
 * pieces. The caller reads a TriangleSetup only after a true result. On false, only the texture
 * fields may have been written.
 */
#include "layer/softrender/polygons/triangle_setup.h"

#include <utility>

#include "layer/core/routines/number_routines.h"
#include "layer/softrender/polygons/fixed_point.h"

namespace layer {
namespace {

bool VertexInRange(const MemImgVertex& vertex, bool textured) {
    return InFixedCoordRange(vertex.x) && InFixedCoordRange(vertex.y) &&
           (!textured || (InFixedCoordRange(vertex.u) && InFixedCoordRange(vertex.v)));
}

// (numerator * 262144) / area in double, truncated toward zero.
std::uint32_t Gradient(std::int32_t numerator, std::int32_t area) {
    // A negative quotient converts to its two's-complement bit pattern, so adding it in the
    // wrapping 32-bit mapping subtracts.
    return static_cast<std::uint32_t>(DoubleToInt(numerator * 262144.0 / area));
}

EdgeSegment Segment(std::int64_t x_from, std::int64_t x_to, std::int64_t rows) {
    EdgeSegment segment;
    segment.x = x_from;
    segment.rows = rows;
    // The step is the 64-bit X change per row, truncated toward zero; for example 131072 to
    // 2752512 over 4 rows gives 655280. A zero-row piece gets step 0 instead of dividing by zero.
    segment.step = rows != 0 ? (x_to - x_from) / rows : 0;
    return segment;
}

}  // namespace

bool SetUpTriangle(const MemImgVertex* vertices, bool textured, TriangleSetup* setup) {
    std::int64_t fx[3];
    std::int64_t fy[3];
    for (int i = 0; i < 3; ++i) {
        // u and v are checked only for textured draws.
        if (!VertexInRange(vertices[i], textured)) {
            return false;
        }
        // Positions at the pixel's centre, texture coordinates at its corner.
        fx[i] = std::int64_t{vertices[i].x} * kFixedOne + kFixedOne / 2;
        fy[i] = std::int64_t{vertices[i].y} * kFixedOne + kFixedOne / 2;
    }

    // Both orders in the same loops; only a strictly greater key swaps.
    int by_x[3] = {0, 1, 2};
    int by_y[3] = {0, 1, 2};
    // Pairs (0,1), (0,2), (1,2) are compared, which fully sorts three entries. Ties never swap,
    // but equal keys are not guaranteed to keep their input order.
    for (int i = 0; i < 2; ++i) {
        for (int j = i + 1; j < 3; ++j) {
            if (fx[by_x[i]] > fx[by_x[j]]) {
                std::swap(by_x[i], by_x[j]);
            }
            if (fy[by_y[i]] > fy[by_y[j]]) {
                std::swap(by_y[i], by_y[j]);
            }
        }
    }

    // a, b and c are the vertices in X order. a is the reference point, and b - a and c - a are
    // the two vectors the gradients are solved from.
    const MemImgVertex& a = vertices[by_x[0]];
    const MemImgVertex& b = vertices[by_x[1]];
    const MemImgVertex& c = vertices[by_x[2]];
    const std::int32_t dx_ab = b.x - a.x;
    const std::int32_t dx_ac = c.x - a.x;
    const std::int32_t dy_ab = b.y - a.y;
    const std::int32_t dy_ac = c.y - a.y;
    const std::int32_t du_ab = b.u - a.u;
    const std::int32_t du_ac = c.u - a.u;
    const std::int32_t dv_ab = b.v - a.v;
    const std::int32_t dv_ac = c.v - a.v;
    // Twice the signed area from the cross product. It is zero for collinear vertices, which would
    // make the gradient division meaningless. Its sign follows the winding, and the sign cancels
    // in each numerator / area.
    const std::int32_t area = dy_ab * dx_ac - dy_ac * dx_ab;
    if (area == 0) {
        return false;
    }
    if (textured) {
        // Cramer's rule on du_ab = ux*dx_ab + uy*dy_ab and du_ac = ux*dx_ac + uy*dy_ac gives
        // per-pixel changes of u and v along X and Y, in 18 fractional bits.
        setup->ux = Gradient(dy_ab * du_ac - dy_ac * du_ab, area);
        setup->uy = Gradient(du_ab * dx_ac - dx_ab * du_ac, area);
        setup->vx = Gradient(dy_ab * dv_ac - dy_ac * dv_ab, area);
        setup->vy = Gradient(dv_ab * dx_ac - dx_ab * dv_ac, area);
        // Texture coordinates have no half-pixel offset, so the reference u and v are a's texel
        // corner.
        setup->u_ref = static_cast<std::uint32_t>(a.u) * kFixedOne;
        setup->v_ref = static_cast<std::uint32_t>(a.v) * kFixedOne;
    }
    // The whole-pixel position of vertex a, from which the mapping measures px and row.
    setup->x_ref = FixedWhole(fx[by_x[0]]);
    setup->y_ref = FixedWhole(fy[by_x[0]]);

    const int t = by_y[0];
    const int m = by_y[1];
    const int bottom = by_y[2];
    // Row counts are whole-pixel Y differences, so the first piece of a side lasts from the top
    // row to the row before its lower vertex.
    const std::int64_t rows_tb = std::int64_t{vertices[bottom].y} - vertices[t].y;
    const std::int64_t rows_tm = std::int64_t{vertices[m].y} - vertices[t].y;
    const std::int64_t rows_mb = std::int64_t{vertices[bottom].y} - vertices[m].y;
    setup->top_row = FixedWhole(fy[t]);
    if (fy[t] == fy[m]) {
        // Flat top: each upper vertex runs straight to the bottom one.
        const int left = fx[t] <= fx[m] ? t : m;
        const int right = left == t ? m : t;
        setup->left[0] = Segment(fx[left], fx[bottom], rows_tb);
        setup->right[0] = Segment(fx[right], fx[bottom], rows_tb);
        setup->left_count = setup->right_count = 1;
    } else if (fy[m] == fy[bottom]) {
        // Flat bottom: both sides start at the top vertex.
        const int left = fx[m] <= fx[bottom] ? m : bottom;
        const int right = left == m ? bottom : m;
        setup->left[0] = Segment(fx[t], fx[left], rows_tb);
        setup->right[0] = Segment(fx[t], fx[right], rows_tb);
        setup->left_count = setup->right_count = 1;
    } else {
        const double slope_m =
            static_cast<double>(fx[m] - fx[t]) / static_cast<double>(fy[m] - fy[t]);
        const double slope_b =
            static_cast<double>(fx[bottom] - fx[t]) / static_cast<double>(fy[bottom] - fy[t]);
        // The long edge's X at the middle row is fx[t] + slope_b * (fy[m] - fy[t]). A larger
        // slope_b puts that X right of the middle vertex; for example top (0,0), middle (2,4),
        // bottom (10,8) gives 1.25 > 0.5.
        if (slope_b > slope_m) {
            // The middle vertex lies on the left.
            setup->left[0] = Segment(fx[t], fx[m], rows_tm);
            setup->left[1] = Segment(fx[m], fx[bottom], rows_mb);
            setup->right[0] = Segment(fx[t], fx[bottom], rows_tb);
            setup->left_count = 2;
            setup->right_count = 1;
        } else {
            // On the right, the second piece starts one unit right of the middle vertex.
            setup->left[0] = Segment(fx[t], fx[bottom], rows_tb);
            setup->right[0] = Segment(fx[t], fx[m], rows_tm);
            setup->right[1] = Segment(fx[m] + 1, fx[bottom], rows_mb);
            setup->left_count = 1;
            setup->right_count = 2;
        }
    }
    for (int i = 0; i < setup->left_count; ++i) {
        if (setup->left[i].rows <= 0) {
            return false;
        }
    }
    for (int i = 0; i < setup->right_count; ++i) {
        if (setup->right[i].rows <= 0) {
            return false;
        }
    }
    return true;
}

}  // namespace layer
