// Draw calls on the software back screen: pictures of every call under every blend mode, a few
// pixels worked out by hand, and the edge cases of the calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "layer/graphics/drawing/draw_calls.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "tests/layer/graphics/draw_call_scenes.h"
#include "tests/layer/graphics/software_screen_fixture.h"

namespace {

using test::SoftwareScreens;

using test::Ramp;

// Each test starts on the software back screen with a 32 x 24 ramp graph made and the backdrop
// drawn.
class SoftwareDrawCalls : public SoftwareScreens {
  protected:
    // Graphs made under mode word 1 are blend pictures.
    static int BlendGraph(int width, int height) { return test::BlendRampGraph(width, height, 0); }

    // The base SetUp comes first because making the graph and drawing the backdrop need started
    // graphics. A failed assert here makes gtest skip the test body.
    void SetUp() override {
        SoftwareScreens::SetUp();
        ramp_ = Graph(32, 24, Ramp);
        ASSERT_GE(ramp_, 0);
        test::DrawBackdrop();
    }

    // Stays -1 until SetUp makes the graph.
    int ramp_ = -1;
};

TEST_F(SoftwareDrawCalls, EveryCallUnderEveryBlendMode) {
    test::DrawEveryCallUnderEveryBlendMode(ramp_);
    // Only the top-left 560 x 470 of the back screen is compared with the golden.
    EXPECT_TRUE(test::MatchesGolden(Picture(layer::direct_draw.back_image, 560, 470),
                                    "layer/graphics/draw_calls_blend_modes"));
}

TEST_F(SoftwareDrawCalls, BrightColourBlendImageAndReversedCorners) {
    const int blend = BlendGraph(32, 24);
    ASSERT_GE(blend, 0);
    test::DrawShapes(ramp_, blend);
    EXPECT_TRUE(test::MatchesGolden(Picture(layer::direct_draw.back_image, 380, 90),
                                    "layer/graphics/draw_calls_shapes"));
}

TEST_F(SoftwareDrawCalls, PixelsWorkedOutByHand) {
    // The black box gives a known backdrop for the hand-worked values.
    layer::PutBox(0, 0, 100, 100, layer::RgbToPixel(0, 0, 0), 1);
    const int white = Graph(4, 4, [](int, int) { return 0xFFFFFFu; });
    layer::SetBlendMode(1, 128);
    layer::PutGraph(10, 10, white, 0);
    // White at parameter 128 over black gives 0x7F, which matches 255 × 128 / 256 rounded down
    // rather than 255 × 128 / 255.
    EXPECT_EQ(BackPixel(10, 10), 0x7F7F7Fu);
    layer::SetBlendMode(0, 0);
    layer::PutGraph(20, 20, ramp_, 0);
    // Mode 0 copies the graph, so the offset (9, 2) on screen holds Ramp(9, 2).
    EXPECT_EQ(BackPixel(20 + 9, 20 + 2), Ramp(9, 2));
    // The transparent corner keeps the backdrop.
    layer::PutGraph(60, 20, ramp_, 1);
    EXPECT_EQ(BackPixel(61, 21), 0u);
    // Pixel (8, 1) of the ramp is not transparent and is drawn over the backdrop.
    EXPECT_EQ(BackPixel(68, 21), Ramp(8, 1));
    // Mirrored: source column 0 lands in the rightmost column.
    layer::PutGraphMirrored(20, 50, ramp_, 0);
    // Column 31 is the last of the 32-wide graph.
    EXPECT_EQ(BackPixel(20 + 31, 50 + 9), Ramp(0, 9));
}

// Whole, the draw walks the graph's run table; in part, its rows of runs.
TEST_F(SoftwareDrawCalls, MultiplyingDrawsFullyTransparentTexelsToo) {
    const int graph = test::HalfTransparentBlackGraph(16, 8, 0);
    ASSERT_GE(graph, 0);
    test::DrawMultipliedHalfTransparentBlack(graph);
    // Only the 16 x 12 top-left area is compared, against its own golden.
    EXPECT_TRUE(test::MatchesGolden(Picture(layer::direct_draw.back_image, 16, 12),
                                    "layer/graphics/multiplied_half_transparent_black"));
}

// Without the fill flag only the edges of 10..20 are drawn. Mode 2 at 100 with grey 100 over black
// gives 39. A corner drawn twice would show brighter than every other edge pixel.
TEST_F(SoftwareDrawCalls, OutlineCoversItsEdgesOnce) {
    layer::PutBox(0, 0, 40, 40, layer::RgbToPixel(0, 0, 0), 1);
    layer::SetBlendMode(2, 100);
    layer::PutBox(10, 10, 20, 20, layer::RgbToPixel(100, 100, 100), 0);
    for (int i = 10; i < 20; ++i) {
        for (const auto& [x, y] :
             {std::pair{i, 10}, std::pair{i, 19}, std::pair{10, i}, std::pair{19, i}}) {
            // The mask drops any top byte RgbToPixel fills, as BackPixel is compared as
            // 0x00RRGGBB.
            EXPECT_EQ(BackPixel(x, y), layer::RgbToPixel(39, 39, 39) & 0xFFFFFFu) << x << ", " << y;
        }
    }
    // Right and bottom are exclusive, so column 20 stays black, as does the untouched inside.
    EXPECT_EQ(BackPixel(20, 10), 0u);
    EXPECT_EQ(BackPixel(15, 15), 0u);
}

// Both corner orders must give the same pixels over the same cleared 64 x 64 area.
TEST_F(SoftwareDrawCalls, ReversedBoxCornersFillTheSamePixels) {
    layer::PutBox(0, 0, 64, 64, 0, 1);
    layer::PutBox(40, 30, 10, 5, layer::RgbToPixel(255, 0, 0), 1);
    const test::RgbaImage reversed = Picture(layer::direct_draw.back_image, 64, 64);
    layer::PutBox(0, 0, 64, 64, 0, 1);
    layer::PutBox(10, 5, 40, 30, layer::RgbToPixel(255, 0, 0), 1);
    EXPECT_EQ(Picture(layer::direct_draw.back_image, 64, 64).pixels, reversed.pixels);
}

TEST_F(SoftwareDrawCalls, EmptyAreaDrawsNothingWhateverTheHandle) {
    // A zero-width area makes each draw give 0 before the handle is looked at. Handle 12345 is
    // refused only once the area is whole again.
    layer::SetDrawClipRect(5, 5, 5, 50);
    EXPECT_EQ(layer::PutGraph(0, 0, 12345, 0), 0);
    EXPECT_EQ(layer::PutGraphStretched(0, 0, 9, 9, 12345, 0), 0);
    EXPECT_EQ(layer::PutBox(0, 0, 9, 9, 0, 1), 0);
    layer::SetDrawClipRect(0, 0, 640, 480);
    EXPECT_EQ(layer::PutGraph(0, 0, 12345, 0), -1);
    EXPECT_EQ(layer::PutGraphRotated(0, 0, 1.0, 0.0, 12345, 0, 0), -1);
}

TEST_F(SoftwareDrawCalls, PartWithBadHandleKeepsTheArea) {
    layer::SetDrawClipRect(3, 4, 300, 200);
    // Both part draws fail on the bad handle, with and without the last flag, and leave the area
    // set before them.
    EXPECT_EQ(layer::PutGraphPart(10, 10, 2, 2, 8, 8, 12345, 0, 1), -1);
    EXPECT_EQ(layer::PutGraphPart(10, 10, 2, 2, 8, 8, 12345, 0, 0), -1);
    const layer::Rect area = layer::draw_settings.draw_area;
    EXPECT_EQ(area.left, 3);
    EXPECT_EQ(area.top, 4);
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.bottom, 200);
}

