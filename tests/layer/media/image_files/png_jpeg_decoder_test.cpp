/*
 * Checks the PNG and JPEG decoders, and the decoder chosen from content alone, by building small
 * files with the shared recipe helpers and decoding them through DecodedImage or DecodeBytes. Each
 * test fixes the layout the decoder picks for one kind of input: palette, grey, grey with alpha,
 * 16-bit, RGB, interlaced, JPEG grey and colour. It then reads back pitch, format masks and pixel
 * values. The refusal tests require a result of -1 with no pixel block left behind. The last test
 * encodes one picture in four formats and expects every decoder to return the same colours.
 */
#include <png.h>

#include <gtest/gtest.h>

#include "tests/layer/media/image_files/decode_bytes.h"

namespace test {
namespace {

// Entry i is (i * 16, i, 255 - i) with alpha 0, so every entry differs and index 5 is (80, 5,
// 250).
std::vector<Rgba> Palette16() {
    std::vector<Rgba> out;
    for (int i = 0; i < 16; ++i) {
        out.push_back(Rgba{static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(i),
                           static_cast<std::uint8_t>(255 - i), 0});
    }
    return out;
}

TEST(PngDecoder, PaletteWithoutTransparencyKeepsIndicesAndFillsTheRestBlack) {
    PngSpec recipe = PngLayout(4, 1, 8, PNG_COLOR_TYPE_PALETTE);
    recipe.palette = Palette16();
    recipe.rows = {0, 5, 15, 9};
    // The decoder takes 8-bit palette indices through unchanged as one byte per pixel, so a width
    // of 4 gives a pitch of 4.
    DecodedImage decoded(MakePng(recipe), layer::DecodePng);
    ASSERT_EQ(decoded.result(), 0);
    const layer::PixelFormat& format = decoded.image().format;
    EXPECT_EQ(format.bytes_per_pixel, 1);
    EXPECT_EQ(decoded.image().pitch, 4);
    EXPECT_EQ(decoded.value(2, 0), 15u);
    EXPECT_EQ(decoded.at(1, 0), recipe.palette[5]);
    // The file holds only 16 entries, and the decoder blacks out the remaining 240 palette slots
    // rather than leaving them unset.
    for (int i = 16; i < 256; ++i) {
        EXPECT_EQ(format.palette[i].red + format.palette[i].green + format.palette[i].blue, 0);
    }
}

TEST(PngDecoder, PaletteWithTransparencyBecomesArgb) {
    PngSpec recipe = PngLayout(2, 1, 8, PNG_COLOR_TYPE_PALETTE);
    recipe.palette = Palette16();
    recipe.transparency = {0, 128};
    recipe.rows = {1, 2};
    DecodedImage decoded(MakePng(recipe), layer::DecodePng);
    ASSERT_EQ(decoded.result(), 0);
    // With a transparency chunk the image becomes 32-bit ARGB. Index 1 takes alpha 128 with
    // palette entry (16, 1, 254), giving 0x801001FE. Index 2 lies past the two transparency
    // entries, so it is fully opaque: 0xFF2002FD.
    EXPECT_EQ(decoded.image().format.alpha_mask, 0xFF000000u);
    EXPECT_EQ(decoded.value(0, 0), 0x801001FEu);
    EXPECT_EQ(decoded.value(1, 0), 0xFF2002FDu);
}

TEST(PngDecoder, TwoBitGreyExpandsToTheGreyPalette) {
    PngSpec recipe = PngLayout(4, 1, 2, PNG_COLOR_TYPE_GRAY);
    // The byte packs four 2-bit samples 0, 1, 2, 3, and each is scaled by 85 to fill 0..255, so
    // there is one byte per pixel and entry 170 of the grey palette is grey 170.
    recipe.rows = {0b00011011};
    DecodedImage decoded(MakePng(recipe), layer::DecodePng);
    ASSERT_EQ(decoded.result(), 0);
    EXPECT_EQ(decoded.image().pitch, 4);
    const std::uint32_t expected[] = {0, 85, 170, 255};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(decoded.value(x, 0), expected[x]);
    }
    EXPECT_EQ(decoded.image().format.palette[170].green, 170);
}

TEST(PngDecoder, GreyWithTransparencyOrAlphaIsSixteenBitGrey) {
    PngSpec keyed = PngLayout(2, 1, 8, PNG_COLOR_TYPE_GRAY);
    keyed.rows = {0x40, 0x55};
    keyed.transparency = {0, 0x55};
    PngSpec with_alpha = PngLayout(2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA);
    with_alpha.rows = {0x40, 0xFF, 0x55, 0x00};
    // Both recipes must come out alike. Grey 0x40 is opaque and becomes 0xFF40. Grey 0x55 is
    // either the transparency key or carries alpha 0, and becomes 0x0055. The alpha byte sits in
    // the top byte that the format reports as unused.
    for (const PngSpec& recipe : {keyed, with_alpha}) {
        DecodedImage decoded(MakePng(recipe), layer::DecodePng);
        ASSERT_EQ(decoded.result(), 0);
        const layer::PixelFormat& format = decoded.image().format;
        EXPECT_EQ(format.bits_per_pixel, 16);
        EXPECT_EQ(format.red_mask, 0xFFu);
        EXPECT_EQ(format.unused_mask, 0xFF00u);
        EXPECT_EQ(decoded.value(0, 0), 0xFF40u);
        EXPECT_EQ(decoded.value(1, 0), 0x0055u);
    }
}

TEST(PngDecoder, SixteenBitRgbaKeepsHighBytes) {
    PngSpec recipe = PngLayout(1, 1, 16, PNG_COLOR_TYPE_RGB_ALPHA);
    // Each 16-bit channel keeps only its high byte: R 0x12, G 0x56, B 0x9A, A 0xDE, packed as ARGB
    // 0xDE12569A.
    recipe.rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    DecodedImage decoded(MakePng(recipe), layer::DecodePng);
    ASSERT_EQ(decoded.result(), 0);
    EXPECT_EQ(decoded.value(0, 0), 0xDE12569Au);
}

TEST(PngDecoder, RgbRowsAreNotPaddedAndInterlacedFilesComeOutWhole) {
    const Picture picture = SamplePicture(3, 5);
    for (bool interlaced : {false, true}) {
        PngSpec recipe = PngLayout(3, 5, 8, PNG_COLOR_TYPE_RGB, interlaced);
        for (const Rgba& pixel : picture.pixels) {
            recipe.rows.insert(recipe.rows.end(), {pixel.red, pixel.green, pixel.blue});
        }
        DecodedImage decoded(MakePng(recipe), layer::DecodePng);
        ASSERT_EQ(decoded.result(), 0);
        // Three RGB bytes per pixel times 3 columns gives 9, with no rounding up to a multiple of
        // 4. Alpha is 0 in the decoded RGB format, so the expected value drops it too.
        EXPECT_EQ(decoded.image().pitch, 9);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 3; ++x) {
                Rgba expected = picture.at(x, y);
                expected.alpha = 0;
                EXPECT_EQ(decoded.at(x, y), expected);
            }
        }
    }
}

