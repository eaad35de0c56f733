#include "platform/files/write_confinement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/game_path.h"
#include "tests/platform/files/game_tree.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace {

using platform::WriteReach;

// A downloaded game unpacked into the user's Downloads folder, links and all, beside the user's
// own files: "home" stands in for $HOME.
class WriteConfinement : public testing::Test {
  protected:
    void SetUp() override {
        tree_.write("home/.bashrc", "the user's own");
        tree_.write("home/cloud/System.sav", "SAVE");
        tree_.write("home/cloud/other.SAV", "SAVE");
        tree_.write("home/cloud/other.txt", "no save");
        tree_.write("home/Downloads/game/sub/file", "inside");
        for (const auto& [name, linked_to] : {
                 std::pair{"Game.ini", "../../.bashrc"},
                 {"dangling-out", "../../missing.txt"},
                 {"dangling-in", "sub/new.txt"},
                 {"chain-out", "chain-out-2"},
                 {"chain-out-2", "../../.bashrc"},
                 {"chain-in", "chain-in-2"},
                 {"chain-in-2", "sub/file"},
                 {"inner", "sub"},
                 {"out", "../.."},
                 {"Save", "../../cloud"},
                 {"System.sav", "../../cloud/System.sav"},
                 {"kept.sav", "../../cloud/System.sav"},
                 {"Other.sav", "../../cloud/other.SAV"},
             })
            std::filesystem::create_symlink(linked_to, tree_.path("home/Downloads/game") / name);
    }

    std::string InGame(const std::string& relative) const {
        return test::GamePathIn(tree_, "home\\Downloads\\game\\" + relative);
    }
    // The real disk path of a path below the tree.
    std::string Real(const std::string& relative) const {
        return (std::filesystem::canonical(tree_.root()) / relative).string();
    }

    test::TempTree tree_;
};

// The allowances a save write passes: a file holding "SAVE" is of its kind; numbered slots may
// be made new in the Save folder.
enum class Allowance { kNone, kSave, kSaveWithFolder };

struct Case {
    const char* path;  // below the game folder
    WriteReach reach;
    Allowance allowance;
    const char* lands;  // below the tree; nullptr when refused
};

TEST_F(WriteConfinement, AWriteIsJudgedWhereItLandsWithItsLinksFollowed) {
    const WriteReach kThrough = WriteReach::kThroughLinks;
    const WriteReach kEntry = WriteReach::kEntry;
    const Case cases[] = {
        {"new.txt", kThrough, Allowance::kNone, "home/Downloads/game/new.txt"},
        {"sub\\file", kThrough, Allowance::kNone, "home/Downloads/game/sub/file"},
        // A relative link out of the folder, as an archive unpacks it.
        {"Game.ini", kThrough, Allowance::kNone, nullptr},
        // A rename or a removal moves the link itself, which lies inside.
        {"Game.ini", kEntry, Allowance::kNone, "home/Downloads/game/Game.ini"},
        {"dangling-out", kThrough, Allowance::kNone, nullptr},
        {"dangling-in", kThrough, Allowance::kNone, "home/Downloads/game/sub/new.txt"},
        {"chain-out", kThrough, Allowance::kNone, nullptr},
        {"chain-in", kThrough, Allowance::kNone, "home/Downloads/game/sub/file"},
        // A linked folder inside the game folder is fine.
        {"inner\\x.txt", kThrough, Allowance::kNone, "home/Downloads/game/sub/x.txt"},
        {"out\\x.txt", kThrough, Allowance::kNone, nullptr},
        {"out\\x.txt", kEntry, Allowance::kNone, nullptr},
        {"out\\.bashrc", kEntry, Allowance::kNone, nullptr},
        // ".." is taken from the game path's own names, not from where the link leads.
        {"out\\..\\x.txt", kThrough, Allowance::kNone, "home/Downloads/game/x.txt"},
        {"..\\..\\.bashrc", kThrough, Allowance::kNone, nullptr},
        // A save linked to a save of the same name elsewhere, letter case aside.
        {"System.sav", kThrough, Allowance::kSave, "home/cloud/System.sav"},
        {"System.sav", kThrough, Allowance::kNone, nullptr},
        {"OTHER.SAV", kThrough, Allowance::kSave, "home/cloud/other.SAV"},
        {"kept.sav", kThrough, Allowance::kSave, nullptr},
        // The Save folder linked elsewhere: saves already there, and new files of the game's
        // own names.
        {"Save\\System.sav", kThrough, Allowance::kSave, "home/cloud/System.sav"},
        {"Save\\SaveData01.sav", kThrough, Allowance::kSaveWithFolder, "home/cloud/SaveData01.sav"},
        {"Save\\SaveData01.sav", kThrough, Allowance::kSave, nullptr},
        {"Save\\other.txt", kThrough, Allowance::kSaveWithFolder, nullptr},
        {"Save\\SaveData01.sav.refused-1", kEntry, Allowance::kNone, nullptr},
    };
    test::WriteConfinementScope scope(tree_.path("home/Downloads/game"));
    ASSERT_TRUE(scope.confined());
    for (const Case& c : cases) {
        scope.refused().clear();
        platform::WriteAllowance save;
        save.is_same_kind = [](const std::string& game_path) {
            std::optional<std::string> disk = platform::ResolveGamePath(game_path);
            std::ifstream in(disk ? *disk : "", std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {}) == "SAVE";
        };
        if (c.allowance == Allowance::kSaveWithFolder)
            save.linked_folder = InGame("Save");
        const platform::WriteTarget target = platform::ResolveWriteTarget(
            InGame(c.path), c.reach, c.allowance == Allowance::kNone ? nullptr : &save);
        const std::string label = std::string(c.path) + (c.reach == kEntry ? " (entry)" : "");
        if (c.lands == nullptr) {
            EXPECT_FALSE(target.disk_path) << label << " lands at " << *target.disk_path;
            EXPECT_TRUE(target.refused) << label;
            ASSERT_EQ(scope.refused().size(), 1u) << label;
            EXPECT_EQ(scope.refused()[0].first, InGame(c.path)) << label;
        } else {
            EXPECT_EQ(target.disk_path, Real(c.lands)) << label;
            EXPECT_FALSE(target.refused) << label;
            EXPECT_TRUE(scope.refused().empty()) << label;
        }
    }
}

