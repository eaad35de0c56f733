/*
 * Tests the layer's image loading against files and memory blocks made by the fixtures. It covers
 * the alpha companion name, LoadImageWithAlpha's results for present, missing and undecodable
 * inputs, mirroring and DIB hand-out through LoadImageData, and the DIB builders MakeDibFromImage
 * and CreateDIBGraph. The fixture class points the current folder at a temporary tree holding a
 * 3x2 picture and a 2x3 companion. It then checks on teardown that the tracked block count is back
 * to its value after setup, so every test must free what it is handed.
 */
#include <gtest/gtest.h>

#include <string>

#include "layer/core/memory/tracked_memory.h"
#include "layer/media/images/dib_from_image.h"
#include "layer/media/images/dib_section.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_loading.h"
#include "layer/media/images/image_pixels.h"
#include "layer/softrender/pixels/pixel_format_presets.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "tests/layer/media/images/image_fixtures.h"
#include "tests/support/temp_tree.h"

namespace test {
namespace {

using layer::GraphImage;

TEST(AlphaCompanionName, GoesBeforeTheLastDotOfThePath) {
    // The suffix goes before the last dot anywhere in the path, even one in a folder name, and is
    // appended when there is no dot.
    const std::pair<const char*, const char*> cases[] = {
        {"Data\\pic.png", "Data\\pic_a.png"},
        {"pic", "pic_a"},
        {"Data.x\\pic", "Data_a.x\\pic"},
        {"a.b.c", "a.b_a.c"},
    };
    for (const auto& [name, expected] : cases) {
        std::string companion;
        ASSERT_TRUE(layer::MakeAlphaCompanionName(name, &companion));
        EXPECT_EQ(companion, expected);
    }
    std::string companion;
    // Names of 257 characters are accepted and 258 refused, which pins the length limit.
    EXPECT_TRUE(layer::MakeAlphaCompanionName(std::string(257, 'x').c_str(), &companion));
    EXPECT_FALSE(layer::MakeAlphaCompanionName(std::string(258, 'x').c_str(), &companion));
}

// A game folder with Data\pic.png and, unless asked otherwise, Data\pic_a.png.
class ImageLoading : public testing::Test {
  protected:
    // The folder is saved first so TearDown can restore it. The live block count is read last, so
    // only allocations made by the test body count against the check.
    void SetUp() override {
        previous_ = platform::GetCurrentFolder();
        ASSERT_TRUE(
            platform::SetCurrentFolder(platform::DiskPathToGamePath(tree_.root().string())));
        WriteFile(tree_.path("Data/pic.png"), PngOf(picture_));
        WriteFile(tree_.path("Data/pic_a.png"), PngOf(SamplePicture(2, 3)));
        live_blocks_ = layer::ReadTrackedTotals().count;
    }
    void TearDown() override {
        // Both images are freed before the count is compared, so anything the loader kept for them
        // must be released by FreeGraphImage.
        layer::FreeGraphImage(&image_);
        layer::FreeGraphImage(&alpha_);
        EXPECT_EQ(layer::ReadTrackedTotals().count, live_blocks_);
        platform::SetCurrentFolder(previous_);
    }

