/*
 * Checks the PNG, BMP and JPEG savers. Each test writes into a temporary tree set as the current
 * game folder, then reads the bytes back or decodes them with DecodedImage. The BMP tests pin
 * header offsets, palette placement, row order, padding and 16-bit conversion, and round trips
 * compare decoded colours. The rest force failures, or aim at links, FIFOs and hard links, and
 * check that no file appears and nothing outside the tree changes.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "layer/core/memory/tracked_memory.h"
#include "layer/media/image_files/image_savers.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/images/image_pixels.h"
#include "layer/softrender/pixels/pixel_format_presets.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "tests/layer/media/image_files/decode_bytes.h"
#include "tests/support/fifo_in_place.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace test {
namespace {

using layer::GraphImage;

class ImageSaving : public testing::Test {
  protected:
    void SetUp() override {
        // Save names are relative, so the current folder is pointed at the temporary tree and
        // restored in TearDown.
        previous_ = platform::GetCurrentFolder();
        ASSERT_TRUE(
            platform::SetCurrentFolder(platform::DiskPathToGamePath(tree_.root().string())));
    }
    void TearDown() override {
        layer::FreeGraphImage(&image_);
        platform::SetCurrentFolder(previous_);
    }
    Bytes Read(const char* name) {
        std::ifstream in(tree_.path(name), std::ios::binary);
        // Reads the whole file as bytes; a file that does not exist gives an empty vector.
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const char* name) { return std::filesystem::exists(tree_.path(name)); }

    TempTree tree_;
    std::string previous_;
    GraphImage image_;
};

TEST_F(ImageSaving, PaletteBmpStoresRowsBottomUpAfterThePalette) {
    layer::FillGreyPaletteFormat(&image_.format);
    image_.width = 4;
    image_.height = 2;
    image_.pitch = 4;
    // An 8-bit grey image of 4 x 2 with pitch 4, holding pixel values 0 to 7 in image order.
    image_.pixels = static_cast<std::uint8_t*>(layer::AllocTracked(8, __FILE__, __LINE__));
    for (int i = 0; i < 8; ++i) {
        image_.pixels[i] = static_cast<std::uint8_t>(i);
    }
    ASSERT_EQ(layer::SaveImageBmp("shot.bmp", &image_), 0);
    const Bytes file = Read("shot.bmp");
    // 54 header bytes, a 256-entry palette of 4 bytes each (1024), then two 4-byte rows: 1086
    // bytes in all, with the pixels starting at 1078.
    ASSERT_EQ(file.size(), 1086u);
    EXPECT_EQ(file[10] | file[11] << 8, 1078);
    // The first stored row is the bottom image row (4, 5, 6, 7), and the second one starts with
    // pixel 0.
    EXPECT_EQ(file[1078], 4);
    EXPECT_EQ(file[1082], 0);
    // Grey palette entry 9 holds 9 in its third byte.
    EXPECT_EQ(file[54 + 4 * 9 + 2], 9);
}

TEST_F(ImageSaving, ThirtyTwoBitBmpHasPaddedTwentyFourBitRows) {
    ASSERT_EQ(layer::CreateXrgb32Image(5, 1, &image_), 0);
    layer::FillImageColor(&image_, 1, 2, 3, 0);
    ASSERT_EQ(layer::SaveImageBmp("wide.bmp", &image_), 0);
    const Bytes file = Read("wide.bmp");
    // 32-bit pixels are written at 24 bits (the bit count is at byte 28). Five pixels of 3 bytes
    // make 15, padded to 16, plus the 54-byte header.
    ASSERT_EQ(file.size(), 70u);
    EXPECT_EQ(file[28], 24);
    // Colours are stored blue first, so 3 is at byte 54 and red 1 at byte 56; padding byte 69 is
    // 0.
    EXPECT_EQ(file[54], 3);
    EXPECT_EQ(file[56], 1);
    EXPECT_EQ(file[69], 0);
}

TEST_F(ImageSaving, SixteenBitWhiteBecomes248And252) {
    layer::FillFormatFromMasks(&image_.format, 16, 0xF800, 0x7E0, 0x1F, 0);
    image_.width = 1;
    image_.height = 1;
    image_.pitch = 4;
    image_.pixels = static_cast<std::uint8_t*>(layer::AllocTracked(4, __FILE__, __LINE__));
    image_.pixels[0] = 0xFF;
    image_.pixels[1] = 0xFF;
    ASSERT_EQ(layer::SaveImageBmp("white.bmp", &image_), 0);
    const Bytes file = Read("white.bmp");
    // All-ones 5- and 6-bit fields are shifted up without repeating bits, giving 31 << 3 = 248 and
    // 63 << 2 = 252.
    EXPECT_EQ(file[54], 248);
    EXPECT_EQ(file[55], 252);
    EXPECT_EQ(file[56], 248);
}

TEST_F(ImageSaving, BmpReplacesAnExistingFile) {
    WriteFile(tree_.path("same.bmp"), Bytes(5000, 1));
    ASSERT_EQ(layer::CreateRgb24Image(2, 2, &image_), 0);
    layer::FillImageColor(&image_, 9, 9, 9, 0);
    ASSERT_EQ(layer::SaveImageBmp("same.bmp", &image_), 0);
    // None of the old 5000 bytes remain: two rows of 6 bytes, padded to 8, follow the 54-byte
    // header.
    EXPECT_EQ(Read("same.bmp").size(), 54u + 2 * 8);
}

TEST_F(ImageSaving, SavedFilesDecodeToTheSamePicture) {
    ASSERT_EQ(layer::CreateArgb32Image(7, 5, &image_), 0);
    const Picture picture = SamplePicture(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            const Rgba& p = picture.at(x, y);
            layer::WriteImagePixel(&image_, x, y, p.red, p.green, p.blue, 17);
        }
    }
    ASSERT_EQ(layer::SaveImageBmp("round.bmp", &image_), 0);
    ASSERT_EQ(layer::SaveImagePng("round.png", &image_, 0), 0);
    for (const char* name : {"round.bmp", "round.png"}) {
        DecodedImage decoded(Read(name));
        ASSERT_EQ(decoded.result(), 0) << name;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                Rgba expected = picture.at(x, y);
                // Alpha 17 is written, but neither the BMP nor the PNG file gives it back, so 0 is
                // expected.
                expected.alpha = 0;
                EXPECT_EQ(decoded.at(x, y), expected) << name;
            }
        }
    }
    // JPEG keeps a flat colour within a few steps.
    layer::FillImageColor(&image_, 200, 40, 10, 17);
    ASSERT_EQ(layer::SaveImageJpeg("round.jpg", &image_, 95), 0);
    DecodedImage jpeg(Read("round.jpg"));
    ASSERT_EQ(jpeg.result(), 0);
    const Rgba got = jpeg.at(3, 2);
    EXPECT_NEAR(got.red, 200, 3);
    EXPECT_NEAR(got.green, 40, 3);
    EXPECT_NEAR(got.blue, 10, 3);
    // Compression level 0 still gives a valid RGB file of colour type 2.
    const Bytes png = Read("round.png");
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_RGB);
}

TEST_F(ImageSaving, FailuresLeaveNoFile) {
    ASSERT_EQ(layer::CreateRgb24Image(2, 2, &image_), 0);
    // Names inside a folder that does not exist fail in every format.
    EXPECT_EQ(layer::SaveImagePng("missing\\x.png", &image_, 6), -1);
    EXPECT_EQ(layer::SaveImageBmp("missing\\x.bmp", &image_), -1);
    EXPECT_EQ(layer::SaveImageJpeg("missing\\x.jpg", &image_, 90), -1);
    layer::FailNextTrackedAllocation();
    // Failing the next tracked allocation makes the save fail without creating the file.
    EXPECT_EQ(layer::SaveImagePng("nomemory.png", &image_, 6), -1);
    EXPECT_FALSE(Exists("nomemory.png"));
    layer::FailNextTrackedAllocation();
    EXPECT_EQ(layer::SaveImageJpeg("nomemory.jpg", &image_, 90), -1);
    EXPECT_FALSE(Exists("nomemory.jpg"));
    GraphImage empty;
    // An image with no pixels is refused before any file is created.
    EXPECT_EQ(layer::SaveImageBmp("empty.bmp", &empty), -1);
    EXPECT_FALSE(Exists("empty.bmp"));
}

// A screenshot is confined to the game folder: a name linked to a file outside, or in a folder
// linked outside, is refused in every format and nothing outside changes; a link inside the
// game folder is written through.
TEST_F(ImageSaving, SavesOutOfTheGameFolderAreRefused) {
    ASSERT_EQ(layer::CreateRgb24Image(2, 2, &image_), 0);
    TempTree outside;
    outside.write("picture.png", "the user's own");
    tree_.write("sub/.keep", "");
    // shot links to a file outside the tree, out to the outside folder, and inside.png, by
    // relative path, to a file inside the tree.
    std::filesystem::create_symlink(outside.path("picture.png"), tree_.path("shot"));
    std::filesystem::create_symlink(outside.root(), tree_.path("out"));
    std::filesystem::create_symlink("sub/inside.png", tree_.path("inside.png"));
    WriteConfinementScope confined(tree_.root());
    EXPECT_EQ(layer::SaveImagePng("shot", &image_, 6), -1);
    EXPECT_EQ(layer::SaveImageJpeg("shot", &image_, 90), -1);
    EXPECT_EQ(layer::SaveImagePng("out\\new.png", &image_, 6), -1);
    EXPECT_EQ(layer::SaveImageJpeg("out\\new.jpg", &image_, 90), -1);
    EXPECT_EQ(layer::SaveImageBmp("out\\new.bmp", &image_), -1);
    EXPECT_EQ(confined.refused().size(), 6u) << "the BMP saver removes the old file first";
    EXPECT_EQ(outside.read("picture.png"), "the user's own");
    // The outside folder still holds only picture.png.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.root()),
                            std::filesystem::directory_iterator()),
              1);
    // Writing through the inside link creates sub/inside.png and leaves the link itself in place.
    EXPECT_EQ(layer::SaveImagePng("inside.png", &image_, 6), 0);
    EXPECT_TRUE(Exists("sub/inside.png"));
    EXPECT_TRUE(std::filesystem::is_symlink(tree_.path("inside.png")));
}

// The PNG and JPEG savers open their file through the file layer: a FIFO at the name (no
// reader ever comes) is refused at once, and a name with another name outside (a hard link)
// is refused with the file outside unchanged.
TEST_F(ImageSaving, PngAndJpegWriteOnlyAPlainFileOfTheirOwn) {
    ASSERT_EQ(layer::CreateRgb24Image(2, 2, &image_), 0);
    TempTree outside;
    const struct {
        const char* name;
        // Both savers are reduced to a name and an image so one loop runs them alike.
        int (*save)(const char* file_name, GraphImage* image);
    } savers[] = {
        {"shot.png",
         [](const char* name, GraphImage* image) { return layer::SaveImagePng(name, image, 6); }},
        {"shot.jpg",
         [](const char* name, GraphImage* image) { return layer::SaveImageJpeg(name, image, 90); }},
    };
    for (const auto& saver : savers) {
        SCOPED_TRACE(saver.name);
        // A fresh scope for each saver, so its refusal count covers only that saver's FIFO and
        // hard-link attempts.
        WriteConfinementScope confined(tree_.root());
        {
            FifoInPlace fifo(tree_.path(saver.name));
            ASSERT_TRUE(fifo.made());
            EXPECT_EQ(saver.save(saver.name, &image_), -1);
            EXPECT_EQ(fifo.WritersLetGo(), 0) << "the save waited for a reader";
        }
        std::filesystem::remove(tree_.path(saver.name));
        outside.write("picture", "the user's own");
        // The name becomes a second link to a file outside the tree.
        std::filesystem::create_hard_link(outside.path("picture"), tree_.path(saver.name));
        EXPECT_EQ(saver.save(saver.name, &image_), -1);
        EXPECT_EQ(outside.read("picture"), "the user's own");
        EXPECT_EQ(confined.refused().size(), 2u);
        // Its own file again, the name is written.
        std::filesystem::remove(tree_.path(saver.name));
        // A plain 5000-byte file of its own at the name is written over, and the result decodes.
        WriteFile(tree_.path(saver.name), Bytes(5000, 1));
        EXPECT_EQ(saver.save(saver.name, &image_), 0);
        EXPECT_EQ(DecodedImage(Read(saver.name)).result(), 0);
    }
}

}  // namespace
}  // namespace test
