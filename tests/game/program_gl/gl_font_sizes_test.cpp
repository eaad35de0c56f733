// A string picture of more font sizes than the font cache keeps, on the OpenGL route: the cache
// empties while glyphs of the fonts it frees still wait in the 3D device's batch, and every
// frame is drawn as the software route draws it.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/program/font_sizes_steps.h"

namespace game {
namespace {

using GlFontSizes = OnGlRoute<FontSizes>;

// The picture's five lines of text.
const std::vector<test::PictureArea> kText{{0, 0, 416, 188}};

TEST_P(GlFontSizes, EveryFrameMatchesTheSoftwareGolden) {
    const test::RgbaImage first = FirstFrame();
    std::vector<test::RouteRule> rules{test::RouteRule{}};
    for (const test::RouteRule& text : test::TextAreaRules(kText))
        rules.push_back(text);
    EXPECT_TRUE(test::MatchesGoldenOnOtherRoute(first, Golden(), rules));
    EXPECT_TRUE(test::TextAreasMatchGoldens(first, Golden(), kText));
    for (int frame = 0; frame < 3; ++frame) {
        Run(1);
        EXPECT_TRUE(Frame().pixels == first.pixels) << "frame " << frame + 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlFontSizes, testing::Values(36, 37), SizesName);

}  // namespace
}  // namespace game
