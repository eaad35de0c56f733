// A string picture of more font sizes than the font cache keeps, on the software route: every
// frame empties the cache within the text and draws the text as the first frame did.
#include <gtest/gtest.h>

#include "tests/game/program/font_sizes_steps.h"

namespace game {
namespace {

TEST_P(FontSizes, EveryFrameDrawsTheTextAsTheFirst) {
    const test::RgbaImage first = FirstFrame();
    EXPECT_TRUE(test::MatchesGolden(first, Golden()));
    for (int frame = 0; frame < 3; ++frame) {
        Run(1);
        EXPECT_TRUE(Frame().pixels == first.pixels) << "frame " << frame + 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FontSizes, testing::Values(36, 37), SizesName);

}  // namespace
}  // namespace game
