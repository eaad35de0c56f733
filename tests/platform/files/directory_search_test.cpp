/*
 * Checks SearchDirectory against real folders built in a temporary tree. A game-style pattern,
 * with backslash separators and any letter case, yields the matching entries sorted by name, each
 * with its size, folder flag and modification time. Names stored on disk in UTF-8 list in their
 * Shift-JIS form, names already in Shift-JIS list as they are, and every listed name opens again.
 * A missing folder or a pattern with no name part fails, while a folder with no match gives an
 * empty list. A bare pattern searches the current folder.
 */
#include "platform/files/directory_search.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/files/file_system.h"
#include "tests/platform/files/game_tree.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"

namespace {

using test::GamePathIn;
using test::Sjis;

// Keeps only the names, in the order the search returned them, so a whole listing can be compared
// with one expected vector.
std::vector<std::string> Names(const std::vector<platform::DirectoryEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.push_back(entry.name);
    return names;
}

TEST(DirectorySearch, MatchesSortsAndDescribes) {
    test::TempTree tree;
    tree.write("Fonts/b.ttf", "bb");
    tree.write("Fonts/A.TTF", "aaa");
    tree.write("Fonts/c.otf", "c");
    tree.write("Fonts/Sub/x", "");

    // The folder is Fonts on disk and the extension on A.TTF is upper case, yet both match, so the
    // folder and the wildcard ignore letter case.
    const auto fonts = platform::SearchDirectory(GamePathIn(tree, "fonts\\*.ttf"));
    ASSERT_TRUE(fonts);
    EXPECT_EQ(Names(*fonts), (std::vector<std::string>{"A.TTF", "b.ttf"}));
    // A.TTF was written with three bytes just now, so its time falls within a minute of the clock.
    EXPECT_EQ((*fonts)[0].size, 3);
    EXPECT_FALSE((*fonts)[0].is_folder);
    EXPECT_NEAR(static_cast<double>((*fonts)[0].modified_unix_seconds),
                static_cast<double>(std::time(nullptr)), 60.0);

    const auto all = platform::SearchDirectory(GamePathIn(tree, "FONTS\\*.*"));
    ASSERT_TRUE(all);
    // *.* matches every entry, and . and .. come first. Sub sorts last although S comes before b
    // in byte order, so the sort ignores letter case.
    EXPECT_EQ(Names(*all), (std::vector<std::string>{".", "..", "A.TTF", "b.ttf", "c.otf", "Sub"}));
    EXPECT_TRUE((*all)[0].is_folder);
    EXPECT_TRUE((*all)[1].is_folder);
    EXPECT_TRUE((*all)[5].is_folder);
    // A folder reports a size of zero.
    EXPECT_EQ((*all)[5].size, 0);
}

TEST(DirectorySearch, JapaneseNamesListBackByteExactAndOpen) {
    test::TempTree tree;
    const std::string folder = Sjis(u8"表");  // 95 5C: the 5C is no separator
    // One file is named in UTF-8 and the other in raw Shift-JIS bytes, both inside a folder whose
    // name is written in UTF-8.
    tree.write("表/ソ表能予.txt", "utf8");
    tree.write("表/" + Sjis(u8"予定.txt"), "raw");

    // The pattern names the folder in Shift-JIS, and it must still reach the UTF-8 folder on disk.
    const auto found = platform::SearchDirectory(GamePathIn(tree, folder + "\\*.txt"));
    ASSERT_TRUE(found);
    EXPECT_EQ(Names(*found),
              (std::vector<std::string>{Sjis(u8"ソ表能予.txt"), Sjis(u8"予定.txt")}));
    for (const auto& entry : *found) {
        std::optional<platform::File> file =
            platform::OpenFileForRead(GamePathIn(tree, folder + "\\" + entry.name));
        ASSERT_TRUE(file) << entry.name;
        EXPECT_EQ(file->Size(), entry.size);
    }
}

TEST(DirectorySearch, MissingFolderEmptyPatternAndNoMatch) {
    test::TempTree tree;
    tree.write("Data/a.txt", "");
    EXPECT_FALSE(platform::SearchDirectory(GamePathIn(tree, "Missing\\*")));
    // A pattern with nothing after the separator fails. *.png below matches nothing, yet it still
    // succeeds with an empty list.
    EXPECT_FALSE(platform::SearchDirectory(GamePathIn(tree, "Data\\")));
    const auto none = platform::SearchDirectory(GamePathIn(tree, "Data\\*.png"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(DirectorySearch, BarePatternSearchesTheCurrentFolder) {
    test::TempTree tree;
    tree.write("Game.dat", "");
    // The current folder belongs to the whole process, so it is saved here and restored at the end
    // for the tests that follow.
    const std::string saved = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(GamePathIn(tree, ".")));
    // With no folder part the pattern is matched in the current folder, and game.* finds Game.dat
    // in another letter case.
    const auto found = platform::SearchDirectory("game.*");
    ASSERT_TRUE(found);
    EXPECT_EQ(Names(*found), std::vector<std::string>{"Game.dat"});
    ASSERT_TRUE(platform::SetCurrentFolder(saved));
}

}  // namespace
