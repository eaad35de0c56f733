// The pictures' image cache: one entry per file and split, shared and released by name.
#include "game/presentation/pictures/picture_image_cache.h"

#include <gtest/gtest.h>

#include "game/core/messages/processing_point.h"
#include "layer/graphics/screen/graphics_services.h"
#include "tests/game/presentation/picture_fixture.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

// PictureScreens supplies the WriteImage, folder_ and reports_ used below.
class PictureImageCacheTest : public test::PictureScreens {
  protected:
    // A picture of that number in the global list that shows the file.
    static game::Picture& Showing(int number, const std::string& name) {
        // Only the number and ImageName are set; the release looks at which pictures of the global
        // list still show a name.
        game::Picture& picture = ThePictureList.Pictures.emplace_back(number);
        picture.ImageName = name;
        return picture;
    }

    // Puts the whole-image graph first, then every cell, so a liveness check covers every handle
    // the entry holds.
    static std::vector<int> GraphsOf(const PictureImageEntry& entry) {
        std::vector<int> graphs{entry.whole};
        graphs.insert(graphs.end(), entry.cells.begin(), entry.cells.end());
        return graphs;
    }

    // True when each handle's liveness equals live; an empty list also gives true.
    static bool AllLive(const std::vector<int>& graphs, bool live) {
        for (const int graph : graphs) {
            if ((layer::IsGraphHandleLive(graph) != 0) != live)
                return false;
        }
        return true;
    }
};

TEST_F(PictureImageCacheTest, APictureTakesTheCellsAndSizesOfItsEntry) {
    WriteImage("Picture\\sheet.png", 100, 50, 0xFF0000);
    game::Picture picture;
    picture.Width = 7;
    picture.Height = 9;
    // A 3 by 2 split of a 100x50 image gives six cells.
    ASSERT_TRUE(PictureControl(picture, "Picture\\sheet.png", 3, 2));
    ASSERT_EQ(ThePictureImageCache.entries.size(), 1u);
    const PictureImageEntry& entry = ThePictureImageCache.entries[0];
    EXPECT_EQ(entry.cells.size(), 6u);
    // 100 / 3 and 50 / 2: the rightmost pixel column is in no cell.
    EXPECT_EQ(picture.Width, 33);
    EXPECT_EQ(picture.Height, 25);
    // The size the picture had before the call moves into the previous fields.
    EXPECT_EQ(picture.PreviousWidth, 7);
    EXPECT_EQ(picture.PreviousHeight, 9);
    EXPECT_EQ(picture.SplitX, 3);
    EXPECT_EQ(picture.ImageHandle, entry.whole);
    EXPECT_EQ(picture.Cells, entry.cells);
    int width = 0;
    int height = 0;
    // The last cell is as large as the first.
    layer::GetGraphExtent(entry.cells[5], &width, &height);
    EXPECT_EQ(width, 33);
    EXPECT_EQ(height, 25);
    EXPECT_TRUE(reports_.errors().empty());
}

TEST_F(PictureImageCacheTest, TwoPicturesShareAnEntryAndTheLastOneReleasesIt) {
    WriteImage("a.png", 8, 8, 0x00FF00);
    Showing(1, "a.png");
    Showing(2, "a.png");
    // Taken once both are in the list: adding the second may move the first.
    game::Picture& first = ThePictureList.Pictures[0];
    game::Picture& second = ThePictureList.Pictures[1];
    ASSERT_TRUE(PictureControl(first, "a.png", 1, 1));
    ASSERT_TRUE(PictureControl(second, "a.png", 1, 1));
    ASSERT_EQ(ThePictureImageCache.entries.size(), 1u);
    const std::vector<int> graphs = GraphsOf(ThePictureImageCache.entries[0]);
    // With the flag off, picture 1 is not counted, but picture 2 still shows the file, so the
    // entry stays.
    ReleasePictureImage("a.png", false, 1);
    EXPECT_EQ(ThePictureImageCache.entries.size(), 1u);
    ThePictureList.Pictures.pop_back();
    // game::Picture 1 is left out of its own test unless it counts itself.
    ReleasePictureImage("a.png", true, 1);
    EXPECT_EQ(ThePictureImageCache.entries.size(), 1u);
    // Now only the excluded picture shows the file, so the entry goes and every graph it held is
    // no longer live.
    ReleasePictureImage("a.png", false, 1);
    EXPECT_TRUE(ThePictureImageCache.entries.empty());
    EXPECT_TRUE(AllLive(graphs, false));
}

