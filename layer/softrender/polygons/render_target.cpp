/*
 * Holds the checks that every box, line and polygon draw shares. PrepareRenderTarget accepts only
 * 16- or 32-bit images without palette or alpha, and clips the draw area to the image.
 * EffectiveBlendCode reduces a BlendMode and its parameter to the loop code that draws, or to -1
 * for nothing.
 */
#include "layer/softrender/polygons/render_target.h"

namespace layer {

bool PrepareRenderTarget(const MEMIMG* dest, const SoftDrawState& state, RenderTarget* target) {
    if (!IsValidMemImg(dest)) {
        return false;
    }
    const MemImgBody& body = *dest->Body;
    if ((body.ColorType != 0 && body.ColorType != 1) || body.PaletteFlag == 1 ||
        body.AlphaFlag == 1) {
        return false;
    }
    target->pixels = dest->Pixels;
    target->pitch = body.Pitch;
    target->bits32 = body.ColorType == 1;
    target->bytes_per_pixel = target->bits32 ? 4 : 2;
    target->area = state.draw_area;
    ClipRect(&target->area, Rect{0, 0, dest->Width, dest->Height});
    // Returns false for an empty area, so callers never compute addresses in a zero-size region.
    return target->area.left < target->area.right && target->area.top < target->area.bottom;
}

int EffectiveBlendCode(int code, int parameter) {
    switch (code) {
        case BlendNone:
        case BlendMultiply:
        case BlendInvertedSource:
        case BlendMultiplyFaded:
            return code;
        case BlendTranslucent:
            // At parameter 0 nothing is drawn; at 255 the plain copy of code 0 runs instead.
            return parameter == 0 ? -1 : parameter == 255 ? BlendNone : code;
        case BlendAdditive:
        case BlendSubtractive:
            return parameter == 0 ? -1 : code;
        default:
            return -1;
    }
}

}  // namespace layer
