#include "platform/system/instance_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(InstanceLock, SecondHolderFailsUntilRelease) {
    platform::InstanceLock first;
    platform::InstanceLock second;
    ASSERT_TRUE(first.Acquire("GameWindowClass"));
    EXPECT_TRUE(first.held());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.Acquire("GameWindowClass"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "qvarn: another copy of this game is running; this one ends\n");
    EXPECT_FALSE(second.held());
    first.Release();
    EXPECT_TRUE(second.Acquire("GameWindowClass"));
}

TEST(InstanceLock, DifferentNamesDoNotMeet) {
    platform::InstanceLock first;
    platform::InstanceLock second;
    ASSERT_TRUE(first.Acquire(test::Sjis(u8"ゲーム")));
    EXPECT_TRUE(second.Acquire("OtherClass"));
}

TEST(InstanceLock, DestructionAndMoveKeepOneHolder) {
    platform::InstanceLock other;
    {
        platform::InstanceLock first;
        ASSERT_TRUE(first.Acquire("MovedClass"));
        platform::InstanceLock moved = std::move(first);
        EXPECT_FALSE(first.held());
        EXPECT_FALSE(other.Acquire("MovedClass"));
    }
    EXPECT_TRUE(other.Acquire("MovedClass"));
}

TEST(InstanceLock, WithoutRuntimeFolderUsesTemporaryFolder) {
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    unsetenv("XDG_RUNTIME_DIR");
    platform::InstanceLock first;
    platform::InstanceLock second;
    EXPECT_TRUE(first.Acquire("TempClass"));
    EXPECT_FALSE(second.Acquire("TempClass"));
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// A runtime folder left from another login or after su: the lock goes to the temporary
// folder as without one, and still keeps a second holder out.
TEST(InstanceLock, AnUnusableRuntimeFolderIsPassedOver) {
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    const test::TempTree tree;
    const std::filesystem::path file = tree.write("plain-file", "not a folder");
    for (const std::filesystem::path& unusable : {tree.path("missing/runtime"), file}) {
        setenv("XDG_RUNTIME_DIR", unusable.c_str(), 1);
        platform::InstanceLock first;
        platform::InstanceLock second;
        EXPECT_TRUE(first.Acquire("UnusableRuntimeClass")) << unusable;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(second.Acquire("UnusableRuntimeClass")) << unusable;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "qvarn: another copy of this game is running; this one ends\n");
    }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace
