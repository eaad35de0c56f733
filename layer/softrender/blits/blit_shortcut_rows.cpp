// Loops of the parameter shortcuts, taken only for sources without alpha, without a blend
// image and with the bright colour off.
#include <array>

#include "layer/softrender/blits/blit_rows.h"
#include "layer/softrender/blits/blit_simd.h"

namespace layer::blit {

namespace {

// The colour of source pixel i, or false when the transparency test skips it.
template <bool Wide, Source S, bool Trans>
inline bool ReadColour(const std::uint8_t* src, int i, const Context& ctx, std::uint32_t* colour) {
    // A palette source reads a one-byte index and fetches its 4- or 2-byte entry. The transparency
    // test compares the raw value, which is the index for a palette source, with trans_color.
    std::uint32_t raw;
    if constexpr (S == Source::Palette) {
        raw = src[i];
        *colour = Wide ? Load32(ctx.palette + raw * 4) : Load16(ctx.palette + raw * 2);
    } else {
        raw = Wide ? Load32(src + i * 4) : Load16(src + i * 2);
        *colour = raw;
    }
    // Without the test every pixel is drawn, including one equal to trans_color.
    if constexpr (Trans) {
        return raw != ctx.trans_color;
    }
    return true;
}

// Runs op on pixels begin to count - 1, so count is the end index, not a length; skipped pixels
// leave the destination as it was.
template <bool Wide, Source S, bool Trans, typename Op>
inline void EachPixel(std::uint8_t* dst, const std::uint8_t* src, int begin, int count,
                      const Context& ctx, Op op) {
    for (int i = begin; i < count; ++i) {
        std::uint32_t colour;
        if (!ReadColour<Wide, S, Trans>(src, i, ctx, &colour)) {
            continue;
        }
        if constexpr (Wide) {
            Store32(dst + i * 4, op(Load32(dst + i * 4), colour));
        } else {
            Store16(dst + i * 2, op(Load16(dst + i * 2), colour));
        }
    }
}

// Halves each pixel with its destination. The AVX2 step covers the leading pixels only for a
// 32-bit direct source without transparency test.
template <bool Wide, Source S, bool Trans>
void Halving(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t*, int count,
             const Context& ctx) {
    int done = 0;
    if constexpr (Wide && S == Source::Direct && !Trans) {
        done = HalveRow32Avx2(dst, src, count);
    }
    // Starts at done, so pixels the AVX2 step drew are not halved again.
    EachPixel<Wide, S, Trans>(dst, src, done, count, ctx, [](std::uint32_t d, std::uint32_t s) {
        return Wide ? Halve32(d, s) : Halve16(d, s);
    });
}

// Mixes 5-6-5 pixels channel by channel through the parameter's 64-by-64 block, indexed by the
// source channel, then the destination channel.
template <Source S, bool Trans>
void Mix64(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t*, int count,
           const Context& ctx) {
    const std::uint8_t* block = ctx.mix64_j;
    EachPixel<false, S, Trans>(dst, src, 0, count, ctx, [block](std::uint32_t d, std::uint32_t s) {
        // Blue 31 over destination blue 0 reads block[31 * 64 + 0]; the 5-bit channels use only
        // the first 32 rows and columns of the block.
        const std::uint32_t b = block[(s & 31) * 64 + (d & 31)];
        const std::uint32_t g = block[((s >> 5) & 63) * 64 + ((d >> 5) & 63)];
        const std::uint32_t r = block[((s >> 11) & 31) * 64 + ((d >> 11) & 31)];
        return b | g << 5 | r << 11;
    });
}

// Mmx picks byte-wise saturating add or subtract, otherwise packed add or subtract. A SIMD prefix
// exists only for a direct source without transparency test, and none for packed subtract, which
// stays scalar.
template <bool Add, bool Mmx, Source S, bool Trans>
void FullStrength32(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t*, int count,
                    const Context& ctx) {
    int done = 0;
    if constexpr (S == Source::Direct && !Trans) {
        if constexpr (Add && Mmx) {
            done = SaturatingAddRow32Simd(dst, src, count);
        } else if constexpr (Add) {
            done = PackedAddRow32Simd(dst, src, count);
        } else if constexpr (Mmx) {
            done = SaturatingSubRow32Simd(dst, src, count);
        }
    }
    EachPixel<true, S, Trans>(dst, src, done, count, ctx, [](std::uint32_t d, std::uint32_t s) {
        if constexpr (Add) {
            return Mmx ? SaturatingAdd8x4(d, s) : PackedAdd32(d, s);
        } else {
            return Mmx ? SaturatingSub8x4(d, s) : PackedSub32(d, s);
        }
    });
}

// Two pixels per word from the row's first pixel; a pixel whose partner is transparent, and
// an odd last pixel, alone without the low-bit restore.
template <bool Add, Source S, bool Trans>
void Pairs16(std::uint8_t* dst, const std::uint8_t* src, const std::uint8_t*, int count,
             const Context& ctx) {
    // Draws the lone pixels of broken pairs and the trailing pixel.
    auto single = [](std::uint32_t d, std::uint32_t s) {
        return Add ? PackedAdd16(d, s) : PackedSub16(d, s);
    };
    // Pairs start at pixel 0: count 5 draws pairs 0-1 and 2-3 and leaves pixel 4 for the closing
    // loop.
    int i = 0;
    for (; i + 2 <= count; i += 2) {
        std::uint32_t first;
        std::uint32_t second;
        const bool has_first = ReadColour<false, S, Trans>(src, i, ctx, &first);
        const bool has_second = ReadColour<false, S, Trans>(src, i + 1, ctx, &second);
        std::uint8_t* d = dst + i * 2;
        // When both pixels pass, one 32-bit load and store draws them, the second pixel in the
        // high half; when neither passes, the pair is left alone.
        if (has_first && has_second) {
            const std::uint32_t pair = Load32(d);
            const std::uint32_t s = first | second << 16;
            Store32(d, Add ? PackedAdd16x2(pair, s) : PackedSub16x2(pair, s));
        } else if (has_first) {
            Store16(d, single(Load16(d), first));
        } else if (has_second) {
            Store16(d + 2, single(Load16(d + 2), second));
        }
    }
    EachPixel<false, S, Trans>(dst, src, i, count, ctx, single);
}

}  // namespace

// The tables are indexed by bools as 0 and 1. Any source but Palette takes the direct entry, and
// ShortcutRow never passes Alpha here.
RowFunction HalvingRow(bool wide, Source source, bool trans) {
    static constexpr RowFunction kRows[2][2][2] = {
        {{&Halving<false, Source::Direct, false>, &Halving<false, Source::Direct, true>},
         {&Halving<false, Source::Palette, false>, &Halving<false, Source::Palette, true>}},
        {{&Halving<true, Source::Direct, false>, &Halving<true, Source::Direct, true>},
         {&Halving<true, Source::Palette, false>, &Halving<true, Source::Palette, true>}}};
    return kRows[wide][source == Source::Palette][trans];
}

RowFunction Mix64Row(Source source, bool trans) {
    static constexpr RowFunction kRows[2][2] = {
        {&Mix64<Source::Direct, false>, &Mix64<Source::Direct, true>},
        {&Mix64<Source::Palette, false>, &Mix64<Source::Palette, true>}};
    return kRows[source == Source::Palette][trans];
}

RowFunction FullStrengthRow32(bool add, bool mmx, Source source, bool trans) {
    // Indexed by add, mmx, palette and trans, in the template's order.
    static constexpr RowFunction kRows[2][2][2][2] = {
        {{{&FullStrength32<false, false, Source::Direct, false>,
           &FullStrength32<false, false, Source::Direct, true>},
          {&FullStrength32<false, false, Source::Palette, false>,
           &FullStrength32<false, false, Source::Palette, true>}},
         {{&FullStrength32<false, true, Source::Direct, false>,
           &FullStrength32<false, true, Source::Direct, true>},
          {&FullStrength32<false, true, Source::Palette, false>,
           &FullStrength32<false, true, Source::Palette, true>}}},
        {{{&FullStrength32<true, false, Source::Direct, false>,
           &FullStrength32<true, false, Source::Direct, true>},
          {&FullStrength32<true, false, Source::Palette, false>,
           &FullStrength32<true, false, Source::Palette, true>}},
         {{&FullStrength32<true, true, Source::Direct, false>,
           &FullStrength32<true, true, Source::Direct, true>},
          {&FullStrength32<true, true, Source::Palette, false>,
           &FullStrength32<true, true, Source::Palette, true>}}}};
    return kRows[add][mmx][source == Source::Palette][trans];
}

// Indexed by add, palette and trans; add false means subtract.
RowFunction PairRow16(bool add, Source source, bool trans) {
    static constexpr RowFunction kRows[2][2][2] = {
        {{&Pairs16<false, Source::Direct, false>, &Pairs16<false, Source::Direct, true>},
         {&Pairs16<false, Source::Palette, false>, &Pairs16<false, Source::Palette, true>}},
        {{&Pairs16<true, Source::Direct, false>, &Pairs16<true, Source::Direct, true>},
         {&Pairs16<true, Source::Palette, false>, &Pairs16<true, Source::Palette, true>}}};
    return kRows[add][source == Source::Palette][trans];
}

}  // namespace layer::blit
