#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "platform/files/file_hooks.h"
#include "platform/files/file_system.h"
#include "tests/support/failing_write_steps.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace {

class BackgroundWritesTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCurrentFolder(tree.root().string())); }
    void TearDown() override {
        layer::TakeBackgroundWriteFailures(1);
        platform::SetFlushDelayMilliseconds(0);
        platform::FailNextOpens(0);
        platform::FailNextWrites(0);
        platform::FailNextFlushes(0);
        platform::FailNextRenames(0);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.root()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    static int HandOver(const char* path, const std::string& bytes) {
        return layer::WriteWholeFileInBackground(path, bytes.data(), int(bytes.size()));
    }

    test::TempTree tree;
};

// On a slow disk the writes handed over are still waiting when the later ones come: each file
// ends with its last, and a whole-file write made at the call is never overtaken by one handed
// over before it.
TEST_F(BackgroundWritesTest, EachFileEndsWithItsLastWriteWhateverWayItWasMade) {
    platform::SetFlushDelayMilliseconds(20);
    for (const char* text : {"Start=1", "Start=2", "Start=3"}) {
        ASSERT_EQ(HandOver("Game.ini", text), 0);
        ASSERT_EQ(HandOver("Other.txt", std::string(text) + " other"), 0);
    }
    EXPECT_EQ(layer::WriteWholeFile("Game.ini", "Start=0", 7), 0);
    EXPECT_EQ(layer::TakeBackgroundWriteFailures(1), 0);
    EXPECT_EQ(tree.read("Game.ini"), "Start=0");
    EXPECT_EQ(tree.read("Other.txt"), "Start=3 other");

    ASSERT_EQ(HandOver("Game.ini", "Start=4"), 0);
    EXPECT_EQ(layer::TakeBackgroundWriteFailures(1), 0);
    EXPECT_EQ(tree.read("Game.ini"), "Start=4");
}

// A step that fails in the background leaves the old file and nothing beside it, and is
// counted once; the next write lands.
TEST_F(BackgroundWritesTest, AFailedStepIsCountedOnceAndLeavesTheOldFile) {
    tree.write("Game.ini", "old");
    for (const test::FailingWriteStep& c : test::kFailingWriteSteps) {
        c.fail(1);
        EXPECT_EQ(HandOver("Game.ini", "new"), 0) << c.step;
        EXPECT_EQ(layer::TakeBackgroundWriteFailures(1), 1) << c.step;
        EXPECT_EQ(layer::TakeBackgroundWriteFailures(1), 0) << c.step;
        EXPECT_EQ(tree.read("Game.ini"), "old") << c.step;
        EXPECT_EQ(Names(), std::vector<std::string>{"Game.ini"}) << c.step;
    }
    EXPECT_EQ(HandOver("Game.ini", "new"), 0);
    EXPECT_EQ(layer::TakeBackgroundWriteFailures(1), 0);
    EXPECT_EQ(tree.read("Game.ini"), "new");
}

// What cannot be placed is not handed over: the call says so at once.
TEST_F(BackgroundWritesTest, AWriteWithNoPlaceIsRefusedAtTheCall) {
    EXPECT_EQ(HandOver("Missing\\Game.ini", "x"), -1);
    EXPECT_EQ(layer::WriteWholeFileInBackground("Game.ini", nullptr, 3), -1);
    EXPECT_EQ(layer::WriteWholeFileInBackground(nullptr, "x", 1), -1);
    tree.write("game/.keep", "");
    std::filesystem::create_symlink("../user.txt", tree.path("game/Game.ini"));
    ASSERT_EQ(layer::ChangeCurrentFolder("game"), 0);
    {
        const test::WriteConfinementScope confined(tree.path("game"));
        EXPECT_EQ(HandOver("Game.ini", "x"), layer::kWriteRefused);
        EXPECT_EQ(confined.refused().size(), 1u);
    }
    EXPECT_EQ(layer::TakeBackgroundWriteFailures(1), 0);
    EXPECT_FALSE(std::filesystem::exists(tree.path("user.txt")));
}

// A program that ends normally while a write is still on its way ends once it has landed.
TEST_F(BackgroundWritesTest, ANormalEndWaitsForTheWritesHandedOver) {
    tree.write("Game.ini", "Start=0");
    EXPECT_EXIT(
        {
            platform::SetFlushDelayMilliseconds(1000);
            HandOver("Game.ini", "Start=1");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(tree.read("Game.ini"), "Start=1");
}

}  // namespace
