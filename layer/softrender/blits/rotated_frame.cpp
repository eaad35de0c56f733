/*
 * Computes where a rotated, scaled image lies: the fixed-point sine and cosine of the angle and of
 * its negation, and the four corners around the centre. Each corner offset is formed in float and
 * checked against the 32-bit range, together with the centre, before it is stored.
 */
#include "layer/softrender/blits/rotated_frame.h"

#include <cmath>

#include "layer/core/routines/number_routines.h"
#include "layer/softrender/polygons/fixed_point.h"

namespace layer {
namespace {

// A float that converts to a 32-bit int without leaving its range.
bool FloatFitsInt32(float value) {
    // NaN compares false, so it fails too.
    return std::fabs(value) < 2147483648.0f;
}

bool PlaceCorner(std::int64_t centre, float offset, std::int32_t* corner) {
    if (!FloatFitsInt32(offset)) {
        return false;
    }
    // The centre's whole pixels are moved into fixed point, then the fixed-point offset is added.
    // The 64-bit sum is checked before it is narrowed.
    const std::int64_t value = centre * kFixedOne + FloatToInt(offset);
    if (!FitsInt32(value)) {
        return false;
    }
    *corner = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

bool ComputeRotatedFrame(int width, int height, int cx, int cy, float angle, float scale,
                         RotatedFrame* frame) {
    if (!std::isfinite(angle) || !std::isfinite(scale)) {
        return false;
    }
    float sine = 0.0f;
    float cosine = 0.0f;
    SinCos(-angle, &sine, &cosine);
    // 262144 is 2^18, the fraction scale of the 14.18 frame.
    frame->cos_inverse = FloatToInt(cosine * 262144.0f);
    frame->sin_inverse = FloatToInt(sine * 262144.0f);
    SinCos(angle, &sine, &cosine);
    frame->cos_angle = FloatToInt(cosine * 262144.0f);
    frame->sin_angle = FloatToInt(sine * 262144.0f);

    const float half_width = static_cast<float>(static_cast<unsigned>(width)) * scale * 0.5f;
    const float half_height = static_cast<float>(static_cast<unsigned>(height)) * scale * 0.5f;
    const float c = static_cast<float>(frame->cos_angle);
    const float s = static_cast<float>(frame->sin_angle);
    const float cw = c * half_width;
    const float sw = s * half_width;
    const float ch = c * half_height;
    const float sh = s * half_height;
    // The offsets are the half extents rotated as (x cos - y sin, x sin + y cos). For example,
    // angle 0 and a 4 x 2 image at scale 1 give c = 262144 and s = 0, so the top-left offset is
    // (-524288, -262144): two pixels left and one up.
    const float offsets[4][2] = {{sh - cw, -ch - sw},  // top-left
                                 {cw + sh, sw - ch},   // top-right
                                 {-cw - sh, ch - sw},  // bottom-left
                                 {cw - sh, ch + sw}};  // bottom-right
    for (int i = 0; i < 4; ++i) {
        if (!PlaceCorner(cx, offsets[i][0], &frame->x[i]) ||
            !PlaceCorner(cy, offsets[i][1], &frame->y[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace layer
