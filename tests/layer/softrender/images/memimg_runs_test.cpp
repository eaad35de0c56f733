/*
 * Tests the derived data of an image: the run table that BuildMemImgRunTable writes for each row,
 * its row index, how FillMemImgRaw keeps it up to date, the premultiplied copy, and the
 * surface-format records. The expected bytes show the run encoding. The top two bits give the
 * class, where 0x00 is transparent, 0x40 is opaque, 0x80 is partly transparent and 0xC0 ends the
 * row, and the low six bits hold the length minus one. For example, 0x42 is three opaque pixels.
 * The Image helper's last argument is 1 wherever a table or copy is built.
 */
#include "layer/softrender/images/memimg_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layer/softrender/images/memimg_surface_format.h"
#include "tests/layer/softrender/blits/blit_test_support.h"

namespace layer {
namespace {

using test_support::Image;

// This collects one row's run bytes up to and including kRunRowEnd, and each expected list ends in
// 0xC0.
std::vector<std::uint8_t> FirstRowRuns(const Image& image) {
    std::vector<std::uint8_t> bytes;
    const std::uint8_t* run = image.get()->Body->RunTable;
    do {
        bytes.push_back(*run);
    } while (*run++ != kRunRowEnd);
    return bytes;
}

TEST(MemImgRunsTest, OpaqueRowSplitsIntoRunsOfSixtyFour) {
    Image image(150, 2, 1, 0, 0, 0xFFFFFFFF, 1);
    FillMemImgRaw(image.get(), nullptr, 0x00102030);
    ASSERT_EQ(BuildMemImgRunTable(image.get()), 0);
    EXPECT_EQ(image.get()->Body->RunTableValid, 1);
    // 150 opaque pixels split as 64 + 64 + 22, which gives 0x7F, 0x7F and 0x40 + 21 = 0x55.
    EXPECT_EQ(FirstRowRuns(image), (std::vector<std::uint8_t>{0x7F, 0x7F, 0x55, 0xC0}));
}

TEST(MemImgRunsTest, AlphaRowHasThreeClasses) {
    for (int color_type : {0, 1}) {
        Image image(6, 1, color_type, 0, 1, 0, 1);
        const int shift = color_type == 1 ? 24 : 16;
        const std::uint32_t alphas[] = {0, 0, 128, 255, 255, 255};
        for (int x = 0; x < 6; ++x) {
            image.Set(x, 0, alphas[x] << shift | 0x1234);
        }
        ASSERT_EQ(BuildMemImgRunTable(image.get()), 0);
        // Alphas 0, 0, 128, 255, 255, 255 give two transparent pixels (0x01), one partial pixel
        // (0x80) and three opaque pixels (0x42), whether alpha sits in bit 24 for 32-bit or bit 16
        // for 16-bit.
        EXPECT_EQ(FirstRowRuns(image), (std::vector<std::uint8_t>{0x01, 0x80, 0x42, 0xC0}));
    }
}

TEST(MemImgRunsTest, PaletteRowComparesTheWholeTransparentColour) {
    Image keyed(6, 1, 1, 1, 0, 3, 1);
    Image unkeyed(6, 1, 1, 1, 0, 0x103, 1);
    for (int x = 0; x < 6; ++x) {
        keyed.Set(x, 0, x % 2 == 0 ? 3 : 7);
        unkeyed.Set(x, 0, x % 2 == 0 ? 3 : 7);
    }
    BuildMemImgRunTable(keyed.get());
    BuildMemImgRunTable(unkeyed.get());
    EXPECT_EQ(FirstRowRuns(keyed),
              (std::vector<std::uint8_t>{0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0xC0}));
    // No pixel equals 0x103, because the key is compared whole rather than by its low byte, so all
    // six pixels form one opaque run, 0x45.
    EXPECT_EQ(FirstRowRuns(unkeyed), (std::vector<std::uint8_t>{0x45, 0xC0}));
}

TEST(MemImgRunsTest, TheRowIndexFindsEveryRowsFirstRun) {
    // Rows of 2, 4 and 3 runs: runs hold at most 64 pixels.
    Image image(100, 3, 1, 0, 1, 0, 1);
    FillMemImgRaw(image.get(), nullptr, 0xFF000000);
    image.Set(10, 1, 0);
    image.Set(99, 2, 0x80000000);
    ASSERT_EQ(BuildMemImgRunTable(image.get()), 0);
    const MemImgBody& body = *image.get()->Body;
    EXPECT_EQ(MemImgRunRow(body, 0), body.RunTable);
    // Row 0 holds two runs (64 + 36) plus its end byte, so row 1 starts 3 bytes in. Row 1 holds
    // opaque 10, transparent 1 and opaque 89 split as 64 + 25, which is four runs plus the end
    // byte, so row 2 starts at 3 + 5 = 8.
    EXPECT_EQ(MemImgRunRow(body, 1), body.RunTable + 3);
    EXPECT_EQ(MemImgRunRow(body, 2), body.RunTable + 8);
    EXPECT_EQ(*MemImgRunRow(body, 2), 0x40 + 63);
}

// A fill after the table was built would otherwise leave runs that no longer describe the
// pixels, and the blit would skip or copy by them.
TEST(MemImgRunsTest, ARawFillKeepsAValidTableDescribingTheImage) {
    Image image(6, 2, 1, 0, 1, 0, 1);
    FillMemImgRaw(image.get(), nullptr, 0xFF000000);
    ASSERT_EQ(BuildMemImgRunTable(image.get()), 0);
    const Rect left{0, 0, 3, 2};
    FillMemImgRaw(image.get(), &left, 0);
    EXPECT_EQ(image.get()->Body->RunTableValid, 1);
    // The three cleared pixels have alpha 0 and become one transparent run, 0x02, ahead of three
    // opaque pixels, 0x42.
    EXPECT_EQ(FirstRowRuns(image), (std::vector<std::uint8_t>{0x02, 0x42, 0xC0}));

    Image unbuilt(6, 1, 1, 0, 1, 0, 1);
    FillMemImgRaw(unbuilt.get(), nullptr, 0);
    // Filling an image whose table was never built does not mark the table valid.
    EXPECT_EQ(unbuilt.get()->Body->RunTableValid, 0);
}

TEST(MemImgRunsTest, NothingToBuildWithoutDerivedBuffers) {
    Image plain(4, 4, 1);
    EXPECT_EQ(BuildMemImgRunTable(plain.get()), -1);
    EXPECT_EQ(BuildMemImgPremulCopy(plain.get()), -1);
    EXPECT_EQ(plain.get()->Body->RunTableValid, 0);
}

TEST(MemImgRunsTest, PremultipliedCopy) {
    Image wide(1, 1, 1, 0, 1, 0, 1);
    wide.Set(0, 0, 0x80C86432);  // alpha 128, R 200, G 100, B 50
    ASSERT_EQ(BuildMemImgPremulCopy(wide.get()), 0);
    EXPECT_EQ(wide.get()->Body->PremulValid, 1);
    const std::uint8_t* premul = wide.get()->Premul;
    // The bytes come out in B, G, R, A order, each scaled by 128/255: 200 gives 100, 100 gives 50
    // and 50 gives 25.
    EXPECT_EQ(std::vector<int>(premul, premul + 4), (std::vector<int>{25, 50, 100, 128}));

    Image narrow(1, 1, 0, 0, 1, 0, 1);
    narrow.Set(0, 0, 0xFF80FFFF);  // alpha 128, r 31, g 63, b 31, spare byte set
    ASSERT_EQ(BuildMemImgPremulCopy(narrow.get()), 0);
    std::uint32_t value = 0;
    std::memcpy(&value, narrow.get()->Premul, 4);
    // With alpha 128, red 31 becomes 15, green 63 becomes 31 and blue 31 becomes 15. Alpha stays
    // in bits 16 to 23 and the spare top byte comes out zero.
    EXPECT_EQ(value, 0x00800000u | 15u << 11 | 31u << 5 | 15u);
}

TEST(MemImgSurfaceFormatTest, RecordsFollowTheStaticFormats) {
    const platform::DdPixelFormat* screen32 = GetMemImgSurfaceFormat(1, 0, 0);
    ASSERT_NE(screen32, nullptr);
    EXPECT_EQ(screen32->size, 32u);
    EXPECT_EQ(screen32->flags, platform::kPixelFormatRgb);
    EXPECT_EQ(screen32->rgb_bit_count, 32u);
    EXPECT_EQ(screen32->red_mask, 0xFF0000u);
    EXPECT_EQ(screen32->alpha_mask, 0u);
    const platform::DdPixelFormat* alpha16 = GetMemImgSurfaceFormat(0, 1, 0);
    EXPECT_EQ(alpha16->flags, platform::kPixelFormatRgb);
    // A 16-bit image with alpha is stored as 4 bytes per pixel, with alpha in bits 16 to 23 above
    // the 565 colour.
    EXPECT_EQ(alpha16->rgb_bit_count, 32u);
    EXPECT_EQ(alpha16->green_mask, 0x07E0u);
    EXPECT_EQ(alpha16->alpha_mask, 0xFF0000u);
    EXPECT_EQ(GetMemImgSurfaceFormat(0, 0, 1)->rgb_bit_count, 8u);
    EXPECT_EQ(GetMemImgSurfaceFormat(2, 0, 0)->alpha_mask, 0xFFu);
    EXPECT_EQ(GetMemImgSurfaceFormat(3, 0, 0)->rgb_bit_count, 16u);
    EXPECT_EQ(GetMemImgSurfaceFormat(3, 0, 0)->red_mask, 0xFFFFu);
    EXPECT_EQ(GetMemImgSurfaceFormat(5, 0, 0), nullptr);
    // A repeat lookup returns the same record, so callers may compare the pointers.
    EXPECT_EQ(GetMemImgSurfaceFormat(1, 0, 0), screen32);
}

}  // namespace
}  // namespace layer
