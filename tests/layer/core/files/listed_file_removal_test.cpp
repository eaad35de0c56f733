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
#include "tests/support/temp_tree.h"

namespace {

class ListedFileRemoval : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCurrentFolder(tree.root().string())); }
    void TearDown() override {
        platform::SetEntryChangeHook(nullptr, nullptr);
        platform::FailNextRenames(0);
        platform::SetPlainRenamesOnly(false);
        platform::DenyReads(false);
    }

    // The file systems a removal meets, and a file it can open but not read.
    struct Setting {
        const char* what;
        bool plainRenamesOnly;
        bool unreadable;
    };
    static std::vector<Setting> Settings() {
        return {{"no-replace renames", false, false},
                {"plain renames that set the time (FAT through FUSE)", true, false},
                {"a file that cannot be read", false, true},
                {"a file that cannot be read, plain renames that set the time", true, true}};
    }
    void Use(const Setting& setting) {
        platform::SetPlainRenamesOnly(setting.plainRenamesOnly);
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

// Another file of the listed one's size, put under its name as it is renamed (the listed one
// deleted first, its number free to be given again), is told from it wherever a rename keeps no
// time, and put back.
TEST_F(ListedFileRemoval, AnotherFileOfTheSameSizeIsPutBack) {
    for (const Setting& setting : Settings()) {
        SCOPED_TRACE(setting.what);
        Use(setting);
        tree.write("Save/copy-1", "listed");
        const layer::FileStamp listed = Listed("Save\\copy-1");
        BeforeChanges({[&] {
            std::filesystem::remove(tree.path("Save/copy-1"));
            PutOther("copy-1", "LISTED");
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

// A file another removal holds is left to it: the two never take one file for two.
TEST_F(ListedFileRemoval, AFileAnotherRemovalHoldsIsLeftToIt) {
    tree.write("Save/copy-1", "listed");
    const layer::FileStamp listed = Listed("Save\\copy-1");
    const int held = open(tree.path("Save/copy-1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Remove(listed), layer::kListedFileGone);
    EXPECT_EQ(tree.read("Save/copy-1"), "listed");
    close(held);
    EXPECT_EQ(Remove(listed), layer::kListedFileRemoved) << "let go of";
}

}  // namespace
