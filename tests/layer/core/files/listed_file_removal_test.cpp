// The removal of a file listed before, only while its name still holds it: whatever another
// program or another removal does between the listing and the removal, no other file is lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "platform/files/file_hooks.h"
#include "platform/files/file_system.h"
#include "tests/support/paused_process.h"
#include "tests/support/temp_tree.h"

namespace {

class ListedFileRemoval : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCurrentFolder(tree.root().string())); }
    void TearDown() override {
        platform::SetEntryChangeHook(nullptr, nullptr);
        platform::FailNextRenames(0);
        platform::SetPlainRenamesOnly(false);
        platform::SetLinksMakeNewFiles(false);
        platform::DenyReads(false);
    }

    // The file systems a removal meets, and a file it can open but not read.
    struct Setting {
        const char* what;
        bool plainRenamesOnly;
        bool unreadable;
        bool linksMakeNewFiles = false;
    };
    static std::vector<Setting> Settings() {
        return {{"no-replace renames", false, false},
                {"plain renames that set the time (FAT through FUSE)", true, false},
                {"a file that cannot be read", false, true},
                {"a file that cannot be read, plain renames that set the time", true, true},
                {"links that show a new number (over SSH)", false, false, true}};
    }
    void Use(const Setting& setting) {
        platform::SetPlainRenamesOnly(setting.plainRenamesOnly);
        platform::SetLinksMakeNewFiles(setting.linksMakeNewFiles);
        platform::DenyReads(setting.unreadable);
    }

    layer::FileStamp Listed(const char* path) const {
        layer::FileStamp stamp;
        EXPECT_EQ(layer::GetEntryStamp(path, &stamp), layer::kPathFile);
        return stamp;
    }
    int Remove(const layer::FileStamp& listed) {
        return layer::RemoveListedFile("Save\\copy-1", &listed, ".going-1", leftGoing,
                                       sizeof leftGoing);
    }
    // Another program's new file under a name, as a sync client puts one.
    void PutOther(const std::string& name, const std::string& bytes) {
        tree.write("Save/incoming", bytes);
        std::filesystem::rename(tree.path("Save/incoming"), tree.path("Save/" + name));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.path("Save")))
            names.push_back(entry.path().filename().string());
        std::ranges::sort(names);
        return names;
    }
    // Runs actions before the changes of names, the first before the first change, and so on.
    void BeforeChanges(std::vector<std::function<void()>> actions) {
        actions_ = std::move(actions);
        platform::SetEntryChangeHook(
            [](const std::string&, void* context) {
                auto& actions = *static_cast<std::vector<std::function<void()>>*>(context);
                if (actions.empty())
                    return;
                const std::function<void()> action = actions.front();
                actions.erase(actions.begin());
                action();
            },
            &actions_);
    }

    test::TempTree tree;
    char leftGoing[64] = {};
    std::vector<std::function<void()>> actions_;
};

TEST_F(ListedFileRemoval, TheFileListedGoesAndNothingElse) {
    for (const Setting& setting : Settings()) {
        SCOPED_TRACE(setting.what);
        Use(setting);
        tree.write("Save/copy-1", "listed");
        tree.write("Save/other", "other");
        EXPECT_EQ(Remove(Listed("Save\\copy-1")), layer::kListedFileRemoved);
        EXPECT_EQ(Names(), std::vector<std::string>{"other"});
        std::filesystem::remove(tree.path("Save/other"));
    }
}

// What another program or another removal did between the listing and the removal.
TEST_F(ListedFileRemoval, AnotherFileUnderTheNameIsLeftOrPutBack) {
    tree.write("Save/copy-1", "listed");
    layer::FileStamp listed = Listed("Save\\copy-1");
    std::filesystem::remove(tree.path("Save/copy-1"));
    EXPECT_EQ(Remove(listed), layer::kListedFileGone) << "removed before";

    tree.write("Save/copy-1", "listed");
    listed = Listed("Save\\copy-1");
    PutOther("copy-1", "other");
    EXPECT_EQ(Remove(listed), layer::kListedFileAnother) << "replaced before";
    EXPECT_EQ(tree.read("Save/copy-1"), "other");

    listed = Listed("Save\\copy-1");
    BeforeChanges({[&] { PutOther("copy-1", "replaced meanwhile"); }});
    EXPECT_EQ(Remove(listed), layer::kListedFileAnother) << "replaced as it was renamed";
    EXPECT_EQ(tree.read("Save/copy-1"), "replaced meanwhile");
    EXPECT_EQ(Names(), std::vector<std::string>{"copy-1"});

    listed = Listed("Save\\copy-1");
    BeforeChanges({[&] { PutOther("copy-1", "third"); }, [&] { PutOther("copy-1", "fourth"); }});
    EXPECT_EQ(Remove(listed), layer::kListedFileLeftGoing) << "its name taken again";
    EXPECT_STREQ(leftGoing, ".going-1-1");
    EXPECT_EQ(tree.read("Save/.going-1-1"), "third");
    EXPECT_EQ(tree.read("Save/copy-1"), "fourth");
}

