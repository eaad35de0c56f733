/*
 * Stores a textured span's texel over the destination for BlendNone. Each variant is picked at
 * compile time from two flags: whether a blend-image weight applies, and whether the bright colour
 * stage is skipped (kWhite). Opaque texels either copy the word or rebuild it channel by channel
 * through MapChannels. Alpha texels always mix each channel with the destination, by the alpha
 * alone or by the alpha times the weight.
 */
#pragma once

#include <cstdint>

#include "layer/softrender/blits/bright_stage.h"
#include "layer/softrender/blits/fade_channel.h"
#include "layer/softrender/images/pixel_layout.h"

namespace layer {

// BlendNone: the texel replaces the destination, mixed by the blend-image weight and the
// source alpha where they apply. Only the plain copy writes the texel's byte 3.
struct StoreNone {
    // Declared true, as in the fade-based and subtractive stores; among these stores only
    // StoreMultiply declares false.
    static constexpr bool kSkipsAlphaZero = true;

    template <class L, bool kBlend, bool kWhite>
    static typename L::Word Opaque(const TexturedContext& c, typename L::Word d,
                                   std::uint32_t colour, std::uint32_t w) {
        // With no blend image and no bright colour stage the texel word is returned unchanged,
        // byte 3 included. Every other path rebuilds the word from the destination through
        // MapChannels.
        if constexpr (!kBlend && kWhite) {
            return static_cast<typename L::Word>(colour);
        } else {
            return MapChannels<L>(d, colour, [&](auto ch, int dc, int s) {
                const int s1 = Brighten<kWhite, decltype(ch)::value>(c, s);
                if constexpr (kBlend) {
                    return FadeChannel<8>(dc, s1, w);
                } else {
                    return s1;
                }
            });
        }
    }

    // With a blend image, the weight and the alpha multiply into one factor of up to 16 bits (255
    // × 255 = 65025), hence FadeChannel<16>. Without one, the alpha alone goes through
    // FadeChannel<8>.
    template <class L, bool kBlend, bool kWhite>
    static typename L::Word Alpha(const TexturedContext& c, typename L::Word d,
                                  std::uint32_t colour, std::uint32_t a, std::uint32_t w) {
        return MapChannels<L>(d, colour, [&](auto ch, int dc, int s) {
            const int s1 = Brighten<kWhite, decltype(ch)::value>(c, s);
            if constexpr (kBlend) {
                return FadeChannel<16>(dc, s1, w * a);
            } else {
                return FadeChannel<8>(dc, s1, a);
            }
        });
    }
};

}  // namespace layer
