// The candidate window scenes drawn on the OpenGL route and compared with the software route's
// goldens: boxes and plain (not anti-aliased) text within the routes' default tolerance of 2 a
// channel, a shape edge a pixel apart on at most 0.5 % of the picture.
#include <gtest/gtest.h>

#include "layer/core/window/window_state.h"
#include "tests/fakes/fake_glyph_source.h"
#include "tests/layer/graphics_gl/gl_fixture.h"
#include "tests/layer/run/text_input/candidate_window_scenes.h"
#include "tests/support/case_name.h"

namespace {

class GlCandidateWindow : public test::GlScreens,
                          public testing::WithParamInterface<test::CandidateScene> {
  protected:
    void SetUp() override {
        platform::UseGlyphSource(nullptr);
        // A fresh window state, whatever the layer's cases before left of theirs: the state a
        // layer shut down leaves draws no scene.
        layer::window_state = {};
        layer::window_state.window_mode = 1;
        GlScreens::SetUp();
        test::StartCandidateScreen();
    }
    void TearDown() override {
        test::EndCandidateScreen();
        GlScreens::TearDown();
    }
};

TEST_P(GlCandidateWindow, MatchesTheSoftwareGolden) {
    test::DrawCandidateScene(GetParam());
    const test::RgbaImage shown =
        Shown(test::kCandidatePictureWidth, test::kCandidatePictureHeight);
    EXPECT_TRUE(test::MatchesGoldenOnOtherRoute(
        shown, "layer/run/text_input/candidates_" + test::CaseName(GetParam().label),
        {test::RouteRule{}}));
}

INSTANTIATE_TEST_SUITE_P(Scenes, GlCandidateWindow, testing::ValuesIn(test::kCandidateScenes),
                         [](const testing::TestParamInfo<test::CandidateScene>& info) {
                             return test::CaseName(info.param.label);
                         });

}  // namespace
