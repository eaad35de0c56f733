#include "platform/system/instance_lock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"

namespace {

// The refusal says truthfully what holds the lock, any game of the engine, and names the lock
// file: `lock_start` and a hash of the class name, then ".lock".
void ExpectRefusalNaming(const std::string& errors, const std::string& lock_start) {
    const std::string start =
        "A game made with the same engine is already running (another game, or another copy of "
        "this one), and only one can run at a time; it holds the lock file " +
        lock_start;
    EXPECT_TRUE(errors.starts_with(start)) << errors;
    EXPECT_TRUE(errors.ends_with(".lock. This one ends.\n")) << errors;
    EXPECT_EQ(errors.size(), start.size() + 16 + std::string(".lock. This one ends.\n").size())
        << errors;
}

TEST(InstanceLock, SecondHolderFailsUntilRelease) {
    platform::InstanceLock first;
    platform::InstanceLock second;
    ASSERT_TRUE(first.Acquire("GameWindowClass"));
    EXPECT_TRUE(first.held());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.Acquire("GameWindowClass"));
    ExpectRefusalNaming(testing::internal::GetCapturedStderr(),
                        std::string(std::getenv("XDG_RUNTIME_DIR")) + "/qvarn-instance-");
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
        ExpectRefusalNaming(testing::internal::GetCapturedStderr(),
                            (std::filesystem::temp_directory_path() /
                             ("qvarn-" + std::to_string(getuid()) + "-instance-"))
                                .string());
    }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace
