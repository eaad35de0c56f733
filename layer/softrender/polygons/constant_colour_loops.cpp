/*
 * Builds a pair of pixel loops for each destination layout and each drawing BlendMode code: a row
 * span and a stepped line, both of which read, combine and store one constant colour. A pair is
 * looked up by code at draw time. The loops are template instances, so the blend rule is fixed at
 * compile time and the per-pixel work has no switch.
 */
#include "layer/softrender/polygons/constant_colour_loops.h"

#include <array>
#include <cstddef>
#include <utility>

#include "layer/softrender/images/pixel_access.h"

namespace layer {
namespace {

template <class L, int kCode>
void ConstantSpan(const ConstantColour& colour, std::uint8_t* dest, int count) {
    using Word = typename L::Word;
    // dest advances by the word size (2 or 4 bytes), so count is in pixels, not bytes.
    for (; count > 0; --count, dest += sizeof(Word)) {
        StorePixel<Word>(dest, CombineConstant<L, kCode>(colour, LoadPixel<Word>(dest)));
    }
}

template <class L, int kCode>
void ConstantLine(const ConstantColour& colour, std::uint8_t* dest, int major, int minor,
                  std::int64_t major_step, std::int64_t minor_step) {
    using Word = typename L::Word;
    // Example with major 4 and minor 2: error goes 2, then 4 (minor step, back to 0), then 2, then
    // 4 again, so the minor step follows the 2nd and 4th pixels.
    int error = 0;
    for (int i = 0; i < major; ++i) {
        StorePixel<Word>(dest, CombineConstant<L, kCode>(colour, LoadPixel<Word>(dest)));
        dest += major_step;
        error += minor;
        if (error >= major) {
            dest += minor_step;
            error -= major;
        }
    }
}

template <class L, int kCode>
constexpr std::pair<int, ConstantLoops> Entry() {
    return {kCode, ConstantLoops{&ConstantSpan<L, kCode>, &ConstantLine<L, kCode>}};
}

// Seven entries, one for each code that EffectiveBlendCode can return other than -1.
template <class L>
constexpr std::array<std::pair<int, ConstantLoops>, 7> kLoops = {
    Entry<L, BlendNone>(),         Entry<L, BlendTranslucent>(), Entry<L, BlendAdditive>(),
    Entry<L, BlendSubtractive>(),  Entry<L, BlendMultiply>(),    Entry<L, BlendInvertedSource>(),
    Entry<L, BlendMultiplyFaded>()};

}  // namespace

ConstantLoops SelectConstantLoops(bool bits32, int code) {
    const auto& loops = bits32 ? kLoops<Layout32> : kLoops<Layout16>;
    for (const auto& [entry_code, entry] : loops) {
        if (entry_code == code) {
            return entry;
        }
    }
    // A code not in the table yields null loops; the box, line and flat-triangle callers reject
    // negative codes before calling.
    return {};
}

}  // namespace layer
