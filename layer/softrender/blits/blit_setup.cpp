/*
 * Checks the images and the blend gates shared by both blits, then fills a BlitSetup once per
 * draw. It records the row choice, pointers into the blend tables for the clamped parameter and
 * the bright colour, the palette, the transparent colour, the draw area clipped to the
 * destination, and the pixel sizes. At the first refusal it returns false and leaves setup
 * unwritten.
 */
#include "layer/softrender/blits/blit_setup.h"

#include <algorithm>

#include "layer/softrender/blits/blend_tables.h"

namespace layer::blit {

namespace {

// The destination and source need only test non-zero, the blend image exactly 1. The blend image
// is read at source coordinates, so it must be at least the source's size.
bool ImagesAccepted(const MEMIMG* destination, const MEMIMG* source, const MEMIMG* blend_image) {
    if (TestMemImgValid(destination) == 0 || TestMemImgValid(source) == 0) {
        return false;
    }
    const MemImgBody& d = *destination->Body;
    const MemImgBody& s = *source->Body;
    if (d.ColorType != s.ColorType || d.PaletteFlag != 0 || d.AlphaFlag != 0) {
        return false;
    }
    if (s.ColorType != 0 && s.ColorType != 1) {
        return false;
    }
    return blend_image == nullptr ||
           (TestMemImgValid(blend_image) == 1 && blend_image->Body->ColorType == 2 &&
            blend_image->Width >= source->Width && blend_image->Height >= source->Height);
}

// The mode after the gates, or -1 when nothing is drawn.
int GatedMode(int mode, int p) {
    const bool known = (mode >= BlendNone && mode <= BlendMultiply) ||
                       mode == BlendInvertedSource || mode == BlendMultiplyFaded;
    if (!known) {
        return -1;
    }
    // Parameter 0 draws nothing for these three modes; translucent at 255 becomes the plain copy.
    if ((mode == BlendTranslucent || mode == BlendAdditive || mode == BlendSubtractive) && p == 0) {
        return -1;
    }
    if (mode == BlendTranslucent && p == 255) {
        return BlendNone;
    }
    return mode;
}

}  // namespace

bool PrepareBlit(const MEMIMG* destination, const MEMIMG* source, const MEMIMG* blend_image,
                 int transparency, const SoftDrawState& state, BlitSetup* setup) {
    if (!ImagesAccepted(destination, source, blend_image)) {
        return false;
    }
    // Clamped before the gates, so 300 acts as 255 and makes translucent draw as BlendNone, while
    // -5 acts as 0 and is refused.
    const int p = std::clamp(state.blend_parameter, 0, 255);
    const int mode = GatedMode(state.blend_mode, p);
    if (mode < 0) {
        return false;
    }
    const MemImgBody& body = *source->Body;
    RowChoice& choice = setup->choice;
    choice.wide = body.ColorType == 1;
    choice.source = body.PaletteFlag != 0 ? Source::Palette
                    : body.AlphaFlag != 0 ? Source::Alpha
                                          : Source::Direct;
    choice.mode = mode;
    choice.blend = blend_image != nullptr;
    // Only the low 24 bits count: 0xFFFFFF under any top byte means bright off.
    choice.bright = (state.bright_color & 0xFFFFFF) != 0xFFFFFF;
    choice.trans = transparency != 0;
    choice.mmx = state.mmx;
    choice.p = p;

    Context& ctx = setup->context;
    // Rows of each table for p: product rows are 256 apart, and difference rows 512 apart with the
    // pointer 256 into p's row. Mix64 blocks are 64 by 64, and each four parameters share one, so
    // p 130 uses block 32.
    ctx.product_p = BlendProduct + p * 256;
    ctx.difference_p = BlendDifference + p * 512 + 256;
    ctx.mix64_j = BlendMix64 + (p / 4) * 4096;
    // Channel 0 is the low byte: bright 0x80FF40 gives rows 0x40, 0xFF and 0x80.
    for (int channel = 0; channel < 3; ++channel) {
        ctx.bright_rows[channel] =
            BlendProduct + ((state.bright_color >> (8 * channel)) & 0xFF) * 256;
    }
    ctx.palette = body.Palette;
    ctx.trans_color = body.TransColor;
    ctx.p = p;

    setup->area = state.draw_area;
    ClipRect(&setup->area, Rect{0, 0, destination->Width, destination->Height});
    setup->source_bytes = body.Format->bytes_per_pixel;
    setup->destination_bytes = destination->Body->Format->bytes_per_pixel;
    return true;
}

}  // namespace layer::blit
