// The demo's title on the OpenGL route, the game's own graph-restore handler installed as the
// program's start installs it: after a rebuild of the display, or a GL context the driver lost,
// the title comes back as it was, in a first start of the game and in a second one in the same
// process, and also when the rebuild after a lost context fails once.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "layer/graphics/screen/graphics_services.h"
#include "platform/display/display_hooks.h"
#include "tests/game/map/title_restore_steps.h"

namespace game {
namespace {

class GlTitleRestore : public OnGlRoute<TitleRestore> {
  protected:
    // The title shown, then rebuilt directly and after a context reset.
    void RebuildUnderTheTitle() {
        ASSERT_NO_FATAL_FAILURE(ShowTheTitle(kGlTolerance));
        const test::RgbaImage before = ShownFrame();
        ASSERT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
        EXPECT_TRUE(ComesBackTo(before, kGlTolerance)) << "after a rebuild";
        platform::SimulateGlReset();
        Run(1);
        EXPECT_TRUE(ComesBackTo(before, kGlTolerance)) << "after a context reset";
    }

    // What happens to the display under the title.
    struct Disturbance {
        // The GL context lost before the first frame is drawn: the frame that finds it rebuilds
        // the display once it is shown.
        bool context_reset = false;
        // Tries of that rebuild that cannot make the 3D object again.
        int failed_rebuilds = 0;
        // The frame once shown the display is lost and rebuilt; -1: none.
        int display_lost_after = -1;
    };

    // The frames after the title is up, each as a PNG.
    std::vector<test::RgbaImage> FramesUnderTheTitle(const Disturbance& disturbance) {
        std::vector<test::RgbaImage> frames;
        for (int failure = 0; failure < disturbance.failed_rebuilds; ++failure)
            platform::FailNextDisplayOperation(platform::DisplayOperation::kDirect3D);
        if (disturbance.context_reset)
            platform::SimulateGlReset();
        for (int frame = 0; frame < kFramesCompared; ++frame) {
            Run(1);
            const std::optional<test::RgbaImage> shown = AsPng(ShownFrame(), "frame.png");
            if (!shown)
                return {};
            frames.push_back(*shown);
            if (frame == disturbance.display_lost_after) {
                platform::SimulateDisplayLoss();
                EXPECT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
            }
        }
        return frames;
    }

    // The frames from `first` on are the same.
    static void ExpectSameFrames(const std::vector<test::RgbaImage>& actual,
                                 const std::vector<test::RgbaImage>& expected, int first) {
        ASSERT_EQ(actual.size(), static_cast<std::size_t>(kFramesCompared));
        ASSERT_EQ(expected.size(), actual.size());
        for (int frame = first; frame < kFramesCompared; ++frame)
            EXPECT_EQ(DifferingPixels(actual[frame], expected[frame], 0), 0) << "frame " << frame;
    }

    static constexpr int kFramesCompared = 5;
    // The message's lines: the game's restore handler opens a message that is up again from its
    // start, after any lost display.
    static constexpr test::PictureArea kMessageLines{0, 280, 640, 400};
};

TEST_F(GlTitleRestore, TheTitleComesBackAfterARebuild) {
    RebuildUnderTheTitle();
}

// Nothing of the first start's graphs is kept for the second: its handles, which the restarted
// layer may give to other graphs, would be drawn and freed as the title's.
TEST_F(GlTitleRestore, TheTitleComesBackAfterARebuildInASecondStart) {
    ASSERT_NO_FATAL_FAILURE(RebuildUnderTheTitle());
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    RebuildUnderTheTitle();
}

// Three starts of the game, each up to its title, then run on undisturbed, through a lost
// display and through a context reset. From the first frame drawn after the rebuild on, the
// frames after the reset are those after the lost display; the first is the undisturbed one but
// for the message's lines, which the game types anew.
TEST_F(GlTitleRestore, TheFirstFrameAfterAContextResetIsTheWholePictureAsAfterALostDisplay) {
    ASSERT_NO_FATAL_FAILURE(ShowTheTitle(kGlTolerance));
    const std::vector<test::RgbaImage> undisturbed = FramesUnderTheTitle({});
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    ASSERT_NO_FATAL_FAILURE(ShowTheTitle(kGlTolerance));
    const std::vector<test::RgbaImage> lost = FramesUnderTheTitle({.display_lost_after = 0});
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    ASSERT_NO_FATAL_FAILURE(ShowTheTitle(kGlTolerance));
    const std::vector<test::RgbaImage> reset = FramesUnderTheTitle({.context_reset = true});
    ASSERT_NO_FATAL_FAILURE(ExpectSameFrames(reset, lost, 1));
    for (const test::PictureArea& area : {test::PictureArea{0, 0, 640, kMessageLines.top},
                                          test::PictureArea{0, kMessageLines.bottom, 640, 480}}) {
        EXPECT_EQ(DifferingPixels(test::CropPicture(reset[1], area),
                                  test::CropPicture(undisturbed[1], area), 0),
                  0)
            << "rows " << area.top << " to " << area.bottom;
    }
}

// The first try cannot make the 3D object again; the frame after tries again, and from the
// frame drawn after it on the frames are those after a lost display rebuilt at that frame.
TEST_F(GlTitleRestore, TheTitleIsDrawnAgainWhenTheRebuildAfterAContextResetFailsOnce) {
    ASSERT_NO_FATAL_FAILURE(ShowTheTitle(kGlTolerance));
    const std::vector<test::RgbaImage> lost = FramesUnderTheTitle({.display_lost_after = 1});
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    ASSERT_NO_FATAL_FAILURE(ShowTheTitle(kGlTolerance));
    const std::vector<test::RgbaImage> reset =
        FramesUnderTheTitle({.context_reset = true, .failed_rebuilds = 1});
    ExpectSameFrames(reset, lost, 2);
}

}  // namespace
}  // namespace game
