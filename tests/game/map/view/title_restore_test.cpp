// The demo's title on the software route, the game's own graph-restore handler installed as the
// program's start installs it: after a rebuild of the display the title comes back exactly as
// it was, in a first start of the game and in a second one in the same process; a rebuild
// before the title has shown anything leaves it to show as it would.
#include <gtest/gtest.h>

#include "layer/graphics/screen/graphics_services.h"
#include "tests/game/map/title_restore_steps.h"

namespace game {
namespace {

class SoftwareTitleRestore : public TitleRestore {
  protected:
    void RebuildUnderTheTitle() {
        ASSERT_NO_FATAL_FAILURE(ShowTheTitle(kSoftwareTolerance));
        const test::RgbaImage before = ShownFrame();
        ASSERT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
        EXPECT_TRUE(ComesBackTo(before, kSoftwareTolerance));
    }
};

TEST_F(SoftwareTitleRestore, TheTitleComesBackAfterARebuild) {
    RebuildUnderTheTitle();
}

TEST_F(SoftwareTitleRestore, TheTitleComesBackAfterARebuildInASecondStart) {
    ASSERT_NO_FATAL_FAILURE(RebuildUnderTheTitle());
    ASSERT_NO_FATAL_FAILURE(StartAgain());
    RebuildUnderTheTitle();
}

TEST_F(SoftwareTitleRestore, ARebuildBeforeTheTitleLeavesItToShow) {
    ASSERT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
    ShowTheTitle(kSoftwareTolerance);
}

}  // namespace
}  // namespace game
