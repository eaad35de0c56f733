/*
 * Models the software blits pixel by pixel, so the tests can compare the real blits against it.
 * RenderMemImg and RenderMemImgStretched first check the images with Accepted. They then turn the
 * source and state into a Draw through Describe and PassGates, clip to the draw area and the
 * destination, and gather each destination row as Samples of raw pixel, blend-image byte and run
 * class. DrawRow passes each sample through Pixel, which builds the list of weighting factors and
 * hands off to Wide or Narrow for the channel arithmetic; the exception is 16-bit full-strength
 * add and subtract, which go two pixels at a time. The packed add and subtract helpers are
 * exported, so their carry and borrow rules can be tested directly.
 */
#include "tests/layer/softrender/blits/reference_blit.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "layer/softrender/blits/blend_tables.h"

namespace reference {

using layer::MEMIMG;
using layer::Rect;
using layer::SoftDrawState;

namespace {

// Set by the entry points: Plain for RenderMemImg, RunTable when the source's run table decides
// which pixels are skipped, and Scaled for stretched draws. The transparency test and several
// shortcuts differ by route.
enum class Route { Plain, RunTable, Scaled };

// Floor of a / b for b > 0, spelled out rather than shifted.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // C++ division truncates toward zero, so a negative quotient with a remainder is stepped down
    // by one: -3/2 gives -1, corrected to -2.
    if (a % b != 0 && a < 0) {
        q -= 1;
    }
    return q;
}

int Product(int i, int j) {
    // Both inputs are nonnegative, so this truncation is a floor; for example, Product(254, 3) =
    // 762/255 = 2.
    return i * j / 255;
}
int Difference(int p, int k) {
    // k may be negative and the division truncates toward zero, so the step always rounds toward
    // the destination: 128*31/255 = 15 and 128*-31/255 = -15.
    return p * k / 255;
}
int Mix64(int j, int s, int d) {
    // j is a weight from 0 to 63; with j = 19, s = 31 and d = 0 the result is 589/63 = 9.
    return (s * j + d * (63 - j)) / 63;
}

// d + floor((s - d) * f1 * ... * fn / 256^n).
int Mix(int d, int s, const std::vector<int>& factors) {
    std::int64_t product = 1;
    std::int64_t scale = 1;
    for (int f : factors) {
        product *= f;
        scale *= 256;
    }
    // A single floor is taken after all factors. For example, Mix(9, 111, {255}) = 9 +
    // floor(102*255/256) = 110, one short of the source even at full weight.
    return static_cast<int>(d + FloorDiv((s - d) * product, scale));
}

std::int64_t ProductOf(const std::vector<int>& factors) {
    std::int64_t product = 1;
    for (int f : factors) {
        product *= f;
    }
    return product;
}

std::vector<int> With(std::vector<int> factors, int extra) {
    // The list is taken by value, so appending the parameter leaves the caller's factors unchanged
    // for the next channel.
    factors.push_back(extra);
    return factors;
}

// Channel layouts: index 0 blue, 1 green, 2 red.
struct Layout {
    // shift is the channel's lowest bit and width is its bit count; max is both the channel's top
    // value and the mask that Split applies.
    int shift[3];
    int width[3];
    int max[3];
};
// Blue, green and red are the bytes at bits 0, 8 and 16; the top byte (X or alpha) is not a
// channel.
constexpr Layout kWide{{0, 8, 16}, {8, 8, 8}, {255, 255, 255}};
constexpr Layout kNarrow{{0, 5, 11}, {5, 6, 5}, {31, 63, 31}};

struct Channels {
    int c[3];
};

Channels Split(std::uint32_t value, const Layout& layout) {
    Channels out{};
    for (int i = 0; i < 3; ++i) {
        // Masking by max works because each max is 2^width - 1; any bits above red are dropped.
        out.c[i] = static_cast<int>((value >> layout.shift[i]) & layout.max[i]);
    }
    return out;
}

std::uint32_t Join(const Channels& channels, const Layout& layout) {
    std::uint32_t value = 0;
    for (int i = 0; i < 3; ++i) {
        // No masking is done, so each channel must already lie in 0..max. The top byte comes out
        // zero, and callers OR it back when it is kept.
        value |= static_cast<std::uint32_t>(channels.c[i]) << layout.shift[i];
    }
    return value;
}

std::uint32_t Byte(std::uint32_t value, int index) {
    return (value >> (8 * index)) & 0xFF;
}

std::uint32_t SaturatingBytes(std::uint32_t d, std::uint32_t s, bool add) {
    std::uint32_t out = 0;
    // All four bytes, X included, saturate separately and nothing carries between them, so
    // (1,1,255)+(1,1,1) gives (2,2,255).
    for (int i = 0; i < 4; ++i) {
        const int a = static_cast<int>(Byte(d, i));
        const int b = static_cast<int>(Byte(s, i));
        const int r = add ? std::min(255, a + b) : std::max(0, a - b);
        out |= static_cast<std::uint32_t>(r) << (8 * i);
    }
    return out;
}

struct Draw {
    const MEMIMG* source = nullptr;
    const MEMIMG* blend_image = nullptr;
    // True for colour type 1; any other type uses the 5-6-5 layout.
    bool wide = false;
    bool palette = false;
    bool alpha = false;
    int mode = 0;
    // The mode and this parameter, clamped to 0..255, are filled in by PassGates.
    int p = 0;
    std::uint32_t bright = 0xFFFFFF;
    // When set, each source channel is scaled by the matching byte of bright before the mode is
    // applied.
    bool bright_on = false;
    bool trans = false;
    // Affects only the full-strength 32-bit add and subtract shortcut.
    bool mmx = false;
    Route route = Route::Plain;
    // Compared with the raw sample, so a palette source is keyed by index, not by its entry.
    std::uint32_t trans_color = 0;