TEST_F(SoftwareDrawCalls, PartDrawsOnlyThePart) {
    layer::PutBox(0, 0, 100, 100, 0, 1);
    // The arguments are the screen position, the source corner (10, 6) and the size 5 x 4. Screen
    // (44, 43) is the part's last pixel, source (14, 9).
    layer::PutGraphPart(40, 40, 10, 6, 5, 4, ramp_, 0, 0);
    EXPECT_EQ(BackPixel(40, 40), Ramp(10, 6));
    EXPECT_EQ(BackPixel(44, 43), Ramp(14, 9));
    EXPECT_EQ(BackPixel(45, 43), 0u);
    EXPECT_EQ(BackPixel(39, 40), 0u);
    // With the last flag set the part is mirrored: source column 10 lands at x 64 and column 14 at
    // x 60.
    layer::PutGraphPart(60, 40, 10, 6, 5, 4, ramp_, 0, 1);
    EXPECT_EQ(BackPixel(64, 40), Ramp(10, 6));
    EXPECT_EQ(BackPixel(60, 40), Ramp(14, 6));
}

TEST_F(SoftwareDrawCalls, SmallBlendImageRefusesTheDraw) {
    const int blend = BlendGraph(8, 8);
    // An 8 x 8 blend image is smaller than the 32 x 24 graph drawn, so the draw is refused.
    // Passing -1 then clears the blend image.
    layer::SetBlendImage(blend, 128, 64);
    EXPECT_EQ(layer::PutGraph(0, 0, ramp_, 0), -1);
    layer::SetBlendImage(-1, 0, 0);
}