    TempTree tree_;
    std::string previous_;
    // The main picture is 3x2 and the companion 2x3, so a width of 3 or a height of 3 shows which
    // file filled which image.
    const Picture picture_ = SamplePicture(3, 2);
    GraphImage image_;
    GraphImage alpha_;
    std::size_t live_blocks_ = 0;
};

TEST_F(ImageLoading, FileWithItsCompanion) {
    EXPECT_EQ(layer::LoadImageWithAlpha("Data\\pic.png", nullptr, 0, 0, nullptr, 0, 0, &image_,
                                        &alpha_, 0),
              0);
    EXPECT_EQ(image_.width, 3);
    EXPECT_EQ(alpha_.height, 3);
}

TEST_F(ImageLoading, MissingCompanionLowersTheResult) {
    std::filesystem::remove(tree_.path("Data/pic_a.png"));
    // With the companion gone the main image still loads; the result drops to 1 and alpha stays
    // empty.
    EXPECT_EQ(layer::LoadImageWithAlpha("Data\\pic.png", nullptr, 0, 0, nullptr, 0, 0, &image_,
                                        &alpha_, 0),
              1);
    EXPECT_NE(image_.pixels, nullptr);
    EXPECT_EQ(alpha_.pixels, nullptr);
}

TEST_F(ImageLoading, AlphaFromMemoryNeedsABlock) {
    // A seventh argument of 1 asks for alpha from the memory block. Passing none gives 1 with only
    // the main image.
    EXPECT_EQ(layer::LoadImageWithAlpha("Data\\pic.png", nullptr, 0, 0, nullptr, 0, 1, &image_,
                                        &alpha_, 0),
              1);
    // Freed before the second load, since that load writes into image_ again.
    layer::FreeGraphImage(&image_);
    const Bytes alpha = MakeBgra8(SamplePicture(1, 1));
    EXPECT_EQ(layer::LoadImageWithAlpha("Data\\pic.png", nullptr, 0, 0, alpha.data(),
                                        static_cast<int>(alpha.size()), 1, &image_, &alpha_, 0),
              0);
    EXPECT_EQ(alpha_.width, 1);
}

TEST_F(ImageLoading, NothingToDecodeFails) {
    // Forty bytes of 7 match no format, and a file that does not exist also gives -1.
    WriteFile(tree_.path("Data/bad.png"), Bytes(40, 7));
    EXPECT_EQ(layer::LoadImageWithAlpha("Data\\bad.png", nullptr, 0, 0, nullptr, 0, 0, &image_,
                                        &alpha_, 0),
              -1);
    EXPECT_EQ(layer::LoadImageWithAlpha("Data\\none.png", nullptr, 0, 0, nullptr, 0, 0, &image_,
                                        &alpha_, 0),
              -1);
    // From memory with the companion asked for by file: there is no file name to build on.
    const Bytes png = PngOf(picture_);
    // A memory source asking for its companion by file still decodes the main image, so the result
    // is 1 rather than -1.
    EXPECT_EQ(layer::LoadImageWithAlpha(nullptr, png.data(), static_cast<int>(png.size()), 1,
                                        nullptr, 0, 0, &image_, &alpha_, 0),
              1);
}

TEST_F(ImageLoading, MirrorReversesEveryRow) {
    ASSERT_EQ(layer::LoadImageData("Data\\pic.png", nullptr, 0, 0, 0, 1, &image_, nullptr, nullptr),
              0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            int red = 0;
            layer::FetchImagePixel(&image_, x, y, &red, nullptr, nullptr, nullptr);
            // With the mirror argument set, pixel x holds the source's pixel 2 - x in the same
            // row.
            EXPECT_EQ(red, picture_.at(2 - x, y).red);
        }
    }
}

TEST_F(ImageLoading, DibHandsOutHeaderAndPixels) {
    layer::BitmapInfo* info = nullptr;
    std::uint8_t* pixels = nullptr;
    ASSERT_EQ(layer::LoadImageData("Data\\pic.png", nullptr, 0, 0, 1, 0, &image_, &info, &pixels),
              0);
    EXPECT_EQ(info->header.bit_count, 24);
    // A height of -2 means top-down rows. The 9-byte rows are padded to 12, so row 1 starts at
    // byte 12, and its third byte is red because DIB pixels are B, G, R.
    EXPECT_EQ(info->header.height, -2);
    EXPECT_EQ(pixels[0], picture_.at(0, 0).blue);
    EXPECT_EQ(pixels[12 + 2], picture_.at(0, 1).red);
    // The caller owns both blocks and releases them with FreeTracked.
    layer::FreeTracked(pixels);
    layer::FreeTracked(info);
}

struct DibCase {
    int width;
    int copy;
    int expected;
};

// Width 4 gives 12-byte rows, already a multiple of 4, so the image's own pixels are handed out
// and the result is 0. Width 5 gives 15-byte rows against DIB rows of 16, and copy = 1 forces a
// copy; both return 1.
TEST(MakeDibFromImage, OwnPixelsServeOnlyWhenRowsMatch) {
    for (const DibCase c : {DibCase{4, 0, 0}, DibCase{5, 0, 1}, DibCase{4, 1, 1}}) {
        GraphImage image;
        layer::FillRgb24Format(&image.format);
        image.width = c.width;
        image.height = 2;
        image.pitch = c.width * 3;
        Bytes bytes(static_cast<std::size_t>(image.pitch) * 2, 0x5A);
        image.pixels = bytes.data();
        layer::BitmapInfo info;
        std::uint8_t* pixels = nullptr;
        EXPECT_EQ(layer::MakeDibFromImage(image, &info, &pixels, c.copy, 0), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(pixels, image.pixels);
        } else {
            // Reads byte 2 of the second padded row: (15 + 3) / 4 * 4 + 2 = 18 for width 5, and 14
            // for width 4.
            EXPECT_EQ(pixels[(c.width * 3 + 3) / 4 * 4 + 2], 0x5A);
            layer::FreeTracked(pixels);
        }
    }
}

TEST(MakeDibFromImage, PaletteImagesKeepTheirPalette) {
    GraphImage image;
    layer::FillGreyPaletteFormat(&image.format);
    image.width = 3;
    image.height = 1;
    image.pitch = 3;
    Bytes bytes = {1, 2, 3};
    image.pixels = bytes.data();
    layer::BitmapInfo info;
    std::uint8_t* pixels = nullptr;
    // 3-byte rows need padding to 4, so the pixels are copied and the result is 1. The grey
    // palette maps entry 200 to red 200.
    ASSERT_EQ(layer::MakeDibFromImage(image, &info, &pixels, 0, 0), 1);
    EXPECT_EQ(info.header.bit_count, 8);
    EXPECT_EQ(info.colours[200].red, 200);
    EXPECT_EQ(pixels[2], 3);
    layer::FreeTracked(pixels);
}

// The block is zeroed and owned by the caller, who frees it with FreeTracked.
layer::BitmapInfo* NewHeader(int width, int height, int bit_count) {
    auto* info = static_cast<layer::BitmapInfo*>(
        layer::AllocTrackedZeroed(sizeof(layer::BitmapInfo), __FILE__, __LINE__));
    info->header.size = 40;
    info->header.width = width;
    info->header.height = height;
    info->header.planes = 1;
    info->header.bit_count = static_cast<std::uint16_t>(bit_count);
    return info;
}

TEST(CreateDIBGraph, EightBitsKeepTheirPaletteOthersBecomeTwentyFourBits) {
    layer::BitmapInfo* eight = NewHeader(2, 2, 8);
    // Entries are listed blue first, so red reads back as 3.
    eight->colours[7] = {1, 2, 3, 0};
    auto* indices = static_cast<std::uint8_t*>(layer::AllocTrackedZeroed(8, __FILE__, __LINE__));
    indices[0] = 7;  // the first stored row is the bottom one
    layer::DibSection* section = layer::CreateDIBGraph(eight, indices, 0);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->info.header.bit_count, 8);
    EXPECT_EQ(section->info.header.height, -2);
    EXPECT_EQ(section->info.colours[7].red, 3);
    // The section is flipped to top-down (height -2), so the source's bottom row, stored first,
    // lands in the second 4-byte row at bits[4].
    EXPECT_EQ(section->bits[4], 7);
    layer::DeleteDibSection(section);
    layer::FreeTracked(indices);
    layer::FreeTracked(eight);

