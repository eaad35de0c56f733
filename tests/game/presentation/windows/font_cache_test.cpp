// The font cache and the font set-up on the fake layer.
#include <gtest/gtest.h>

#include <string>

#include "game/core/settings/game_info.h"
#include "game/presentation/windows/text_resources.h"
#include "tests/game/presentation/text_fixture.h"
#include "tests/support/sjis.h"

namespace {

using test::LayerLog;

// Binds resources_ to the global game::TheTextResources instead of a fresh object, so the tests
// read the same cache that GetCachedFont and SetupFonts fill.
class FontCacheTest : public test::TextTest {
  protected:
    game::TextResources& resources_ = game::TheTextResources;
};

TEST_F(FontCacheTest, TheCacheEmptiesItselfOnceMoreThanThirtyFiveFontsWereMade) {
    // Sizes 10 through 45 are 36 distinct requests; each makes a font and none of them triggers a
    // reset.
    for (int size = 10; size < 46; ++size)
        game::GetCachedFont(resources_, 0, size, 5, 0);
    EXPECT_EQ(resources_.CreatedFontCount, 36);
    EXPECT_EQ(LayerLog().resets, 0);
    // The next request, even for a cached size, empties the cache and every layer font first.
    game::GetCachedFont(resources_, 0, 10, 5, 0);
    EXPECT_EQ(LayerLog().resets, 1);
    EXPECT_EQ(resources_.CreatedFontCount, 1);
    // The new size-10 font is handle 37, so the fake layer's handle numbering keeps counting
    // across the reset; size 11 reads 0 because it was dropped with the rest.
    EXPECT_EQ(game::CachedFontHandle(resources_, 0, 10, 0), 37);
    EXPECT_EQ(game::CachedFontHandle(resources_, 0, 11, 0), 0);
    game::GetCachedFont(resources_, 0, 10, 5, 0);
    // The log's 37 entries show the repeated size-10 request was served from the cache, and the
    // reset count staying at 1 shows the cache was not emptied again.
    EXPECT_EQ(LayerLog().fonts.size(), 37u);
    EXPECT_EQ(LayerLog().resets, 1);
}

struct TypeCase {
    int flag;
    int plain;
    int outlined;
    int sizeFactor;
};

TEST_F(FontCacheTest, TheFontTypeSettingChoosesTypesAndSizeFactor) {
    // Flag 0 gives types 2 and 3; flags 1 and 2 both give 0 and 1, with 2 doubling the size factor
    // to 200; the value 7 gives the same result as 1.
    const TypeCase cases[] = {{0, 2, 3, 100}, {1, 0, 1, 100}, {2, 0, 1, 200}, {7, 0, 1, 100}};
    for (const TypeCase& c : cases) {
        game::TheGameInfo.gameFlags[14] = static_cast<std::int8_t>(c.flag);
        game::SetupFonts(resources_);
        EXPECT_EQ(resources_.FontTypes[0], c.plain) << c.flag;
        EXPECT_EQ(resources_.FontTypes[1], c.outlined) << c.flag;
        EXPECT_EQ(resources_.SizeFactor, c.sizeFactor) << c.flag;
    }
}

TEST_F(FontCacheTest, FacesFallBackWhenEmptyAndInstalledFacesTakeTheDefaultCharset) {
    const std::string fallback = test::Sjis(u8"ＭＳ ゴシック");
    game::TheGameInfo.gameStrings[3] = "Installed";
    game::TheGameInfo.gameStrings[4] = "Elsewhere";
    game::TheGameInfo.gameStrings[5] = "";
    // Only "Installed" is reported as installed, so face 0 takes charset -1 and face 1
    // ("Elsewhere") keeps 0.
    LayerLog().installed = {"Other", "Installed"};
    game::SetupFonts(resources_);
    EXPECT_EQ(resources_.FontFaces[2], fallback);
    EXPECT_EQ(resources_.FaceCharsets[0], -1);
    EXPECT_EQ(resources_.FaceCharsets[1], 0);
    game::GetCachedFont(resources_, 1, 20, 5, 1);
    ASSERT_EQ(LayerLog().fonts.size(), 1u);
    EXPECT_EQ(LayerLog().fonts[0].face, "Elsewhere");
    EXPECT_EQ(LayerLog().fonts[0].charset, 0);
    EXPECT_EQ(LayerLog().fonts[0].type, 3);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(FontCacheTest, AFaceThatCannotBeMadeIsReportedOnceAndReplaced) {
    const std::string fallback = test::Sjis(u8"ＭＳ ゴシック");
    game::TheGameInfo.gameStrings[3] = "Broken";
    game::SetupFonts(resources_);
    // This is set after SetupFonts, so only font creation fails, and the fallback fails as well as
    // the broken face.
    LayerLog().failingFaces = {"Broken", fallback};
    game::GetCachedFont(resources_, 0, 20, 5, 0);
    game::GetCachedFont(resources_, 0, 21, 5, 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].line1, "Broken");
    EXPECT_EQ(Errors()[0].line2, "The font was not generable.");
    EXPECT_EQ(resources_.FontFaces[0], fallback);
    // The failure stays in the cache: the size is not tried again.
    EXPECT_EQ(game::CachedFontHandle(resources_, 0, 20, 0), -1);
    // There are four layer attempts over sizes 20 and 21, the second made with charset -1, while
    // CreatedFontCount is 2, one per size, failures included.
    EXPECT_EQ(LayerLog().fonts.size(), 4u);
    EXPECT_EQ(LayerLog().fonts[1].charset, -1);
    EXPECT_EQ(resources_.CreatedFontCount, 2);
}

}  // namespace
