/*
 * Checks how game paths are turned into disk paths and back. These are Windows-style paths,
 * separated by backslashes or slashes, in any letter case and encoded in CP932. ResolveGamePath
 * must find an existing entry below a temporary tree. ResolveGamePathForCreate must reuse the
 * existing spelling of a name or convert a new one. DiskPathToGamePath and GamePathInSystemForm
 * convert whole paths between the two forms. Most tests go through Resolve, which roots the path
 * at the tree, so their result does not depend on the current folder.
 */
#include "platform/files/game_path.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>

#include "platform/files/display_name.h"
#include "tests/platform/files/game_tree.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"

namespace {

using test::GamePathIn;
using test::Sjis;

// Prefixing the tree root in game form makes every lookup absolute, so tests that change the
// current disk folder cannot disturb the others.
std::optional<std::string> Resolve(const test::TempTree& tree, std::string_view relative) {
    return platform::ResolveGamePath(GamePathIn(tree, relative));
}

// Sets a folder's modification time an hour back, so its listing is trusted once read.
void AgeFolder(const std::filesystem::path& folder) {
    // Access and modification times are both set. A failing ASSERT here returns only from this
    // helper, not from the calling test.
    const timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST(GamePath, FindsFileWhateverTheCaseAndSeparators) {
    test::TempTree tree;
    const std::string disk = tree.write("data/BASICDATA/X.DAT", "x").string();
    // Every spelling must land on the one file whose case differs on disk. The list covers doubled
    // separators, "." parts, a trailing separator and ".." after a folder that does not exist,
    // which shows ".." is applied to the names and not looked up on disk.
    for (const char* path : {"Data\\BasicData\\x.dat", "data/basicdata/X.DAT",
                             "Data\\\\BasicData//x.dat", ".\\Data\\.\\BasicData\\x.dat",
                             "Data\\Missing\\..\\BasicData\\x.dat", "Data\\BasicData\\x.dat\\"}) {
        EXPECT_EQ(Resolve(tree, path), disk) << path;
    }
}

TEST(GamePath, RelativePathsStartAtTheCurrentFolder) {
    test::TempTree tree;
    const std::string top = tree.write("top.txt", "t").string();
    tree.write("Data/BasicData/x.dat", "x");
    // The current folder is process-wide, so it is saved here and restored at the end. EXPECT
    // failures do not stop the test, so the restore still runs.
    const std::string saved = platform::CurrentDiskFolder();
    platform::SetCurrentDiskFolder(tree.path("Data/BasicData").string());
    // Two ".." steps from Data/BasicData reach the tree root, where "TOP.txt" must still match
    // "top.txt".
    EXPECT_EQ(platform::ResolveGamePath("..\\..\\TOP.txt"), top);
    EXPECT_EQ(platform::ResolveGamePath("X.dat"), tree.path("Data/BasicData/x.dat").string());
    EXPECT_EQ(platform::ResolveGamePath("."), tree.path("Data/BasicData").string());
    platform::SetCurrentDiskFolder(saved);
}

TEST(GamePath, RootAndDotDotAboveIt) {
    EXPECT_EQ(platform::ResolveGamePath("\\"), "/");
    // ".." at the root stays at the root, so both steps are absorbed and only "tmp" remains.
    EXPECT_EQ(platform::ResolveGamePath("/..\\..\\tmp"), "/tmp");
}

TEST(GamePath, JapaneseNamesInUtf8OrRawShiftJisOnDisk) {
    test::TempTree tree;
    const std::string utf8 = tree.write("表示/ソース.txt", "u").string();
    // The game path is CP932 while the names on disk are UTF-8, so lookup converts each name
    // before comparing.
    EXPECT_EQ(Resolve(tree, Sjis(u8"表示\\ソース.txt")), utf8);

    // Raw names whose second bytes are 0x5C must not be split there.
    const std::string raw_name = Sjis(u8"ソ表能予");
    const std::string raw = tree.write(raw_name + "/Data/" + raw_name + ".txt", "r").string();
    // Case folding must still apply to "data" and "TXT" around the raw names.
    EXPECT_EQ(Resolve(tree, raw_name + "\\data\\" + raw_name + ".TXT"), raw);
}

TEST(GamePath, FoldingLeavesSecondBytesAlone) {
    test::TempTree tree;
    tree.write(Sjis(u8"ビ"), "");               // 83 72: the 72 is no letter 'r'
    // This only fails if the second byte is left unfolded; folding it would make this name equal
    // the one on disk.
    EXPECT_FALSE(Resolve(tree, Sjis(u8"サ")));  // 83 52
    EXPECT_TRUE(Resolve(tree, Sjis(u8"ビ")));
}

TEST(GamePath, ShownNamesResolveBack) {
    test::TempTree tree;
    for (const char* name :
         {"snow☃.txt", "wave〜", "yen¥", "back\\slash", "\xF0\x9F\x98\x80", "raw\x83\x5C\xFF"}) {
        const std::string disk = tree.write(name, name).string();
        EXPECT_EQ(Resolve(tree, platform::DisplayName(name)), disk) << name;
    }
}

// A raw folder name whose last byte would join the separator after it, or that holds a
// separator byte, still names the folder in a longer path.
TEST(GamePath, ShownRawFolderNamesKeepTheirSeparators) {
    test::TempTree tree;
    for (const std::string& name :
         {std::string("caf\xE9"), std::string("a\\\xFF"), Sjis(u8"表") + "\xE9"}) {
        const std::string disk = tree.write(name + "/Game.dat", name).string();
        // The shown folder name is followed by a separator and a file name, so a misjudged last
        // byte or a separator byte inside it would send the lookup into the wrong folder.
        EXPECT_EQ(Resolve(tree, platform::DisplayName(name) + "\\game.dat"), disk) << name;
    }
}

TEST(GamePath, FileAddedLaterIsFound) {
    test::TempTree tree;
    tree.write("Saves/a.txt", "a");
    // With the folder aged, the lookups below read a listing that is trusted, so the later success
    // shows that a miss does not stay a miss after the file is added.
    AgeFolder(tree.path("Saves"));
    ASSERT_TRUE(Resolve(tree, "saves\\A.TXT"));
    EXPECT_FALSE(Resolve(tree, "saves\\B.TXT"));
    const std::string added = tree.write("Saves/b.txt", "b").string();
    EXPECT_EQ(Resolve(tree, "saves\\B.TXT"), added);
}

TEST(GamePath, AFileAddedRightAfterAFolderChangedIsFound) {
    test::TempTree tree;
    tree.write("Saves/a.txt", "a");
    // Here the folder was changed moments ago, the opposite case to the aged one above.
    ASSERT_TRUE(Resolve(tree, "saves\\A.TXT"));
    EXPECT_FALSE(Resolve(tree, "saves\\B.TXT"));
    const std::string added = tree.write("Saves/b.txt", "b").string();
    EXPECT_EQ(Resolve(tree, "saves\\B.TXT"), added);
}

TEST(GamePath, RefusesWhatNamesNothing) {
    test::TempTree tree;
    tree.write("Data/x.dat", "x");
    for (const std::string& path :
         {std::string(), std::string("Data\\x.dat\\y"), std::string("Data\\nothing"),
          std::string("Data\\x.dat\0", 11), std::string("Data&#x2F;x.dat")}) {
        // The empty path is resolved alone because rooting it would name the tree itself. The path
        // of length 11 carries a NUL byte after its text, and that must not be cut off into a
        // valid name.
        EXPECT_FALSE(path.empty() ? platform::ResolveGamePath(path) : Resolve(tree, path)) << path;
    }
}

TEST(GamePath, ForCreateReusesExistingNamesAndConvertsNewOnes) {
    test::TempTree tree;
    const std::string existing = tree.write("Save/SAVE01.sav", "s").string();
    // The name that already exists on disk is returned in its own letter case, not the one asked
    // for.
    EXPECT_EQ(platform::ResolveGamePathForCreate(GamePathIn(tree, "save\\Save01.SAV")), existing);
    EXPECT_EQ(platform::ResolveGamePathForCreate(GamePathIn(tree, "save\\" + Sjis(u8"表.sav"))),
              tree.path("Save/表.sav").string());
    // A lone first byte of a two-byte character cannot be converted, so it is kept as a raw byte.
    EXPECT_EQ(platform::ResolveGamePathForCreate(GamePathIn(tree, "save\\\x83")),
              tree.path("Save/\x83").string());
    EXPECT_FALSE(platform::ResolveGamePathForCreate(GamePathIn(tree, "missing\\a.sav")));
    // Neither "." nor the root is a file name that could be created.
    EXPECT_FALSE(platform::ResolveGamePathForCreate("."));
    EXPECT_FALSE(platform::ResolveGamePathForCreate("\\"));
}

TEST(GamePath, DiskPathsInGameForm) {
    // The root alone becomes a single backslash.
    EXPECT_EQ(platform::DiskPathToGamePath("/"), "\\");
    EXPECT_EQ(platform::DiskPathToGamePath("/tmp/a"), "\\tmp\\a");
    EXPECT_EQ(platform::DiskPathToGamePath("/a/表"), "\\a\\" + Sjis(u8"表"));
}

// Both separators become "/"; the 5C second byte of "表" and "ソ" stays theirs.
TEST(GamePath, GamePathsInTheSystemsForm) {
    const std::pair<std::string, std::string> cases[] = {
        {"\\work\\game\\Game.dat", "/work/game/Game.dat"},
        {"Data/BasicData\\a.dat", "Data/BasicData/a.dat"},
        {"\\" + Sjis(u8"表") + "\\" + Sjis(u8"ソ"), "/" + Sjis(u8"表") + "/" + Sjis(u8"ソ")},
        {"", ""},
    };
    // The empty path stays empty rather than becoming a root.
    for (const auto& [game_path, written] : cases)
        EXPECT_EQ(platform::GamePathInSystemForm(game_path), written) << game_path;
}

}  // namespace