    layer::BitmapInfo* sixteen = NewHeader(1, -1, 16);
    auto* value = static_cast<std::uint8_t*>(layer::AllocTrackedZeroed(4, __FILE__, __LINE__));
    // 0x001F sets the five blue bits. After widening to 24 bits, blue reads 255 and red reads 0.
    value[0] = 0x1F;  // 5-5-5 blue
    section = layer::CreateDIBGraph(sixteen, value, 0);
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->info.header.bit_count, 24);
    EXPECT_EQ(section->bits[0], 255);
    EXPECT_EQ(section->bits[2], 0);
    layer::DeleteDibSection(section);
    layer::FreeTracked(value);
    layer::FreeTracked(sixteen);
}

TEST(CreateDIBGraph, RefusalFreesTheCallersBlocks) {
    const std::size_t live = layer::ReadTrackedTotals().count;
    layer::BitmapInfo* info = NewHeader(0, 1, 24);
    auto* pixels = static_cast<std::uint8_t*>(layer::AllocTrackedZeroed(4, __FILE__, __LINE__));
    // A zero width is refused. The count back at its start shows that CreateDIBGraph freed both
    // blocks it was given.
    EXPECT_EQ(layer::CreateDIBGraph(info, pixels, 0), nullptr);
    EXPECT_EQ(layer::ReadTrackedTotals().count, live);
}

}  // namespace
}  // namespace test
