/*
 * Checks a textured draw's destination, source, blend image and BlendMode. It then fills the
 * TexturedDraw's context with the per-draw pointers and table rows, and picks its single span loop
 * through SelectTexturedSpan. Every refusal returns false before the context is filled, so a
 * caller must not use draw after false.
 */
#include "layer/softrender/textured_spans/textured_draw.h"

#include "layer/softrender/blits/blend_tables.h"
#include "layer/softrender/polygons/fixed_point.h"
#include "layer/softrender/textured_spans/textured_span_table.h"

namespace layer {
namespace {

bool BlendImageFits(const MEMIMG& blend_image, const MEMIMG& source) {
    // The span loop indexes the blend image with the source's row and column, so the blend image
    // must be at least as large as the source on both axes.
    return IsValidMemImg(&blend_image) && blend_image.Body->ColorType == 2 &&
           blend_image.Width >= source.Width && blend_image.Height >= source.Height;
}

TexelVariant VariantOf(const MemImgBody& body) {
    // Colour type 1 selects the 32-bit variants, and every other type the 16-bit ones.
    if (body.ColorType == 1) {
        return body.PaletteFlag == 1 ? TexelVariant::kPalette32 : TexelVariant::kDirect32;
    }
    return body.PaletteFlag == 1 ? TexelVariant::kPalette16 : TexelVariant::kDirect16;
}

}  // namespace

bool PrepareTexturedDraw(const MEMIMG* dest, const MEMIMG* source, int trans_flag,
                         const MEMIMG* blend_image, const SoftDrawState& state,
                         TexturedDraw* draw) {
    if (!PrepareRenderTarget(dest, state, &draw->target) || !IsValidMemImg(source)) {
        return false;
    }
    const MemImgBody& body = *source->Body;
    // Matching colour types are required because the span writes destination words in the source
    // variant's layout.
    if (body.ColorType != dest->Body->ColorType || source->Width <= 0 || source->Height <= 0 ||
        source->Width >= kTexturedSourceLimit || source->Height >= kTexturedSourceLimit) {
        return false;
    }
    const bool palette = body.PaletteFlag == 1;
    if ((palette && body.Palette == nullptr) ||
        (blend_image != nullptr && !BlendImageFits(*blend_image, *source))) {
        return false;
    }
    const int p = state.blend_parameter;
    const int code = EffectiveBlendCode(state.blend_mode, p);
    // The parameter indexes table rows of 256 entries, so it must lie within 0 to 255.
    if (code < 0 || p < 0 || p > 255) {
        return false;
    }
    // Only the low 24 bits count, so the top byte of bright_color never affects the white
    // shortcut.
    const bool white = (state.bright_color & 0xFFFFFF) == 0xFFFFFF;
    draw->span = SelectTexturedSpan(VariantOf(body), code, p, blend_image != nullptr, white,
                                    !palette && body.AlphaFlag == 1, trans_flag != 0);
    if (draw->span == nullptr) {
        return false;
    }

    TexturedContext& c = draw->context;
    c.source_pixels = source->Pixels;
    c.source_pitch = body.Pitch;
    c.width_fixed = static_cast<std::uint32_t>(source->Width) * kFixedOne;
    c.height_fixed = static_cast<std::uint32_t>(source->Height) * kFixedOne;
    c.trans_colour = body.TransColor;
    // Direct sources get a null palette; their Colour never reads it.
    c.palette = palette ? body.Palette : nullptr;
    if (blend_image != nullptr) {
        c.blend_pixels = blend_image->Pixels;
        c.blend_pitch = blend_image->Body->Pitch;
    }
    c.weight = BlendWeight;
    c.p = static_cast<std::uint32_t>(p);
    // Example: p = 10 gives the product row at offset 2560 and the difference row centre at 10 *
    // 512 + 256 = 5376. The centre lets negative differences down to -256 index backwards.
    c.product_p = BlendProduct + p * 256;
    c.difference_p = BlendDifference + p * 512 + 256;
    for (int channel = 0; channel < 3; ++channel) {
        // Channel 0 is byte 0, for example 0x40 in 0xFF8040, so it takes the product row at 64 *
        // 256.
        c.bright_rows[channel] =
            BlendProduct + ((state.bright_color >> (8 * channel)) & 0xFF) * 256;
    }
    return true;
}

}  // namespace layer