// The report names the game path and where on disk it would have landed.
TEST_F(WriteConfinement, TheReportNamesThePathAndWhereItLeads) {
    test::WriteConfinementScope scope(tree_.path("home/Downloads/game"));
    EXPECT_FALSE(
        platform::ResolveWriteTarget(InGame("chain-out"), WriteReach::kThroughLinks).disk_path);
    ASSERT_EQ(scope.refused().size(), 1u);
    EXPECT_EQ(scope.refused()[0].first, InGame("chain-out"));
    EXPECT_EQ(scope.refused()[0].second, Real("home/.bashrc"));
    EXPECT_FALSE(platform::MayWriteAt("x", Real("home/cloud/x")));
    EXPECT_TRUE(platform::MayWriteAt("x", Real("home/Downloads/game/x")));
    ASSERT_EQ(scope.refused().size(), 2u);
    EXPECT_EQ(scope.refused()[1].first, "x");
    EXPECT_EQ(scope.refused()[1].second, Real("home/cloud/x"));
}

// A user who keeps games under a linked folder: the game folder is taken at its real path.
TEST_F(WriteConfinement, AGameFolderReachedThroughALinkConfinesItsRealPath) {
    std::filesystem::create_symlink("home/Downloads", tree_.path("games"));
    test::WriteConfinementScope scope(tree_.path("games/game"));
    ASSERT_TRUE(scope.confined());
    const std::string through = test::GamePathIn(tree_, "games\\game\\");
    EXPECT_EQ(platform::ResolveWriteTarget(through + "x.txt", WriteReach::kThroughLinks).disk_path,
              Real("home/Downloads/game/x.txt"));
    EXPECT_EQ(platform::ResolveWriteTarget(InGame("x.txt"), WriteReach::kThroughLinks).disk_path,
              Real("home/Downloads/game/x.txt"));
    EXPECT_TRUE(
        platform::ResolveWriteTarget(through + "Game.ini", WriteReach::kThroughLinks).refused);
}

// Without a confining folder (the tools' and tests' own folders) every write goes where its
// links lead; a folder that is not there confines nothing.
TEST_F(WriteConfinement, WithoutAFolderNothingIsConfined) {
    EXPECT_EQ(platform::ResolveWriteTarget(InGame("Game.ini"), WriteReach::kThroughLinks).disk_path,
              Real("home/.bashrc"));
    EXPECT_FALSE(platform::ConfineWritesTo(InGame("missing"), nullptr));
    EXPECT_FALSE(platform::ConfineWritesTo(InGame("sub\\file"), nullptr));
    EXPECT_EQ(platform::ResolveWriteTarget(InGame("out\\x.txt"), WriteReach::kEntry).disk_path,
              Real("home/x.txt"));
    EXPECT_FALSE(
        platform::ResolveWriteTarget(InGame("missing\\x.txt"), WriteReach::kEntry).disk_path);
}

}  // namespace