    const Layout& layout() const { return wide ? kWide : kNarrow; }
    int BrightComponent(int channel) const {
        return static_cast<int>((bright >> (8 * channel)) & 0xFF);
    }
    // No per-pixel weight and no tint; the halving, 64-step and full-strength shortcuts and the
    // pair draws all require this.
    bool PlainSource() const { return !alpha && blend_image == nullptr && !bright_on; }
};

struct Sample {
    std::uint32_t raw = 0;  // the stored source pixel: a 4- or 2-byte value, or an index
    // Filled only on the RunTable route, where 0 marks a skipped pixel.
    int run_class = 1;
    // The blend image's byte at the same source position; it indexes layer::BlendWeight.
    int blend_byte = 0;
};

std::uint32_t ReadPixel(const MEMIMG& image, int x, int y) {
    const int bytes = image.Body->Format->bytes_per_pixel;
    std::uint32_t value = 0;
    // The row and column offsets are computed in 64 bits before being added to Pixels.
    std::memcpy(&value,
                image.Pixels + std::int64_t{y} * image.Body->Pitch + std::int64_t{x} * bytes,
                bytes);
    return value;
}

void WritePixel(MEMIMG& image, int x, int y, std::uint32_t value) {
    const int bytes = image.Body->Format->bytes_per_pixel;
    std::memcpy(image.Pixels + std::int64_t{y} * image.Body->Pitch + std::int64_t{x} * bytes,
                &value, bytes);
}

std::uint32_t PaletteEntryOf(const Draw& draw, std::uint32_t index) {
    const std::uint8_t* palette = draw.source->Body->Palette;
    std::uint32_t entry = 0;
    // Entries are 4 bytes for 32-bit sources and 2 bytes for 16-bit sources, the same sizes the
    // test images use.
    std::memcpy(&entry, palette + index * (draw.wide ? 4 : 2), draw.wide ? 4 : 2);
    return entry;
}

// The colour a sample supplies: a whole 32-bit pixel, or a 16-bit colour word.
std::uint32_t ColourOf(const Draw& draw, const Sample& sample) {
    if (draw.palette) {
        return PaletteEntryOf(draw, sample.raw);
    }
    // A 16-bit colour keeps only the low word; an alpha byte above it is read separately in Pixel.
    return draw.wide ? sample.raw : (sample.raw & 0xFFFF);
}

bool IsTransparent(const Draw& draw, const Sample& sample) {
    // On the run-table route the run class alone decides, and the colour key is not consulted.
    if (draw.route == Route::RunTable) {
        return sample.run_class == 0;
    }
    // Alpha sources never use the colour key; Pixel tests their alpha byte instead.
    if (!draw.trans || draw.alpha) {
        return false;
    }
    // Indices and 16-bit pixels are zero-extended and compared with the whole value.
    return sample.raw == draw.trans_color;
}

bool IsPairDraw(const Draw& draw) {
    // These are exactly the draws that DrawRow handles two pixels at a time.
    return !draw.wide && draw.route == Route::Plain && draw.PlainSource() && draw.p == 255 &&
           (draw.mode == layer::BlendAdditive || draw.mode == layer::BlendSubtractive);
}

std::uint32_t Wide(const Draw& draw, std::uint32_t dst, std::uint32_t colour,
                   const std::vector<int>& factors) {
    const Layout& layout = kWide;
    const Channels d = Split(dst, layout);
    Channels s = Split(colour, layout);
    // The steps run in this order: invert for the inverted mode, tint, then combine by mode.
    if (draw.mode == layer::BlendInvertedSource) {
        for (int& c : s.c) {
            c = 255 - c;
        }
    }
    if (draw.bright_on) {
        for (int i = 0; i < 3; ++i) {
            s.c[i] = Product(draw.BrightComponent(i), s.c[i]);
        }
    }
    // Blending modes carry the destination's X byte through; the untinted copy and the halving
    // shortcut do not.
    const std::uint32_t x_kept = dst & 0xFF000000;
    const int n = static_cast<int>(factors.size());
    const std::int64_t product = ProductOf(factors);
    Channels out{};
    switch (draw.mode) {
        case layer::BlendNone:
            if (factors.empty() && !draw.bright_on) {
                // With no weight and no tint, the whole source word is written, X byte included.
                return colour;
            }
            for (int i = 0; i < 3; ++i) {
                out.c[i] = factors.empty() ? s.c[i] : Mix(d.c[i], s.c[i], factors);
            }
            return Join(out, layout) | x_kept;
        case layer::BlendTranslucent:
            // Each channel loses its low bit before the halves are added, and X becomes 0, so
            // (3,3,3) over (1,1,1) gives (1,1,1).
            if (factors.empty() && draw.PlainSource() && draw.route == Route::Plain &&
                draw.p == 128) {
                for (int i = 0; i < 3; ++i) {
                    out.c[i] = (s.c[i] >> 1) + (d.c[i] >> 1);
                }
                return Join(out, layout);
            }
            [[fallthrough]];
        case layer::BlendInvertedSource:
            for (int i = 0; i < 3; ++i) {
                // The parameter is appended as the last factor; a tinted (2,3,3) over (1,1,1) at
                // 128 gives (1,2,2).
                out.c[i] = Mix(d.c[i], s.c[i], With(factors, draw.p));
            }
            return Join(out, layout) | x_kept;
        case layer::BlendMultiplyFaded:
            for (int i = 0; i < 3; ++i) {
                out.c[i] = Mix(d.c[i], (d.c[i] * s.c[i]) >> 8, With(factors, draw.p));
            }
            return Join(out, layout) | x_kept;
        case layer::BlendMultiply:
            for (int i = 0; i < 3; ++i) {
                // The parameter is not used here. The product is divided by 256 once, plus once
                // per factor: 200*100/256 = 78, or 39 with an alpha factor of 128.
                out.c[i] = static_cast<int>(FloorDiv(std::int64_t{d.c[i]} * s.c[i] * product,
                                                     std::int64_t{1} << (8 * (1 + n))));
            }
            return Join(out, layout) | x_kept;
        default:
            break;
    }
    // Any mode that reaches this point and is not BlendAdditive is combined by subtraction.
    const bool add = draw.mode == layer::BlendAdditive;
    // On the scaled route only subtraction takes this shortcut. A scaled full-strength add
    // therefore takes the restoring path below and gives (2,1,255), where the plain route gives
    // (2,0,254).
    const bool full_shortcut =
        draw.PlainSource() && draw.p == 255 &&
        (draw.route == Route::Plain || (!add && draw.route == Route::Scaled));
    if (full_shortcut) {
        if (draw.mmx) {
            return SaturatingBytes(dst, colour, add);
        }
        return add ? PackedAdd32(dst, colour, false) : PackedSub32(dst, colour);
    }
    for (int i = 0; i < 3; ++i) {
        // Otherwise each channel is first scaled by the factors and the parameter, and the add
        // restores the low bits that the packed add would drop.
        out.c[i] = factors.empty() ? Product(draw.p, s.c[i])
                                   : static_cast<int>(FloorDiv(s.c[i] * product * draw.p,
                                                               std::int64_t{1} << (8 * (n + 1))));
    }
    const std::uint32_t t = Join(out, layout);
    return add ? PackedAdd32(dst, t, true) : PackedSub32(dst, t);
}

std::uint32_t Narrow(const Draw& draw, std::uint32_t dst, std::uint32_t colour,
                     const std::vector<int>& factors, int alpha) {
    const Layout& layout = kNarrow;
    const Channels d = Split(dst, layout);
    const Channels raw = Split(colour, layout);
    Channels s = raw;
    if (draw.mode == layer::BlendInvertedSource) {
        // Inverting the whole 16-bit word turns each channel c into max - c.
        s = Split(~colour & 0xFFFF, layout);
    }
    if (draw.bright_on) {
        for (int i = 0; i < 3; ++i) {
            s.c[i] = Product(draw.BrightComponent(i), s.c[i]);
        }
    }
    const int n = static_cast<int>(factors.size());
    const std::int64_t product = ProductOf(factors);
    // True when the source alpha is the only factor; the add, subtract and green multiply-faded
    // paths then use alpha directly.
    const bool only_alpha = draw.alpha && draw.blend_image == nullptr && n == 1;
    Channels out{};
    switch (draw.mode) {
        case layer::BlendNone:
            if (factors.empty() && !draw.bright_on) {
                return colour;
            }
            for (int i = 0; i < 3; ++i) {
                out.c[i] = factors.empty() ? s.c[i] : Mix(d.c[i], s.c[i], factors);
            }
            return Join(out, layout);
        case layer::BlendTranslucent:
            // At 128 both sides are halved and added; any other parameter weighs by p/4 out of 63,
            // so 77 applied to red 31 over black gives 9.
            if (factors.empty() && draw.PlainSource() && draw.route == Route::Plain) {
                for (int i = 0; i < 3; ++i) {
                    out.c[i] = draw.p == 128 ? (s.c[i] >> 1) + (d.c[i] >> 1)
                                             : Mix64(draw.p / 4, s.c[i], d.c[i]);
                }
                return Join(out, layout);
            }
            [[fallthrough]];
        case layer::BlendInvertedSource:
            for (int i = 0; i < 3; ++i) {
                // Difference rounds toward the destination: at 128, red 31 over 0 gives 15, but 0
                // over 31 gives 31 - 15 = 16.
                out.c[i] = factors.empty() ? d.c[i] + Difference(draw.p, s.c[i] - d.c[i])
                                           : Mix(d.c[i], s.c[i], With(factors, draw.p));
            }
            return Join(out, layout);
        case layer::BlendMultiplyFaded:
            for (int i = 0; i < 3; ++i) {
                // The product is shifted by the channel's width, so green is divided by 64 and red
                // and blue by 32.
                const int m = (d.c[i] * s.c[i]) >> layout.width[i];
                if (factors.empty()) {
                    out.c[i] = d.c[i] + Difference(draw.p, m - d.c[i]);
                } else if (i == 1 && only_alpha && !draw.bright_on) {
                    const std::int64_t mg = (s.c[1] * d.c[1]) >> 1;
                    out.c[i] =
                        static_cast<int>(d.c[1] + FloorDiv((mg - 32 * d.c[1]) * alpha * draw.p,
                                                           std::int64_t{1} << 21));
                } else {
                    out.c[i] = Mix(d.c[i], m, With(factors, draw.p));
                }
            }
            return Join(out, layout);
        case layer::BlendMultiply:
            for (int i = 0; i < 3; ++i) {
                // Red gives 31*31/32 = 30 and green 63*63/64 = 62.
                out.c[i] = static_cast<int>(FloorDiv(std::int64_t{d.c[i]} * s.c[i] * product,
                                                     std::int64_t{1} << (layout.width[i] + 8 * n)));
            }
            return Join(out, layout);
        default:
            break;
    }
    const bool add = draw.mode == layer::BlendAdditive;
    for (int i = 0; i < 3; ++i) {
        int x = s.c[i];
        if (!factors.empty()) {
            if (only_alpha) {
                // The untinted channel is scaled by alpha first and tinted afterwards, which is
                // the reverse of the order used for s, so the two truncations can differ.
                x = static_cast<int>(FloorDiv(std::int64_t{raw.c[i]} * alpha, 256));
                if (draw.bright_on) {
                    x = Product(draw.BrightComponent(i), x);
                }
            } else {
                x = static_cast<int>(FloorDiv(s.c[i] * product, std::int64_t{1} << (8 * n)));
            }
        }
        out.c[i] = Product(draw.p, x);
    }
    const std::uint32_t t = Join(out, layout);
    // These always restore the low bits, so (1,1,1)+(1,1,1) gives red 1, green 1, blue 2.
    return add ? PackedAdd16(dst, t, true) : PackedSub16(dst, t);
}

// What one source sample makes of one destination pixel; nothing when it is skipped.
std::optional<std::uint32_t> Pixel(const Draw& draw, std::uint32_t dst, const Sample& sample) {
    // A palette index is resolved to its entry here, before the skip test.
    const std::uint32_t colour = ColourOf(draw, sample);
    if (IsTransparent(draw, sample)) {
        return std::nullopt;
    }
    std::vector<int> factors;
    // A blend image supplies the first factor, its byte mapped through BlendWeight.
    if (draw.blend_image != nullptr) {
        factors.push_back(layer::BlendWeight[sample.blend_byte]);
    }
    int alpha = 0;
    if (draw.alpha) {
        // Alpha is the top byte of a 32-bit sample, or bits 16..23 of a 16-bit one.
        alpha = static_cast<int>(draw.wide ? sample.raw >> 24 : (sample.raw >> 16) & 0xFF);
        bool alpha_factor = true;
        if (draw.trans) {
            if (alpha == 0) {
                // With transparency on, an alpha-0 pixel is skipped in these modes. Other modes go
                // on with a factor of 0, so a plain-route multiply turns (200,200,200) black.
                const bool skips =
                    draw.mode == layer::BlendNone || draw.mode == layer::BlendTranslucent ||
                    draw.mode == layer::BlendAdditive || draw.mode == layer::BlendSubtractive ||
                    (draw.route == Route::Scaled && draw.mode == layer::BlendMultiply);
                if (skips) {
                    return std::nullopt;
                }
            } else if (alpha == 255) {
                // A fully opaque pixel drops its factor, so a copy writes the source word exactly
                // instead of falling one short through Mix.
                alpha_factor = false;
            }
        } else if (draw.route == Route::Plain && draw.mode == layer::BlendNone &&
                   draw.blend_image == nullptr && !draw.bright_on) {
            return colour;
        }
        if (alpha_factor) {
            factors.push_back(alpha);
        }
    }
    return draw.wide ? Wide(draw, dst, colour, factors) : Narrow(draw, dst, colour, factors, alpha);
}

// Draws one destination row from its samples; the 16-bit full-strength additive and
// subtractive draws of the plain blit take the samples two by two.
void DrawRow(const Draw& draw, MEMIMG& destination, int x0, int y,
             const std::vector<Sample>& samples) {
    const int n = static_cast<int>(samples.size());
    if (!IsPairDraw(draw)) {
        for (int i = 0; i < n; ++i) {
            // Only samples for which Pixel returns a value are written; skipped samples leave the
            // destination as it was.
            const auto result = Pixel(draw, ReadPixel(destination, x0 + i, y), samples[i]);
            if (result) {
                WritePixel(destination, x0 + i, y, *result);
            }
        }
        return;
    }
    const bool add = draw.mode == layer::BlendAdditive;
    // A lone pixel uses the non-restoring op, so (1,1,1)+(1,1,1) gives blue 2 but green and red 0.
    auto single = [&](int i) {
        if (IsTransparent(draw, samples[i])) {
            return;
        }
        const std::uint32_t d = ReadPixel(destination, x0 + i, y);
        const std::uint32_t s = ColourOf(draw, samples[i]);
        WritePixel(destination, x0 + i, y, add ? PackedAdd16(d, s, false) : PackedSub16(d, s));
    };
    // Pairs are counted from the first sample of the clipped row, and an odd last sample is drawn
    // alone.
    for (int i = 0; i < n; i += 2) {
        // The pair op is used only when both samples are drawn; if either is skipped, each is
        // handled singly.
        if (i + 1 < n && !IsTransparent(draw, samples[i]) && !IsTransparent(draw, samples[i + 1])) {
            const std::uint32_t d =
                ReadPixel(destination, x0 + i, y) | (ReadPixel(destination, x0 + i + 1, y) << 16);
            const std::uint32_t s =
                ColourOf(draw, samples[i]) | (ColourOf(draw, samples[i + 1]) << 16);
            const std::uint32_t r = add ? PackedAdd16x2(d, s) : PackedSub16x2(d, s);
            WritePixel(destination, x0 + i, y, r & 0xFFFF);
            WritePixel(destination, x0 + i + 1, y, r >> 16);
        } else {
            single(i);
            if (i + 1 < n) {
                single(i + 1);
            }
        }
    }
}

bool Accepted(const MEMIMG* destination, const MEMIMG* source, const MEMIMG* blend_image) {
    if (layer::TestMemImgValid(destination) == 0 || layer::TestMemImgValid(source) == 0) {
        return false;
    }
    const layer::MemImgBody& d = *destination->Body;
    const layer::MemImgBody& s = *source->Body;
    // Source and destination must share a colour type, and the destination may have neither a
    // palette nor an alpha flag.
    if (d.ColorType != s.ColorType || d.PaletteFlag != 0 || d.AlphaFlag != 0) {
        return false;
    }
    if (s.ColorType != 0 && s.ColorType != 1) {
        return false;
    }
    if (blend_image != nullptr) {
        // The blend image is read at source coordinates, so it must cover the source and have
        // colour type 2.
        if (layer::TestMemImgValid(blend_image) == 0 || blend_image->Body->ColorType != 2 ||
            blend_image->Width < source->Width || blend_image->Height < source->Height) {
            return false;
        }
    }
    return true;
}

// Fills the draw's mode and parameter after the gates; false when nothing is drawn.
bool PassGates(const SoftDrawState& state, Draw* draw) {
    int mode = state.blend_mode;
    // A parameter of 300 acts as 255, and -5 acts as 0.
    const int p = std::clamp(state.blend_parameter, 0, 255);
    // Any other mode draws nothing, as in the mode 7 and mode 12 cases.
    const bool known = (mode >= 0 && mode <= 4) || mode == 10 || mode == 11;
    if (!known) {
        return false;
    }
    // At zero strength these three modes draw nothing; the other modes still run at 0.
    if ((mode == layer::BlendTranslucent || mode == layer::BlendAdditive ||
         mode == layer::BlendSubtractive) &&
        p == 0) {
        return false;
    }
    // At full strength, translucency becomes a copy that writes the whole source word.
    if (mode == layer::BlendTranslucent && p == 255) {
        mode = layer::BlendNone;
    }
    draw->mode = mode;
    draw->p = p;
    return true;
}

Draw Describe(const MEMIMG* source, const MEMIMG* blend_image, int transparency,
              const SoftDrawState& state) {
    Draw draw;
    draw.source = source;
    draw.blend_image = blend_image;
    draw.wide = source->Body->ColorType == 1;
    draw.palette = source->Body->PaletteFlag != 0;
    draw.alpha = source->Body->AlphaFlag != 0;
    draw.bright = state.bright_color;
    // The top byte of bright_color is ignored.
    draw.bright_on = (state.bright_color & 0xFFFFFF) != 0xFFFFFF;
    draw.trans = transparency != 0;
    // Any value other than exactly 1 leaves the byte-wise path off.
    draw.mmx = state.mmx == 1;
    draw.trans_color = source->Body->TransColor;
    return draw;
}

Rect AreaInside(const SoftDrawState& state, const MEMIMG& destination) {
    Rect area = state.draw_area;
    layer::ClipRect(&area, Rect{0, 0, destination.Width, destination.Height});
    return area;
}

std::int32_t Saturate(std::int64_t value) {
    // The sum is formed in 64 bits and clamped to int32, so a position near INT32_MAX saturates
    // instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Class of every pixel of every row, from the run table.
std::vector<std::vector<int>> RunClasses(const MEMIMG& source) {
    // RenderMemImg reads classes[y][x] for every drawn pixel, so each row's runs must cover the
    // source width.
    std::vector<std::vector<int>> rows(source.Height);
    const std::uint8_t* run = source.Body->RunTable;
    for (auto& row : rows) {
        // Bytes below 0xC0 are runs: the low six bits plus one give the length and the top two
        // bits give the class, so 0x45 is six pixels of class 1. A byte of 0xC0 or more ends the
        // row.
        while (*run < 0xC0) {
            row.insert(row.end(), (*run & 0x3F) + 1, *run >> 6);
            ++run;
        }
        ++run;
    }
    return rows;
}

}  // namespace

std::uint32_t PackedAdd32(std::uint32_t d, std::uint32_t s, bool restore) {
    const int dB = Byte(d, 0), dG = Byte(d, 1), dR = Byte(d, 2);
    const int sB = Byte(s, 0), sG = Byte(s, 1), sR = Byte(s, 2);
    // Blue is added whole and saturates; its overflow sets green's low bit.
    const int sumB = dB + sB;
    const int carryB = sumB > 255 ? 1 : 0;
    const int B = std::min(255, sumB);
    // Green and red add their halves, so their low bits are lost unless restore ORs them back.
    const int halfG = (dG >> 1) + (sG >> 1);
    const int carryG = halfG >= 128 ? 1 : 0;
    const int lowG = restore ? ((dG | sG) & 1) : 0;
    // A green overflow pins green at 255 and carries into red's low bit.
    const int G = carryG ? 255 : (2 * halfG) | carryB | lowG;
    const int halfR = (dR >> 1) + (sR >> 1);
    const int carryR = halfR >= 128 ? 1 : 0;
    const int lowR = restore ? ((dR | sR) & 1) : 0;
    const int R = carryR ? 255 : (2 * halfR) | carryG | lowR;
    // The carry out of red lands in bit 24, so 128+128 in every channel gives (255,255,255) with X
    // = 1; the inputs' top bytes are ignored.
    return static_cast<std::uint32_t>(B | G << 8 | R << 16 | carryR << 24);
}

std::uint32_t PackedSub32(std::uint32_t d, std::uint32_t s) {
    const int dB = Byte(d, 0), dG = Byte(d, 1), dR = Byte(d, 2);
    const int sB = Byte(s, 0), sG = Byte(s, 1), sR = Byte(s, 2);
    const int B = dB - sB;
    const int borrowB = B < 0 ? 1 : 0;
    // Green and red subtract from d with its low bit set and s with its low bit cleared, so 16 - 1
    // gives 17.
    const int G = (dG | 1) - (sG & 0xFE) - borrowB;
    const int borrowG = G < 0 ? 1 : 0;
    const int R = (dR | 1) - (sR & 0xFE) - borrowG;
    // Negative channels clamp to 0, and the X byte is always 0.
    return static_cast<std::uint32_t>(std::max(B, 0) | std::max(G, 0) << 8 | std::max(R, 0) << 16);
}

namespace {

struct AddResult {
    std::uint32_t value;
    // The pair add passes this on as the second pixel's blue carry.
    int carry_out_of_red;
};

// One 16-bit pixel added: `blue_halves` takes blue from its upper four bits plus the carry
// `blue_in`, as the second pixel of a pair does.
AddResult AddOne(std::uint32_t d, std::uint32_t s, bool restore, bool blue_halves, int blue_in) {
    const Channels dc = Split(d, kNarrow);
    const Channels sc = Split(s, kNarrow);
    int b = 0;
    int carryB = 0;
    if (blue_halves) {
        const int half = (dc.c[0] >> 1) + (sc.c[0] >> 1);
        carryB = half >= 16 ? 1 : 0;
        // In this form blue's low bits are lost and only the incoming carry refills bit 0, so 1+1
        // with no carry gives 0.
        b = carryB ? 31 : 2 * half + blue_in;
    } else {
        b = dc.c[0] + sc.c[0];
        carryB = b > 31 ? 1 : 0;
        b = std::min(b, 31);
    }
    const int halfG = (dc.c[1] >> 1) + (sc.c[1] >> 1);
    const int carryG = halfG >= 32 ? 1 : 0;
    const int lowG = restore ? ((dc.c[1] | sc.c[1]) & 1) : 0;
    // An overflow gives 62, and the carries then OR in, so green can still reach 63.
    const int g = (carryG ? 62 : 2 * halfG) | carryB | lowG;
    const int halfR = (dc.c[2] >> 1) + (sc.c[2] >> 1);
    const int carryR = halfR >= 16 ? 1 : 0;
    const int lowR = restore ? ((dc.c[2] | sc.c[2]) & 1) : 0;
    // Red 31+1 halves to 15+0 = 15, which is below 16, so red becomes 30 with no carry out.
    const int r = carryR ? 31 : (2 * halfR) | carryG | lowR;
    return {Join(Channels{{b, g, r}}, kNarrow), carryR};
}

struct SubResult {
    std::uint32_t value;
    int borrow_out_of_red;
};

SubResult SubOne(std::uint32_t d, std::uint32_t s, bool blue_halves, int blue_borrow_in) {
    const Channels dc = Split(d, kNarrow);
    const Channels sc = Split(s, kNarrow);
    const int b =
        blue_halves ? (dc.c[0] | 1) - (sc.c[0] & 0x1E) - blue_borrow_in : dc.c[0] - sc.c[0];
    const int borrowB = b < 0 ? 1 : 0;
    const int g = (dc.c[1] | 1) - (sc.c[1] & 0x3E) - borrowB;
    const int borrowG = g < 0 ? 1 : 0;
    const int r = (dc.c[2] | 1) - (sc.c[2] & 0x1E) - borrowG;
    // A green with no borrow is masked to even, so (2|1) - 0 = 3 becomes 2; a negative green
    // becomes 0.
    const Channels out{{std::max(b, 0), borrowG ? 0 : (g & 0x3E), std::max(r, 0)}};
    // The borrow is taken from r before clamping.
    return {Join(out, kNarrow), r < 0 ? 1 : 0};
}

}  // namespace

std::uint32_t PackedAdd16(std::uint32_t d, std::uint32_t s, bool restore) {
    return AddOne(d, s, restore, false, 0).value;
}

std::uint32_t PackedSub16(std::uint32_t d, std::uint32_t s) {
    return SubOne(d, s, false, 0).value;
}

std::uint32_t PackedAdd16x2(std::uint32_t d, std::uint32_t s) {
    const AddResult first = AddOne(d & 0xFFFF, s & 0xFFFF, false, false, 0);
    // Blue is taken by halves, plus the first pixel's red carry.
    const AddResult second = AddOne(d >> 16, s >> 16, false, true, first.carry_out_of_red);
    return first.value | second.value << 16;
}

std::uint32_t PackedSub16x2(std::uint32_t d, std::uint32_t s) {
    const SubResult first = SubOne(d & 0xFFFF, s & 0xFFFF, false, 0);
    // The first pixel's red borrow comes off the second pixel's blue.
    const SubResult second = SubOne(d >> 16, s >> 16, true, first.borrow_out_of_red);
    return first.value | second.value << 16;
}

void RenderMemImg(MEMIMG* destination, const MEMIMG* source, int x, int y, int transparency,
                  const MEMIMG* blend_image, const SoftDrawState& state) {
    // The images are checked first, then the mode gates, then clipping; a failure at any step
    // draws nothing.
    if (!Accepted(destination, source, blend_image)) {
        return;
    }
    Draw draw = Describe(source, blend_image, transparency, state);
    if (!PassGates(state, &draw)) {
        return;
    }
    Rect rect{x, y, Saturate(std::int64_t{x} + source->Width),
              Saturate(std::int64_t{y} + source->Height)};
    layer::ClipRect(&rect, AreaInside(state, *destination));
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (w == 0 || h == 0) {
        return;
    }
    // If clipping moves the left edge from -3 to 0, sx becomes 3.
    const int sx = rect.left - x;
    const int sy = rect.top - y;
    const layer::MemImgBody& body = *source->Body;
    // True when the image views its whole store, so run-table rows line up with its pixels.
    const bool whole_body = source->Pixels == body.PixelStore && source->Width == body.Width &&
                            source->Height == body.Height;
    // An alpha source's runs stand for its per-pixel alpha tests: its alpha-0 pixels are still
    // drawn by the modes that draw them.
    if (transparency == 1 && body.RunTableValid == 1 && w == source->Width && h == source->Height &&
        whole_body && !draw.alpha) {
        draw.route = Route::RunTable;
    }
    const auto classes =
        draw.route == Route::RunTable ? RunClasses(*source) : std::vector<std::vector<int>>{};
    for (int row = 0; row < h; ++row) {
        std::vector<Sample> samples(w);
        for (int i = 0; i < w; ++i) {
            samples[i].raw = ReadPixel(*source, sx + i, sy + row);
            if (blend_image != nullptr) {
                samples[i].blend_byte = static_cast<int>(ReadPixel(*blend_image, sx + i, sy + row));
            }
            if (draw.route == Route::RunTable) {
                samples[i].run_class = classes[sy + row][sx + i];
            }
        }
        DrawRow(draw, *destination, rect.left, rect.top + row, samples);
    }
}

void RenderMemImgStretched(MEMIMG* destination, const MEMIMG* source, const Rect& corners,
                           int transparency, const MEMIMG* blend_image,
                           const SoftDrawState& state) {
    const bool mirror_x = corners.left > corners.right;
    const bool mirror_y = corners.top > corners.bottom;
    const std::int32_t left = std::min(corners.left, corners.right);
    const std::int32_t right = std::max(corners.left, corners.right);
    const std::int32_t top = std::min(corners.top, corners.bottom);
    const std::int32_t bottom = std::max(corners.top, corners.bottom);
    const std::int64_t w = std::int64_t{right} - left;
    const std::int64_t h = std::int64_t{bottom} - top;
    if (w == 0 || h == 0) {
        return;
    }
    if (!Accepted(destination, source, blend_image)) {
        return;
    }
    // A same-size, unmirrored draw is passed to RenderMemImg and gets the plain route; a mirrored
    // 1:1 draw stays on the scaled route.
    if (w == source->Width && h == source->Height && !mirror_x && !mirror_y) {
        RenderMemImg(destination, source, left, top, transparency, blend_image, state);
        return;
    }
    Draw draw = Describe(source, blend_image, transparency, state);
    draw.route = Route::Scaled;
    if (!PassGates(state, &draw) || source->Width == 0 || source->Height == 0) {
        return;
    }
    // The step is a 16.16 fixed-point count of destination pixels per source pixel, so a 2x
    // enlargement gives 131072.
    const std::int64_t step_x = w * 65536 / source->Width;
    const std::int64_t step_y = h * 65536 / source->Height;
    // With w = 3 and a source width of 2, the step is 98304 and the last pixel maps to column 1,
    // so the draw proceeds; a last pixel mapping to column 2 or beyond would stop it.
    if (step_x == 0 || step_y == 0 || (w - 1) * 65536 / step_x >= source->Width ||
        (h - 1) * 65536 / step_y >= source->Height) {
        return;
    }
    Rect rect{left, top, right, bottom};
    layer::ClipRect(&rect, AreaInside(state, *destination));
    const int cw = rect.right - rect.left;
    for (int y = rect.top; y < rect.bottom; ++y) {
        // Rows and columns are mapped from the unclipped corner, so clipping does not shift which
        // source pixel lands where.
        std::int64_t source_row = (std::int64_t{y} - top) * 65536 / step_y;
        if (mirror_y) {
            source_row = source->Height - 1 - source_row;
        }
        std::vector<Sample> samples(cw);
        for (int i = 0; i < cw; ++i) {
            std::int64_t column = (std::int64_t{rect.left} + i - left) * 65536 / step_x;
            if (mirror_x) {
                // Mirrored columns count from the far edge, so column 0 reads source width - 1.
                column = source->Width - 1 - column;
            }
            const int sx = static_cast<int>(column);
            const int sy = static_cast<int>(source_row);
            samples[i].raw = ReadPixel(*source, sx, sy);
            if (blend_image != nullptr) {
                samples[i].blend_byte = static_cast<int>(ReadPixel(*blend_image, sx, sy));
            }
        }
        DrawRow(draw, *destination, rect.left, y, samples);
    }
}

}  // namespace reference