// Each file and split gets its own entry with its own whole graph, even for the same file. One
// release of a.png removes both of its entries.
TEST_F(PictureImageCacheTest, OneReleaseRemovesEverySplitOfTheFile) {
    WriteImage("a.png", 8, 8, 0x00FF00);
    WriteImage("b.png", 8, 8, 0x0000FF);
    game::Picture picture;
    ASSERT_TRUE(PictureControl(picture, "a.png", 2, 1));
    ASSERT_TRUE(PictureControl(picture, "b.png", 1, 1));
    ASSERT_TRUE(PictureControl(picture, "a.png", 1, 2));
    ASSERT_EQ(ThePictureImageCache.entries.size(), 3u);
    EXPECT_NE(ThePictureImageCache.entries[0].whole, ThePictureImageCache.entries[2].whole);
    ReleasePictureImage("a.png", false, 0);
    ASSERT_EQ(ThePictureImageCache.entries.size(), 1u);
    EXPECT_EQ(ThePictureImageCache.entries[0].name, "b.png");
    // An empty name matches no entry.
    ReleasePictureImage("", true, 0);
    EXPECT_EQ(ThePictureImageCache.entries.size(), 1u);
}

TEST_F(PictureImageCacheTest, ASplitLargerThanTheImageIsReportedAndUsedWhole) {
    WriteImage("small.png", 4, 4, 0xFFFFFF);
    // TheProcessingPoint feeds the second line of the error.
    TheProcessingPoint = {3, 5, 12};
    game::Picture picture;
    // Five columns of a 4-pixel-wide image would be under a pixel each. The error is reported, and
    // the picture falls back to one cell at the full width of 4.
    ASSERT_TRUE(PictureControl(picture, "small.png", 5, 1));
    ASSERT_EQ(reports_.errors().size(), 1u);
    EXPECT_EQ(reports_.errors()[0].line1,
              test::Sjis(u8"分割数が画像サイズより大きすぎます！ 横5分割 縦1分割  サイズX=4 Y=4"));
    EXPECT_EQ(reports_.errors()[0].line2, GetProcessingPointText());
    EXPECT_EQ(reports_.errors()[0].line3, "");
    EXPECT_EQ(picture.SplitX, 1);
    EXPECT_EQ(picture.Cells.size(), 1u);
    EXPECT_EQ(picture.Width, 4);
    // The entry keeps the split it was asked for.
    EXPECT_EQ(ThePictureImageCache.entries[0].splitX, 5);
}

TEST_F(PictureImageCacheTest, AMissingFileIsShownAndLeavesThePictureAlone) {
    TheProcessingPoint = {1, 2, 3};
    game::Picture picture;
    // The old handle must survive the failed load.
    picture.ImageHandle = 77;
    EXPECT_FALSE(PictureControl(picture, "Picture\\none.png", 1, 1));
    EXPECT_EQ(picture.ImageHandle, 77);
    EXPECT_TRUE(ThePictureImageCache.entries.empty());
    ASSERT_EQ(reports_.boxes().size(), 1u);
    EXPECT_EQ(reports_.boxes()[0].text,
              test::Sjis(u8"■PictureControl error:ファイル Data\\Picture\\none.png が見つかりません"
                         u8"\r\n") +
                  GetProcessingPointText());
    EXPECT_EQ(reports_.boxes()[0].caption, test::Sjis(u8"ファイル読み込みエラー"));
    EXPECT_EQ(reports_.boxes()[0].buttons, MessageBoxButtons::kOkCancel);
    // Names that stand for no file fail without a word.
    EXPECT_FALSE(PictureControl(picture, "", 1, 1));
    EXPECT_FALSE(PictureControl(picture, "<<ERROR>>", 1, 1));
    // Still one box, because the two silent failures added none.
    EXPECT_EQ(reports_.boxes().size(), 1u);
}

TEST_F(PictureImageCacheTest, AFileThatDoesNotDecodeHasNoSizeAndNoCells) {
    // These bytes do not decode as an image.
    folder_.Write("Data/bad.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13});
    game::Picture picture;
    picture.Width = 20;
    testing::internal::CaptureStderr();
    // The load still returns true. The cause goes to stderr, not to the reports, and the picture
    // is left with handle -1, no cells and a size of 0 by 0.
    ASSERT_TRUE(PictureControl(picture, "bad.png", 2, 2));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Data\\bad.png: a damaged or unsupported PNG image\n");
    EXPECT_EQ(picture.ImageHandle, -1);
    EXPECT_TRUE(picture.Cells.empty());
    EXPECT_EQ(picture.Width, 0);
    EXPECT_EQ(picture.Height, 0);
    EXPECT_TRUE(reports_.errors().empty());
}

TEST_F(PictureImageCacheTest, OnlyAnEmptiedListWithTheFlagReleasesTheCache) {
    WriteImage("a.png", 8, 8, 0x00FF00);
    game::Picture& picture = Showing(1, "a.png");
    ASSERT_TRUE(PictureControl(picture, "a.png", 2, 2));
    const std::vector<int> graphs = GraphsOf(ThePictureImageCache.entries[0]);
    // Replacing the list without the flag leaves the cache and its graphs as they were.
    ThePictureList = PictureList(false);
    EXPECT_EQ(ThePictureImageCache.entries.size(), 1u);
    EXPECT_TRUE(AllLive(graphs, true));
    // Clearing with the flag empties the cache and frees every graph of the entry.
    ThePictureList.ClearPictureList(true);
    EXPECT_TRUE(ThePictureImageCache.entries.empty());
    EXPECT_TRUE(AllLive(graphs, false));
}

}  // namespace
}  // namespace game
