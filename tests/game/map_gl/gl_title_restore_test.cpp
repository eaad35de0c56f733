// The demo's title on the OpenGL route, the game's own graph-restore handler installed as the
// program's start installs it: after a rebuild of the display, or a GL context the driver lost,
// the title comes back as it was, in a first start of the game and in a second one in the same
// process.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace game