TEST(PngDecoder, TruncatedFileIsRefused) {
    const Bytes png = PngOf(SamplePicture(4, 4));
    // The cuts are one byte short, half the file, only the 8-byte PNG signature, and nothing at
    // all. Each must fail without leaving a pixel block.
    for (std::size_t size : {png.size() - 1, png.size() / 2, std::size_t{8}, std::size_t{0}}) {
        layer::GraphImage image;
        EXPECT_EQ(DecodeBytes(Truncated(png, size), &image, layer::DecodePng), -1) << size;
        EXPECT_EQ(image.pixels, nullptr);
    }
}

TEST(JpegDecoder, GreyIsOneBytePerPixelWithTheGreyPalette) {
    DecodedImage decoded(MakeJpeg(8, 8, 1, Bytes(64, 0x80)), layer::DecodeJpeg);
    ASSERT_EQ(decoded.result(), 0);
    EXPECT_EQ(decoded.image().format.bytes_per_pixel, 1);
    EXPECT_EQ(decoded.image().pitch, 8);
    // JPEG is lossy, so the flat 0x80 input may come back one step off.
    EXPECT_NEAR(static_cast<int>(decoded.value(3, 3)), 0x80, 1);
    EXPECT_EQ(decoded.image().format.palette[0x80].red, 0x80);
}

TEST(JpegDecoder, ColourOfOddWidthIsBgrWithoutPadding) {
    Bytes samples;
    for (int i = 0; i < 5 * 3; ++i) {
        samples.insert(samples.end(), {200, 40, 10});
    }
    DecodedImage decoded(MakeJpeg(5, 3, 3, samples, 100), layer::DecodeJpeg);
    ASSERT_EQ(decoded.result(), 0);
    EXPECT_EQ(decoded.image().pitch, 15);
    // A pitch of 15 is 5 pixels times 3 bytes with no padding. Offset 15 + 6 is pixel (2, 1), and
    // its bytes are stored blue, green, red, so the input (200, 40, 10) reads back reversed,
    // within the lossy tolerance.
    const std::uint8_t* pixel = decoded.image().pixels + 15 + 6;
    EXPECT_NEAR(pixel[0], 10, 3);
    EXPECT_NEAR(pixel[1], 40, 3);
    EXPECT_NEAR(pixel[2], 200, 3);
}