TEST_F(SoftwareDrawCalls, DoubleDeleteIsHarmless) {
    // The graph's first tile surface is deleted directly. The notice is set to 1, and a second
    // delete of the same surface still gives 0.
    const int surface = layer::GetGraphRecord(ramp_)->Tiles[0];
    int notice = 0;
    layer::SetSurface2DDeleteNotice(surface, &notice);
    EXPECT_EQ(layer::DeleteSurface2D(surface), 0);
    EXPECT_EQ(notice, 1);
    EXPECT_EQ(layer::DeleteSurface2D(surface), 0);
}

TEST_F(SoftwareDrawCalls, EraseFillsTheTargetWithTheBackground) {
    // core_settings is not reset by StopGraphics, so the background is put back to 0 at the end.
    layer::core_settings.background_red = 10;
    layer::core_settings.background_green = 20;
    layer::core_settings.background_blue = 30;
    layer::PutGraph(0, 0, ramp_, 0);
    EXPECT_EQ(layer::EraseDrawTarget(), 0);
    // Background 10, 20, 30 is 0x0A141E, and it reaches the last pixel (639, 479) too.
    EXPECT_EQ(BackPixel(20, 20), 0x0A141Eu);
    EXPECT_EQ(BackPixel(639, 479), 0x0A141Eu);
    layer::core_settings.background_red = 0;
    layer::core_settings.background_green = 0;
    layer::core_settings.background_blue = 0;
}

TEST_F(SoftwareDrawCalls, CaptureMustMatchTheGraphSize) {
    const int graph = layer::NewGraph(32, 24, 1);
    layer::PutGraph(100, 50, ramp_, 0);
    // Right 133 makes the rectangle 33 wide against a 32-wide graph, so it is refused. 132 and 74
    // give exactly 32 x 24.
    EXPECT_EQ(layer::CopyScreenToGraph(100, 50, 133, 74, graph, 0), -1);
    EXPECT_EQ(layer::CopyScreenToGraph(100, 50, 132, 74, graph, 0), 0);
    // The screen is cleared before the captured graph is drawn, so the checked pixels can only
    // come from the capture.
    layer::PutBox(0, 0, 200, 200, 0, 1);
    layer::PutGraph(0, 0, graph, 0);
    EXPECT_EQ(BackPixel(17, 9), Ramp(17, 9));
    EXPECT_EQ(BackPixel(31, 23), Ramp(31, 23));
}