// Another file of the listed one's size and time, put under its name as it is renamed (the listed
// one deleted first, its number free to be given again), is told from it wherever a rename keeps
// no time or no number, and put back.
TEST_F(ListedFileRemoval, AnotherFileOfTheSameSizeIsPutBack) {
    for (const Setting& setting : Settings()) {
        SCOPED_TRACE(setting.what);
        Use(setting);
        tree.write("Save/copy-1", "listed");
        const layer::FileStamp listed = Listed("Save\\copy-1");
        BeforeChanges({[&] {
            const auto time = std::filesystem::last_write_time(tree.path("Save/copy-1"));
            std::filesystem::remove(tree.path("Save/copy-1"));
            PutOther("copy-1", "LISTED");
            std::filesystem::last_write_time(tree.path("Save/copy-1"), time);
        }});
        EXPECT_EQ(Remove(listed), layer::kListedFileAnother);
        EXPECT_EQ(tree.read("Save/copy-1"), "LISTED");
        EXPECT_EQ(Names(), std::vector<std::string>{"copy-1"});
        std::filesystem::remove(tree.path("Save/copy-1"));
    }
}

// A file that cannot go stays where it is: its rename fails, every name of the caller's is
// taken, or the name is no plain ASCII name of the folder's.
TEST_F(ListedFileRemoval, AFileThatCannotGoStays) {
    tree.write("Save/copy-1", "listed");
    const layer::FileStamp listed = Listed("Save\\copy-1");
    platform::FailNextRenames(1);
    EXPECT_EQ(Remove(listed), layer::kListedFileStays);
    for (int number = 1; number <= 16; ++number)
        std::filesystem::create_directory(tree.path("Save/.going-1-" + std::to_string(number)));
    EXPECT_EQ(Remove(listed), layer::kListedFileStays) << "every going name held";
    for (const char* going_name : {"", "a\\b", "a/b", "..", "\x95\x5C"})
        EXPECT_EQ(layer::RemoveListedFile("Save\\copy-1", &listed, going_name, nullptr, 0),
                  layer::kListedFileStays)
            << going_name;
    EXPECT_EQ(tree.read("Save/copy-1"), "listed");
    EXPECT_EQ(Names().size(), 17u);
}

// A file another removal holds is left to it, that removal running in another process (another
// copy of the game) or in this one: the two never take one file for two.
TEST_F(ListedFileRemoval, AFileAnotherRemovalHoldsIsLeftToIt) {
    for (const bool otherProcess : {true, false}) {
        SCOPED_TRACE(otherProcess ? "in another process" : "in this process");
        tree.write("Save/copy-1", "listed");
        const layer::FileStamp listed = Listed("Save\\copy-1");
        int here = -1;
        const auto removeHere = [&] { here = Remove(listed); };
        const auto removeThere = [&](test::PausedProcess& self) {
            BeforeChanges({[&] { self.Pause(); }});
            return Remove(listed);
        };
        if (otherProcess) {
            test::PausedProcess other(removeThere);
            ASSERT_TRUE(other.WaitForPause());
            removeHere();
            EXPECT_EQ(tree.read("Save/copy-1"), "listed");
            EXPECT_EQ(other.Finish(), layer::kListedFileRemoved);
        } else {
            BeforeChanges({removeHere});
            EXPECT_EQ(Remove(listed), layer::kListedFileRemoved);
        }
        EXPECT_EQ(here, layer::kListedFileGone);
        EXPECT_TRUE(Names().empty());
    }
}

// A file another program holds locked (a backup or sync tool's flock, shared or not, or a lock of
// the whole file by fcntl) cannot go while it holds it, and stays; let go of, it goes.
TEST_F(ListedFileRemoval, AFileAnotherProgramHoldsLockedStays) {
    struct Hold {
        const char* what;
        std::function<bool(int descriptor)> lock;
    };
    const std::vector<Hold> holds = {
        {"flock, exclusive", [](int descriptor) { return flock(descriptor, LOCK_EX) == 0; }},
        {"flock, shared", [](int descriptor) { return flock(descriptor, LOCK_SH) == 0; }},
        {"fcntl, the whole file for writing",
         [](int descriptor) {
             struct flock whole {};
             whole.l_type = F_WRLCK;
             whole.l_whence = SEEK_SET;
             return fcntl(descriptor, F_SETLK, &whole) == 0;
         }},
    };
    for (const Hold& hold : holds) {
        SCOPED_TRACE(hold.what);
        tree.write("Save/copy-1", "listed");
        const layer::FileStamp listed = Listed("Save\\copy-1");
        {
            test::PausedProcess holder([&](test::PausedProcess& self) {
                const int descriptor = open(tree.path("Save/copy-1").c_str(), O_RDWR | O_CLOEXEC);
                if (descriptor < 0 || !hold.lock(descriptor))
                    return 1;
                self.Pause();
                return 0;
            });
            ASSERT_TRUE(holder.WaitForPause());
            EXPECT_EQ(Remove(listed), layer::kListedFileStays);
            EXPECT_EQ(Names(), std::vector<std::string>{"copy-1"});
            EXPECT_EQ(holder.Finish(), 0);
        }
        EXPECT_EQ(Remove(listed), layer::kListedFileRemoved) << "let go of";
        EXPECT_TRUE(Names().empty());
    }
}

}  // namespace
