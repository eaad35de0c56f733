/*
 * Prepares the constant colour of a box, line or flat triangle once per draw. The bright colour
 * scales each channel first. Then the parameter-scaled channel term, the parameter itself and its
 * difference-table row are stored, so the per-pixel combine only has to look values up.
 */
#include "layer/softrender/polygons/constant_colour_rule.h"

#include "layer/softrender/blits/blend_tables.h"

namespace layer {
namespace {

template <class L>
ConstantColour Prepare(std::uint32_t colour, const SoftDrawState& state, BrightStep step) {
    const std::uint32_t bright = state.bright_color;
    // A white bright colour (low 24 bits all set) leaves a box or line colour unchanged; the
    // triangle path scales regardless.
    const bool white = (bright & 0xFFFFFF) == 0xFFFFFF;
    const int p = state.blend_parameter;
    const auto bright_of = [&](auto ch) {
        return static_cast<int>(bright >> (8 * decltype(ch)::value)) & 0xFF;
    };
    ConstantColour k;
    k.colour = colour;
    if (step == BrightStep::kTriangle) {
        k.colour = MapChannels<L>(
            static_cast<typename L::Word>(colour), colour,
            [&](auto ch, int, int c) { return BlendProduct[bright_of(ch) * 256 + c]; });
    } else if (!white) {
        k.colour = MapChannels<L>(static_cast<typename L::Word>(colour), colour,
                                  [&](auto ch, int, int c) { return (c * bright_of(ch)) >> 8; });
    }
    k.p = static_cast<std::uint32_t>(p);
    k.term =
        MapChannels<L>(0, k.colour, [&](auto, int, int c) { return BlendProduct[p * 256 + c]; });
    // Each parameter's row spans 512 entries, so this pointer lands 256 entries into row p.
    k.difference_p = BlendDifference + p * 512 + 256;
    return k;
}

}  // namespace

ConstantColour PrepareConstantColour(bool bits32, std::uint32_t colour, const SoftDrawState& state,
                                     BrightStep step) {
    return bits32 ? Prepare<Layout32>(colour, state, step)
                  : Prepare<Layout16>(colour & 0xFFFF, state, step);
}

}  // namespace layer
