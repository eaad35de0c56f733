// Saves kept outside the game folder through links: the user's own arrangement (a save linked
// to a save elsewhere, the Save folder linked elsewhere) is written through; anything else that
// would land outside is refused, and nothing outside is made, changed or renamed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/save/save_file.h"
#include "tests/game/save/save_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace game {
namespace {

class LinkedSaveTest : public SaveTest {
  protected:
    // A save of this game, written in the game folder and moved out of it.
    void MoveOwnSaveTo(const std::filesystem::path& to) {
        V(3) = 42;
        ASSERT_TRUE(WriteSaveFile(9, true, kDefaultSavePrefix));
        std::filesystem::rename(folder.tree().path("Save/SaveData09.sav"), to);
        TheSaveCache = SaveCache();
    }
    void Link(const std::filesystem::path& to, const char* relative) {
        std::filesystem::create_symlink(to, folder.tree().path(relative));
    }
    std::vector<std::string> NamesOutside() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.root()))
            names.push_back(entry.path().lexically_relative(home.root()).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempTree home;
};

// A Save folder linked elsewhere: the numbered slots, the game's own names, are made there new;
// a file of another name is written there only when a save of this game is already there.
TEST_F(LinkedSaveTest, ASaveFolderLinkedElsewhereTakesTheNumberedSlots) {
    std::filesystem::create_directory(home.path("cloud"));
    Link(home.path("cloud"), "Save");
    test::WriteConfinementScope confined(folder.tree().root());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    EXPECT_FALSE(WriteSaveFile(0, true, "Save\\System.sav"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the refusal is the layer's line";
    EXPECT_EQ(NamesOutside(), std::vector<std::string>({"cloud", "cloud/SaveData01.sav"}));
    ASSERT_EQ(confined.refused().size(), 1u);
    EXPECT_NE(confined.refused()[0].first.find("System.sav"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.tree().path("Save")));

    std::filesystem::copy_file(home.path("cloud/SaveData01.sav"), home.path("cloud/System.sav"));
    V(3) = 5;
    EXPECT_TRUE(WriteSaveFile(0, true, "Save\\System.sav"));
    EXPECT_FALSE(home.read("cloud/System.sav") == home.read("cloud/SaveData01.sav"));
}

// A save linked to a save of this game of the same name elsewhere is written there, the link
// staying; a save linked to another file is moved aside, link and all, and a new save made in
// the game folder: the file linked to is never touched.
TEST_F(LinkedSaveTest, ASaveLinkedToAFileIsWrittenThroughOnlyToASave) {
    MoveOwnSaveTo(home.path("System.sav"));
    home.write("notes.txt", "the user's own");
    folder.tree().write("Save/.keep", "");
    Link(home.path("System.sav"), "Save/System.sav");
    Link(home.path("notes.txt"), "Save/Notes.sav");
    test::WriteConfinementScope confined(folder.tree().root());
    const std::string before = home.read("System.sav");

    V(3) = 7;
    EXPECT_TRUE(WriteSaveFile(0, true, "Save\\System.sav"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.tree().path("Save/System.sav")));
    EXPECT_NE(home.read("System.sav"), before);
    EXPECT_TRUE(WriteSaveFile(0, true, "Save\\Notes.sav"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.tree().path("Save/Notes.sav.refused-1")));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.tree().path("Save/Notes.sav")));
    EXPECT_FALSE(std::filesystem::is_symlink(folder.tree().path("Save/Notes.sav")));
    EXPECT_EQ(home.read("notes.txt"), "the user's own");
    EXPECT_TRUE(confined.refused().empty());
    EXPECT_EQ(NamesOutside(), std::vector<std::string>({"System.sav", "notes.txt"}));
}

// A prefix that leads out through a folder linked outside: a file there is neither renamed
// aside nor replaced, which the game says in its own words, and no new one is made, which the
// layer's refusals name.
TEST_F(LinkedSaveTest, APrefixThroughAFolderLinkedOutsideWritesNothingThere) {
    home.write("notes.txt", "the user's own");
    Link(home.root(), "out");
    test::WriteConfinementScope confined(folder.tree().root());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(WriteSaveFile(0, true, "out\\notes.txt"));
    EXPECT_FALSE(WriteSaveFile(0, true, "out\\new.sav"));
    EXPECT_FALSE(WriteSaveFile(2, true, "out\\Slot"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "out\\notes.txt cannot be kept aside, and no copy of it is removed: its folder leads "
              "outside the game folder, where the game renames and removes no file\n"
              "out\\notes.txt is no save this game accepts and cannot be kept aside; it is not "
              "replaced\n");
    EXPECT_EQ(home.read("notes.txt"), "the user's own");
    EXPECT_EQ(NamesOutside(), std::vector<std::string>({"notes.txt"}));
    EXPECT_EQ(confined.refused().size(), 2u);
}

}  // namespace
}  // namespace game