TEST(JpegDecoder, RefusesFourComponentsAndEmptyStreams) {
    layer::GraphImage image;
    // A four-component stream is refused, as is an empty byte string.
    EXPECT_EQ(DecodeBytes(MakeJpeg(4, 4, 4, Bytes(64, 9)), &image, layer::DecodeJpeg), -1);
    EXPECT_EQ(DecodeBytes(Bytes{}, &image, layer::DecodeJpeg), -1);
    EXPECT_EQ(image.pixels, nullptr);
}

TEST(JpegDecoder, ScansPastWhatThePictureSizeAllowsAreRefused) {
    struct Case {
        int side;
        int scans;
        int result;
    };
    // At most 300 scans, and scans x pixels within 2^30 (256 scans of 2048 x 2048).
    const Case cases[] = {
        {64, 10, 0}, {64, 300, 0}, {64, 301, -1}, {64, 1000, -1}, {2048, 256, 0}, {2048, 257, -1},
    };
    // Each case builds a flat picture and rewrites its stream to hold c.scans scans. 301 scans of
    // a 64 x 64 picture are refused even though their pixel total is far under 2^30. 257 scans of
    // 2048 x 2048 = 2^22 pixels pass 2^30.
    for (const Case& c : cases) {
        const Bytes plain =
            MakeJpeg(c.side, c.side, 3, Bytes(static_cast<std::size_t>(c.side * c.side * 3), 0x40),
                     75, true);
        DecodedImage decoded(WithScans(plain, c.scans), layer::DecodeJpeg);
        EXPECT_EQ(decoded.result(), c.result) << c.side << " " << c.scans;
    }
}

TEST(JpegDecoder, PrematureEndStillDecodes) {
    const Bytes jpeg = MakeJpeg(16, 16, 3, Bytes(16 * 16 * 3, 0x40));
    // Two bytes are cut from the end of the stream, the size of the end marker, and the decode
    // still succeeds.
    DecodedImage decoded(Truncated(jpeg, jpeg.size() - 2), layer::DecodeJpeg);
    EXPECT_EQ(decoded.result(), 0);
}

TEST(DecoderDispatch, OnePictureInEveryFormatGivesTheSameColours) {
    const Picture picture = SamplePicture(5, 3);
    std::vector<std::uint32_t> values;
    Bytes tga_pixels;
    // The TGA descriptor 0x08 leaves bit 0x20 clear, so rows are stored bottom row first. That is
    // why y counts down here. Each pixel is written in B, G, R, A byte order.
    for (int y = 2; y >= 0; --y) {
        for (int x = 0; x < 5; ++x) {
            const Rgba& p = picture.at(x, y);
            tga_pixels.insert(tga_pixels.end(), {p.blue, p.green, p.red, p.alpha});
        }
    }
    for (const Rgba& p : picture.pixels) {
        // The BMP rows are packed from 0xRRGGBB values, three bytes each.
        values.push_back(static_cast<std::uint32_t>(p.red << 16 | p.green << 8 | p.blue));
    }
    BmpSpec bmp = BmpLayout(5, 3, 24);
    bmp.data = PackValueRows(values, 5, 3, 3);
    TgaSpec tga;
    tga.width = 5;
    tga.height = 3;
    tga.pixel_bits = 32;
    tga.descriptor = 0x08;
    tga.data = tga_pixels;
    const Bytes files[] = {MakeBmp(bmp), MakeTga(tga), PngOf(picture), MakeBgra8(picture)};
    for (const Bytes& file : files) {
        // No decoder is named, so the format is picked from the bytes themselves.
        DecodedImage decoded(file);
        ASSERT_EQ(decoded.result(), 0);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                Rgba got = decoded.at(x, y);
                // The four formats differ in alpha handling, so alpha is forced to 255 and only
                // the colours are compared.
                got.alpha = 255;
                EXPECT_EQ(got, picture.at(x, y));
            }
        }
    }
}

TEST(DecoderDispatch, UnknownBytesAreRefused) {
    layer::GraphImage image;
    // One hundred 0x42 bytes match no known format, so dispatch refuses them and leaves no pixel
    // block.
    EXPECT_EQ(DecodeBytes(Bytes(100, 0x42), &image), -1);
    EXPECT_EQ(image.pixels, nullptr);
}

}  // namespace
}  // namespace test
