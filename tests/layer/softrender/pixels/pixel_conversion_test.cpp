/*
 * Checks layer::ConvertPixelRectJob, which copies a rectangle of pixels from one format into
 * another. Each test builds packed source and destination buffers with the Pixels helper and wraps
 * them in a job with Job(). It then sets any optional flags, such as transparency to alpha, colour
 * key, mirroring, dithering, single-channel output, an alpha image or palette remapping. Finally
 * it runs the conversion and reads the destination back pixel by pixel. Expected values are worked
 * out by hand from the channel masks, so a change in rounding, bit placement or flag handling
 * shows up as a specific mismatch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layer/softrender/pixels/pixel_bytes.h"
#include "layer/softrender/pixels/pixel_format_presets.h"
#include "layer/softrender/pixels/pixel_rect_job.h"

namespace test {
namespace {

using layer::PixelFormat;

PixelFormat Masks(int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                  std::uint32_t alpha) {
    PixelFormat format;
    // Widths and shifts of each channel come from the masks; a zero alpha mask gives a format with
    // no alpha channel, as in kRgb565 below.
    layer::FillFormatFromMasks(&format, bits, red, green, blue, alpha);
    return format;
}

PixelFormat Palette() {
    PixelFormat format;
    layer::FillPaletteFormat(&format);
    // The byte casts wrap, so from entry 86 on the first two bytes restart at low values (86 * 3 =
    // 258 becomes 2). The third byte, 255 - i, still differs for every entry, which keeps all 256
    // entries distinct for the remap test.
    for (int i = 0; i < 256; ++i) {
        format.palette[i] =
            layer::PaletteEntry{static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i * 5),
                                static_cast<std::uint8_t>(255 - i), 0};
    }
    return format;
}

const PixelFormat kRgb565 = Masks(16, 0xF800, 0x7E0, 0x1F, 0);
const PixelFormat kRgb555 = Masks(16, 0x7C00, 0x3E0, 0x1F, 0);
const PixelFormat kArgb1555 = Masks(16, 0x7C00, 0x3E0, 0x1F, 0x8000);
const PixelFormat kRgb24 = Masks(24, 0xFF0000, 0xFF00, 0xFF, 0);
const PixelFormat kXrgb32 = Masks(32, 0xFF0000, 0xFF00, 0xFF, 0);
const PixelFormat kArgb32 = Masks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);

// Pixels of one format in rows of `width`, packed without padding.
struct Pixels {
    PixelFormat format;
    int width = 0;
    std::vector<std::uint8_t> bytes;

    Pixels(const PixelFormat& f, int w, int h) : format(f), width(w) {
        // Zero-filled, so a destination pixel that the conversion leaves alone reads back as 0.
        bytes.assign(static_cast<std::size_t>(w) * h * f.bytes_per_pixel, 0);
    }
    int pitch() const { return width * format.bytes_per_pixel; }
    std::uint8_t* at(int x, int y) {
        // Byte offset of (x, y): a 24-bit image 3 pixels wide has pitch 9, so (1, 1) starts at
        // byte 9 + 3 = 12.
        return bytes.data() + y * pitch() + x * format.bytes_per_pixel;
    }
    std::uint32_t get(int x, int y) {
        return layer::LoadPixelValue(at(x, y), format.bytes_per_pixel);
    }
    void set(int x, int y, std::uint32_t v) {
        layer::StorePixelValue(at(x, y), format.bytes_per_pixel, v);
    }
};

// Describes converting the whole of `in` into `out`, with each side's own pitch and format; tests
// that need a sub-rectangle, an offset or flags set those fields on the returned job.
layer::PixelRectJob Job(Pixels& out, Pixels& in) {
    layer::PixelRectJob job;
    job.destination = out.bytes.data();
    job.destination_pitch = out.pitch();
    job.destination_format = &out.format;
    job.source = in.bytes.data();
    job.source_pitch = in.pitch();
    job.source_format = &in.format;
    job.width = in.width;
    // The height comes from the buffer size: an 8 by 6 palette image has 48 bytes and pitch 8,
    // giving 6.
    job.height = static_cast<int>(in.bytes.size()) / in.pitch();
    return job;
}

// One pixel through the conversion.
std::uint32_t ConvertOne(const PixelFormat& out_format, const PixelFormat& in_format,
                         std::uint32_t value, bool transparent_to_alpha = false,
                         std::uint32_t key = 0, int dither = 0) {
    Pixels in(in_format, 1, 1);
    Pixels out(out_format, 1, 1);
    in.set(0, 0, value);
    layer::PixelRectJob job = Job(out, in);
    job.transparent_to_alpha = transparent_to_alpha;
    job.transparent_colour = key;
    job.dither = dither;
    // Every conversion run through here, including the transparent-to-alpha and dithered ones,
    // must return 0.
    EXPECT_EQ(layer::ConvertPixelRectJob(job), 0);
    return out.get(0, 0);
}

struct PairCase {
    const char* name;
    bool transparent_to_alpha;
    PixelFormat in;
    PixelFormat out;
    std::uint32_t value;
    std::uint32_t key;
    std::uint32_t expected;
};

// Entry 10 of the test palette is (R 245, G 50, B 30): 0x00F5321E.
TEST(ConvertPixelRect, FixedPairs) {
    // Take 0xF5321E to 565: red 245 >> 3 = 30, green 50 >> 2 = 12, blue 30 >> 3 = 3, packed as 30
    // << 11 | 12 << 5 | 3 = 0xF183; in 555 green keeps one bit less (6), giving 0x78C3. Palette
    // and 24-bit sources also set the destination's unused bits (0x8000 in 555, the top byte in
    // 32-bit), while 565 sources leave them clear. Expanding 565 shifts channels up without
    // filling the low bits, so white becomes 0xF8FCF8.
    const PairCase cases[] = {
        {"palette to 565", false, Palette(), kRgb565, 10, 0, 0xF183},
        {"palette to 555", false, Palette(), kRgb555, 10, 0, 0xF8C3},
        {"palette to 888", false, Palette(), kXrgb32, 10, 0, 0xFFF5321E},
        {"24 to 565", false, kRgb24, kRgb565, 0xF5321E, 0, 0xF183},
        {"24 to 555", false, kRgb24, kRgb555, 0xF5321E, 0, 0xF8C3},
        {"24 to 32", false, kRgb24, kArgb32, 0xF5321E, 0, 0xFFF5321E},
        {"888 to 565", false, kXrgb32, kRgb565, 0x12F5321E, 0, 0xF183},
        {"565 to 24", false, kRgb565, kRgb24, 0xFFFF, 0, 0xF8FCF8},
        {"565 to 888", false, kRgb565, kXrgb32, 0xFFFF, 0, 0x00F8FCF8},
        {"565 to 555", false, kRgb565, kRgb555, 0xF183, 0, 0x78C3},
        {"555 to 565", false, kRgb555, kRgb565, 0x78C3, 0, 0xF183},
        {"palette to 1555 opaque", true, Palette(), kArgb1555, 10, 0x00FF00FF, 0xF8C3},
        {"palette to 1555 key", true, Palette(), kArgb1555, 10, 0x00F5321E, 0x78C3},
        {"palette to 8888 opaque", true, Palette(), kArgb32, 10, 0, 0xFFF5321E},
        {"palette to 8888 key", true, Palette(), kArgb32, 10, 0x00F5321E, 0x00F5321E},
        {"24 to 1555 opaque", true, kRgb24, kArgb1555, 0xF5321E, 0, 0xF8C3},
        {"24 to 1555 key", true, kRgb24, kArgb1555, 0xFE00FE, 0x00FE00FE, 0x7C1F},
        {"24 to 1555 key after reduction", true, kRgb24, kArgb1555, 0xFF00FE, 0x00FE00FE, 0x7C1F},
        {"24 to 8888 opaque", true, kRgb24, kArgb32, 0xF5321E, 0, 0xFFF5321E},
        {"24 to 8888 key", true, kRgb24, kArgb32, 0xF5321E, 0x00F5321E, 0x00F5321E},
        {"565 to 1555 opaque", true, kRgb565, kArgb1555, 0xF183, 0, 0xF8C3},
        {"565 to 1555 key", true, kRgb565, kArgb1555, 0xF183, 0x00F5321E, 0x78C3},
    };
    // In transparent-to-alpha rows a pixel matching the key gets alpha 0 and any other pixel gets
    // full alpha. The match is made after reduction: source 0xFF00FE and key 0xFE00FE both give
    // red 31 in 5 bits, so the pixel still turns transparent. Likewise 565 pixel 0xF183 counts as
    // key 0xF5321E, since both reduce to 555 value 0x78C3.
    for (const PairCase& c : cases) {
        EXPECT_EQ(ConvertOne(c.out, c.in, c.value, c.transparent_to_alpha, c.key), c.expected)
            << c.name;
    }
}

TEST(ConvertPixelRect, DitherTakesTheExactPipelineAndSetsUnusedBits) {
    // With dither set, 565 white expands to full 0xFF channels rather than 0xF8 and 0xFC, and the
    // unused top byte is filled too, unlike the undithered 565 to 888 row above.
    EXPECT_EQ(ConvertOne(kXrgb32, kRgb565, 0xFFFF, false, 0, 1), 0xFFFFFFFFu);
}

TEST(ConvertPixelRect, EmptyRectangleWritesNothing) {
    Pixels in(kXrgb32, 10, 10);
    Pixels out(kXrgb32, 10, 10);
    // The source is filled with 0x77 so that any write into the destination would show as a
    // non-zero pixel.
    in.bytes.assign(in.bytes.size(), 0x77);
    layer::PixelRectJob job = Job(out, in);
    job.left = 5;
    job.top = 5;
    job.width = 0;
    job.height = 4;
    // A zero width is rejected with -1 even though the height is not zero.
    EXPECT_EQ(layer::ConvertPixelRectJob(job), -1);
    EXPECT_EQ(out.get(5, 5), 0u);
}

TEST(ConvertPixelRect, PaletteCopyMovesTheRectangleAndReturnsTheHighestIndex) {
    Pixels in(Palette(), 8, 6);
    Pixels out(Palette(), 16, 24);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            in.set(x, y, static_cast<std::uint32_t>(y * 8 + x));
        }
    }
    layer::PixelRectJob job = Job(out, in);
    job.x = 10;
    job.y = 20;
    job.left = 2;
    job.top = 3;
    job.width = 4;
    job.height = 2;
    // The rectangle covers source columns 2 to 5 of rows 3 and 4, whose indices run up to 4 * 8 +
    // 5 = 37; a palette copy returns that highest index.
    EXPECT_EQ(layer::ConvertPixelRectJob(job), 4 * 8 + 5);
    // Source (2, 3) lands on destination (10, 20) and source (5, 4) on (13, 21); column 14 lies
    // past the 4-pixel width and stays 0.
    EXPECT_EQ(out.get(10, 20), 3u * 8 + 2);
    EXPECT_EQ(out.get(13, 21), 4u * 8 + 5);
    EXPECT_EQ(out.get(14, 21), 0u);
}

TEST(ConvertPixelRect, MirroredCopiesReverseRowsForEveryPixelSize) {
    // Pixel sizes of 1, 2, 3 and 4 bytes. The values 0x010101, 0x020202 and 0x030303 are cut to
    // the pixel size when stored, and both images read back at that same size.
    for (const PixelFormat& format : {Palette(), kRgb565, kRgb24, kXrgb32}) {
        Pixels in(format, 3, 1);
        Pixels out(format, 3, 1);
        for (int x = 0; x < 3; ++x) {
            in.set(x, 0, static_cast<std::uint32_t>(x + 1) * 0x010101u);
        }
        layer::PixelRectJob job = Job(out, in);
        job.mirror = true;
        layer::ConvertPixelRectJob(job);
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(out.get(x, 0), in.get(2 - x, 0)) << format.bits_per_pixel;
        }
    }
}

TEST(ConvertPixelRect, ColourKeySkipsUnlessMirrored) {
    for (bool mirror : {false, true}) {
        Pixels in(kXrgb32, 2, 1);
        Pixels out(kXrgb32, 2, 1);
        in.set(0, 0, 0x00112233);
        in.set(1, 0, 0x00445566);
        out.set(0, 0, 0xAAAAAAAA);
        out.set(1, 0, 0xAAAAAAAA);
        layer::PixelRectJob job = Job(out, in);
        job.colour_key = true;
        job.transparent_colour = 0x00112233;
        job.mirror = mirror;
        // Without mirroring the pixel equal to transparent_colour is skipped and the destination
        // keeps 0xAAAAAAAA. With mirroring the key has no effect and both pixels land swapped.
        layer::ConvertPixelRectJob(job);
        if (mirror) {
            EXPECT_EQ(out.get(1, 0), 0x00112233u);
            EXPECT_EQ(out.get(0, 0), 0x00445566u);
        } else {
            EXPECT_EQ(out.get(0, 0), 0xAAAAAAAAu);
            EXPECT_EQ(out.get(1, 0), 0x00445566u);
        }
    }
}

TEST(ConvertPixelRect, TransparentColourBecomesAlphaInTheSameLayout) {
    EXPECT_EQ(ConvertOne(kArgb32, kXrgb32, 0x00123456, true, 0x00123456), 0x00123456u);
    // A difference of one in blue is enough to miss the key and get alpha 0xFF.
    EXPECT_EQ(ConvertOne(kArgb32, kXrgb32, 0x00123457, true, 0x00123456), 0xFF123457u);
}

TEST(ConvertPixelRect, SingleChannelWritesTakeRed) {
    Pixels in(kXrgb32, 1, 1);
    in.set(0, 0, 0xFF12ABCD);
    Pixels wide(Masks(16, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF), 1, 1);
    layer::PixelRectJob job = Job(wide, in);
    // With no_colour and alpha_from_red only the source red byte reaches the output: 0x12 widens
    // to 0x1212 in the 16-bit channel, and the source's 0xFF top byte is ignored.
    job.no_colour = true;
    job.alpha_from_red = true;
    layer::ConvertPixelRectJob(job);
    EXPECT_EQ(wide.get(0, 0), 0x1212u);

    Pixels rgb(kRgb24, 2, 1);
    rgb.set(0, 0, 0x9A0000);
    rgb.set(1, 0, 0x01FFFF);
    Pixels narrow(Masks(8, 0xFF, 0xFF, 0xFF, 0xFF), 2, 1);
    job = Job(narrow, rgb);
    job.no_colour = true;
    job.alpha_from_red = true;
    layer::ConvertPixelRectJob(job);
    EXPECT_EQ(narrow.get(0, 0), 0x9Au);
    // Green and blue of 0x01FFFF do not leak into the 8-bit result.
    EXPECT_EQ(narrow.get(1, 0), 0x01u);
}

TEST(ConvertPixelRect, AlphaImageGivesAlphaFromItsRed) {
    Pixels in(kRgb24, 2, 1);
    in.set(0, 0, 0x102030);
    in.set(1, 0, 0x405060);
    Pixels alpha(kXrgb32, 2, 1);
    alpha.set(0, 0, 0x00800000);
    alpha.set(1, 0, 0x00FF0000);
    Pixels out(kArgb32, 2, 1);
    layer::PixelRectJob job = Job(out, in);
    // The alpha image's red byte becomes each output pixel's alpha (0x80, then 0xFF), while the
    // colour comes from the 24-bit source.
    job.alpha = alpha.bytes.data();
    job.alpha_pitch = alpha.pitch();
    job.alpha_format = &alpha.format;
    layer::ConvertPixelRectJob(job);
    EXPECT_EQ(out.get(0, 0), 0x80102030u);
    EXPECT_EQ(out.get(1, 0), 0xFF405060u);
}

// Red 0x0C loses its low three bits (4) on the way to 5 bits; green and blue are 0.
Pixels DitherSource() {
    Pixels in(kXrgb32, 3, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            in.set(x, y, 0x000C0000);
        }
    }
    return in;
}

TEST(ConvertPixelRect, OrderedDitherAgainstTheMatrix) {
    Pixels in = DitherSource();
    Pixels out(kRgb565, 3, 2);
    layer::PixelRectJob job = Job(out, in);
    job.dither = 1;
    layer::ConvertPixelRectJob(job);
    // Thresholds of the first two matrix rows for 3 dropped bits: 0 4 1 / 6 2 7.
    const std::uint32_t expected[2][3] = {{2, 1, 2}, {1, 2, 1}};
    // Red rounds up to 2 where the lost remainder 4 exceeds the threshold (thresholds 0, 1 and 2);
    // against 4, 6 and 7 it stays 1. The result is shifted by 11 into the 565 red field.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(out.get(x, y), expected[y][x] << 11) << x << "," << y;
        }
    }
}

TEST(ConvertPixelRect, CarryDitherRunsAcrossRows) {
    Pixels in = DitherSource();
    Pixels out(kRgb565, 3, 2);
    layer::PixelRectJob job = Job(out, in);
    job.dither = 2;
    layer::ConvertPixelRectJob(job);
    // The lost remainders accumulate and carry from the end of row 0 into row 1: 4 (out 1), 8 (out
    // 2, back to 0), 4 (out 1), then row 1 starts from 4 + 4 = 8 (out 2), 4 (out 1), 8 (out 2).
    const std::uint32_t expected[2][3] = {{1, 2, 1}, {2, 1, 2}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(out.get(x, y), expected[y][x] << 11) << x << "," << y;
        }
    }
}

TEST(ConvertPixelRect, PaletteRemapFindsTheNearestEntries) {
    // Entry i of the reversed palette holds test entry 255 - i. Since all entries differ, the
    // nearest match to source index n is exactly 255 - n: 0 maps to 255 and 200 to 55.
    PixelFormat reversed = Palette();
    for (int i = 0; i < 256; ++i) {
        reversed.palette[i] = Palette().palette[255 - i];
    }
    Pixels in(Palette(), 2, 1);
    in.set(0, 0, 0);
    in.set(1, 0, 200);
    Pixels out(reversed, 2, 1);
    layer::PixelRectJob job = Job(out, in);
    job.palette_remap = true;
    EXPECT_EQ(layer::ConvertPixelRectJob(job), 0);
    EXPECT_EQ(out.get(0, 0), 255u);
    EXPECT_EQ(out.get(1, 0), 55u);
}

}  // namespace
}  // namespace test
