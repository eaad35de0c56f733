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
                             ("qvarn-" + std::to_string(getuid())) / "instance-")
                                .string());
    }
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

// Without a runtime folder the lock lies in a folder of the user's own in the temporary
// folder, which every user can see: made when missing and narrowed to the user alone when others
// may use it; a link, a file or another user's folder at its name is not taken, nor another
// user's lock file in the user's own folder, and the start says which, with nothing made where
// the link leads.
TEST(InstanceLock, WithoutARuntimeFolderTheLockIsInAFolderOfTheUsersOwn) {
    const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string temporary = std::getenv("TMPDIR");
    unsetenv("XDG_RUNTIME_DIR");
    enum class Arrange { kMissing, kOpenToAll, kLink, kFile, kOtherUsers, kOtherUsersLockFile };
    enum class Said { kNothing, kFolderNotOwn, kLockFileNotOwn };
    const struct {
        const char* name;
        Arrange arrange;
        Said said;
    } cases[] = {{"missing", Arrange::kMissing, Said::kNothing},
                 {"open to every user", Arrange::kOpenToAll, Said::kNothing},
                 {"a link to a folder", Arrange::kLink, Said::kFolderNotOwn},
                 {"a file", Arrange::kFile, Said::kFolderNotOwn},
                 {"another user's folder", Arrange::kOtherUsers, Said::kFolderNotOwn},
                 {"another user's lock file", Arrange::kOtherUsersLockFile, Said::kLockFileNotOwn}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("TMPDIR", temporary.c_str(), 1);
        const test::TempTree tree;
        std::filesystem::create_directory(tree.path("tmp"));
        std::filesystem::create_directory(tree.path("elsewhere"));
        setenv("TMPDIR", tree.path("tmp").c_str(), 1);
        const std::filesystem::path folder = tree.path("tmp/qvarn-" + std::to_string(getuid()));
        std::filesystem::path lock_file;
        switch (c.arrange) {
            case Arrange::kMissing:
                break;
            case Arrange::kOpenToAll:
                std::filesystem::create_directory(folder);
                std::filesystem::permissions(folder, std::filesystem::perms::all);
                break;
            case Arrange::kLink:
                std::filesystem::create_directory_symlink(tree.path("elsewhere"), folder);
                break;
            case Arrange::kFile:
                tree.write(folder.lexically_relative(tree.root()).string(), "");
                break;
            case Arrange::kOtherUsers:
                // Only an administrator can give a folder away; as anyone else the folder stays
                // the user's and is taken.
                std::filesystem::create_directory(folder);
                if (chown(folder.c_str(), getuid() + 1, getgid()) != 0)
                    continue;
                break;
            case Arrange::kOtherUsersLockFile: {
                // The lock file a first holder leaves, then given away to another user, who
                // may open it: as the other user's folder, only an administrator can.
                ASSERT_TRUE(platform::InstanceLock().Acquire("PrivateFolderClass"));
                ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                        std::filesystem::directory_iterator()),
                          1);
                lock_file = std::filesystem::directory_iterator(folder)->path();
                std::filesystem::permissions(
                    lock_file,
                    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_write);
                if (chown(lock_file.c_str(), getuid() + 1, getgid()) != 0)
                    continue;
                break;
            }
        }
        platform::InstanceLock first;
        platform::InstanceLock second;
        testing::internal::CaptureStderr();
        EXPECT_EQ(first.Acquire("PrivateFolderClass"), c.said == Said::kNothing);
        const std::string said = testing::internal::GetCapturedStderr();
        switch (c.said) {
            case Said::kNothing:
                EXPECT_EQ(said, "");
                EXPECT_EQ(std::filesystem::status(folder).permissions(),
                          std::filesystem::perms::owner_all);
                testing::internal::CaptureStderr();
                EXPECT_FALSE(second.Acquire("PrivateFolderClass"));
                ExpectRefusalNaming(testing::internal::GetCapturedStderr(),
                                    (folder / "instance-").string());
                break;
            case Said::kFolderNotOwn:
                EXPECT_EQ(said, "The folder " + folder.string() +
                                    ", which keeps the lock that lets one game run at a time, is "
                                    "not a folder of your own (it belongs to another user, or it "
                                    "is a link or a file), so another user could hold the lock. "
                                    "Set XDG_RUNTIME_DIR to a folder of your own, or have the "
                                    "folder removed. This one ends.\n");
                break;
            case Said::kLockFileNotOwn:
                EXPECT_EQ(said, "The lock file " + lock_file.string() +
                                    ", which lets one game run at a time, belongs to another "
                                    "user, who could hold the lock. Have the file removed, or set "
                                    "XDG_RUNTIME_DIR to a folder of your own. This one ends.\n");
                break;
        }
        if (c.said != Said::kNothing) {
            EXPECT_TRUE(std::filesystem::is_empty(tree.path("elsewhere")));
            EXPECT_FALSE(first.held());
        }
    }
    setenv("TMPDIR", temporary.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

}  // namespace