// The scenes on a 16-bit software screen (goldens of their own), and through the display
// surfaces' 2D route without a 3D device on 32 and 16 bits (the software route's goldens,
// pixel for pixel).
struct ScreenCase {
    // Screen depth, and whether the scenes go through display surfaces instead of the software
    // screen.
    const char* name;
    int bits;
    bool display_surfaces;
};

// One 16-bit software screen and the display-surface route at 32 and 16 bits.
constexpr ScreenCase kOtherScreens[] = {
    {"Software16", 16, false}, {"DisplaySurfaces32", 32, true}, {"DisplaySurfaces16", 16, true}};

using SceneOnScreen = std::tuple<test::DrawCallScene, ScreenCase>;

class DrawCallScenesOnOtherScreens : public SoftwareScreens,
                                     public testing::WithParamInterface<SceneOnScreen> {
  protected:
    // The display route forces R5G6B5 on 16 bits and the display's own format otherwise. The
    // body's assert checks the resulting depth. The software route sets bits_ before the base
    // SetUp so that the screen is started at this depth.
    void SetUp() override {
        const ScreenCase& screen = std::get<1>(GetParam());
        if (screen.display_surfaces) {
            test::StartDisplayScreens(screen.bits == 16 ? platform::ForcedDisplayFormat::kR5G6B5
                                                        : platform::ForcedDisplayFormat::kNone,
                                      1);
        } else {
            bits_ = screen.bits;
            SoftwareScreens::SetUp();
        }
    }
};

// On a 16-bit screen a translucent draw with the transparency flag reads the software graph's
// run table, whose colour-and-alpha pixels round the blended channel a step above the display
// surface's plain pixels: the first draw of the translucent row.
test::RouteRule TranslucentRunsOnSixteenBits() {
    // The rule covers the 32 x 24 graph drawn at (8, 74). One 5-bit step widens to about 8.2 of
    // the 255 levels, so a tolerance of 9 covers it.
    test::RouteRule rule;
    rule.left = 8;
    rule.top = 8 + 66;
    rule.right = 40;
    rule.bottom = rule.top + 24;
    rule.tolerance = 9;
    rule.edge_share = 0;
    rule.why = "translucent run-table pixels against plain ones, one step of a 5-bit channel";
    return rule;
}

// The ramp and blend graphs are made after SetUp, on whichever screen it started.
TEST_P(DrawCallScenesOnOtherScreens, MatchTheirGoldens) {
    const auto& [scene, screen] = GetParam();
    ASSERT_EQ(layer::direct_draw.screen_bits, screen.bits);
    const int ramp = Graph(32, 24, Ramp);
    const int blend = test::BlendRampGraph(32, 24, 0);
    ASSERT_GE(ramp, 0);
    ASSERT_GE(blend, 0);
    test::DrawBackdrop();
    scene.draw(ramp, blend);
    const test::RgbaImage picture = test::BackScreenPicture(scene.width, scene.height);
    const std::string golden = test::SceneGolden(scene, screen.bits);
    // The software screen must match its own golden exactly.
    if (!screen.display_surfaces) {
        EXPECT_TRUE(test::MatchesGolden(picture, golden));
        return;
    }
    // The display route is held to the software golden by rules. The first rule keeps its default
    // area with zero tolerance, and 16 bits adds the translucent row's rule.
    std::vector<test::RouteRule> rules(1);
    rules[0].tolerance = 0;
    rules[0].edge_share = 0;
    if (screen.bits == 16) {
        rules.push_back(TranslucentRunsOnSixteenBits());
    }
    EXPECT_TRUE(test::MatchesGoldenOnOtherRoute(picture, golden, rules));
}

// Every scene runs on every screen in kOtherScreens.
INSTANTIATE_TEST_SUITE_P(Scenes, DrawCallScenesOnOtherScreens,
                         testing::Combine(testing::ValuesIn(test::kDrawCallScenes),
                                          testing::ValuesIn(kOtherScreens)),
                         [](const testing::TestParamInfo<SceneOnScreen>& info) {
                             // Scene name plus screen name gives each combination a unique test
                             // name.
                             return std::string(std::get<0>(info.param).name) +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
