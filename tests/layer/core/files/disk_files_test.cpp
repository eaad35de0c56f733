/*
 * Exercises the layer's disk file calls against a temporary tree made the current folder. Game
 * paths are written with '\\', in any case and in Shift JIS, while the tree is read back through
 * its real names with '/'. The tests cover whole-file replacement, failures injected at each write
 * step through the platform hooks, full-disk answers and file stamps. They also cover path kinds,
 * renames that never replace, leftover cleanup and confining writes to the game folder. The
 * fixture's TearDown disarms every injected fault so none reaches the next test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "layer/core/layer_api.h"
#include "platform/files/file_hooks.h"
#include "platform/files/file_system.h"
#include "tests/support/failing_write_steps.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"

namespace {

class DiskFilesTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(platform::SetCurrentFolder(tree.root().string())); }
    // The hooks outlive a test, so each armed count is set back to zero and the free-byte override
    // is reset; a leftover count would fail the next test's first open, write, flush or rename.
    void TearDown() override {
        platform::FailNextOpens(0);
        platform::FailNextWrites(0);
        platform::FailNextFlushes(0);
        platform::FailNextRenames(0);
        platform::FillDiskForTests(platform::DiskFull::kNoBlocks, 0);
        platform::FillDiskForTests(platform::DiskFull::kNoInodes, 0);
        platform::SetFreeBytesForTests(-1);
    }

    // Lists a folder's entries so a test can check that no temporary or renamed file stays beside
    // the one written.
    std::vector<std::string> NamesIn(const char* folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.path(folder)))
            names.push_back(entry.path().filename().string());
        return names;
    }

    test::TempTree tree;
};

// Both the folder and the file name differ in case from the disk, yet the existing file is
// replaced and no second one appears beside it.
TEST_F(DiskFilesTest, WriteWholeFileReplacesTheFileWhateverItsCase) {
    tree.write("Save/SaveData01.sav", "old");
    const std::string bytes = "new contents";
    ASSERT_EQ(layer::WriteWholeFile("save\\SAVEDATA01.SAV", bytes.data(), int(bytes.size())), 0);
    EXPECT_EQ(tree.read("Save/SaveData01.sav"), bytes);
    EXPECT_EQ(NamesIn("Save"), std::vector<std::string>{"SaveData01.sav"});
}

// Each entry arms one failure at its own step; the write must answer -1, keep "old" and leave no
// temporary. The final write, with nothing armed, shows each armed count was used up.
TEST_F(DiskFilesTest, EveryFailedStepLeavesTheOldFileAndNothingBeside) {
    tree.write("Save/SaveData01.sav", "old");
    for (const test::FailingWriteStep& c : test::kFailingWriteSteps) {
        c.fail(1);
        EXPECT_EQ(layer::WriteWholeFile("Save\\SaveData01.sav", "new", 3), -1) << c.step;
        EXPECT_EQ(tree.read("Save/SaveData01.sav"), "old") << c.step;
        EXPECT_EQ(NamesIn("Save"), std::vector<std::string>{"SaveData01.sav"}) << c.step;
    }
    EXPECT_EQ(layer::WriteWholeFile("Save\\SaveData01.sav", "new", 3), 0);
    EXPECT_EQ(tree.read("Save/SaveData01.sav"), "new");
}

// A disk without room for the new file, in blocks or in files, is told apart from every other
// failure, and leaves the old file as they do.
TEST_F(DiskFilesTest, AFullDiskIsToldApartFromOtherFailures) {
    tree.write("Save/SaveData01.sav", "old");
    for (const platform::DiskFull full :
         {platform::DiskFull::kNoBlocks, platform::DiskFull::kNoInodes}) {
        // One step fails as if the disk had no free blocks, or no free inodes, and the call must
        // answer kWriteDiskFull rather than -1.
        platform::FillDiskForTests(full, 1);
        EXPECT_EQ(layer::WriteWholeFile("Save\\SaveData01.sav", "new", 3), layer::kWriteDiskFull);
        EXPECT_EQ(tree.read("Save/SaveData01.sav"), "old");
        EXPECT_EQ(NamesIn("Save"), std::vector<std::string>{"SaveData01.sav"});
        // The full disk's failure left in errno is no answer for a later failure of another kind.
        for (const test::FailingWriteStep& c : test::kFailingWriteSteps) {
            c.fail(1);
            // Every other failing step still answers the plain -1 after the full-disk failure.
            EXPECT_EQ(layer::WriteWholeFile("Save\\SaveData01.sav", "new", 3), -1) << c.step;
        }
    }
}

// The stamp of a file written is the stamp of the file at its name, whatever the name's case,
// until another file takes the name or the file is rewritten.
TEST_F(DiskFilesTest, AFileWrittenKeepsItsStampUntilAnotherTakesItsName) {
    layer::FileStamp written;
    layer::FileStamp now;
    // Before Save exists there is no file at the name: GetFileStamp answers 0, and the write below
    // fails with -1 for want of the folder.
    EXPECT_EQ(layer::GetFileStamp("Save\\SaveData01.sav", &now), 0);
    ASSERT_EQ(layer::WriteWholeFile("Save\\SaveData01.sav", "new", 3, nullptr, &written), -1);
    tree.write("Save/.keep", "");
    ASSERT_EQ(layer::WriteWholeFile("Save\\SaveData01.sav", "new", 3, nullptr, &written), 0);
    // Asked through a name in another case, GetFileStamp answers 1 and a stamp equal to the one
    // the write gave back, with the size of the 3 bytes written.
    ASSERT_EQ(layer::GetFileStamp("save\\SAVEDATA01.SAV", &now), 1);
    EXPECT_TRUE(now == written);
    EXPECT_EQ(now.size, 3);

    tree.write("Save/Other.sav", "other");
    // Renaming another file onto the name gives a different stamp even though the path is the
    // same.
    std::filesystem::rename(tree.path("Save/Other.sav"), tree.path("Save/SaveData01.sav"));
    ASSERT_EQ(layer::GetFileStamp("Save\\SaveData01.sav", &now), 1);
    EXPECT_FALSE(now == written) << "another file";
    ASSERT_EQ(layer::WriteWholeFile("Save\\SaveData01.sav", "new", 3, nullptr, &written), 0);
    // Rewriting the file in place from outside the layer also makes the stamp differ from the one
    // the write gave.
    tree.write("Save/SaveData01.sav", "newer");
    ASSERT_EQ(layer::GetFileStamp("Save\\SaveData01.sav", &now), 1);
    EXPECT_FALSE(now == written) << "rewritten in place";
}

// GetFreeDiskBytes takes a file path and answers for its folder: -1 for a missing folder or a null
// path, and the override's value once one is set.
TEST_F(DiskFilesTest, FreeBytesOfAFolderOrMinusOne) {
    EXPECT_GT(layer::GetFreeDiskBytes("Game.ini"), 0);
    EXPECT_EQ(layer::GetFreeDiskBytes("NoSuchFolder\\Game.ini"), -1);
    EXPECT_EQ(layer::GetFreeDiskBytes(nullptr), -1);
    platform::SetFreeBytesForTests(100);
    EXPECT_EQ(layer::GetFreeDiskBytes("Game.ini"), 100);
}

// An injected open failure keeps the old contents; a missing folder and null bytes are both
// refused with -1.
TEST_F(DiskFilesTest, AFailedWriteLeavesTheOldFile) {
    tree.write("Game.ini", "Start=0");
    platform::FailNextOpens(1);
    EXPECT_EQ(layer::WriteWholeFile("Game.ini", "Start=1", 7), -1);
    EXPECT_EQ(tree.read("Game.ini"), "Start=0");
    EXPECT_EQ(layer::WriteWholeFile("Missing\\Game.ini", "x", 1), -1);
    EXPECT_EQ(layer::WriteWholeFile("Game.ini", nullptr, 3), -1);
}

// The Shift JIS game name maps to the disk name 表.txt. Appending creates the file and then extends
// it, a second removal finds nothing and answers -1, and making an existing folder answers -1.
TEST_F(DiskFilesTest, AppendsCreatesFoldersAndRemoves) {
    const std::string name = "Data\\" + test::Sjis(u8"表.txt");
    ASSERT_EQ(layer::MakeFolderAtPath("Data"), 0);
    EXPECT_EQ(layer::AppendToFile(name.c_str(), "ab", 2), 0);
    EXPECT_EQ(layer::AppendToFile(name.c_str(), "cd", 2), 0);
    EXPECT_EQ(tree.read("Data/表.txt"), "abcd");
    EXPECT_EQ(layer::RemoveFileAtPath(name.c_str()), 0);
    EXPECT_EQ(layer::RemoveFileAtPath(name.c_str()), -1);
    EXPECT_EQ(layer::MakeFolderAtPath("Data"), -1);
}

// GetPathKind follows a link to what it leads to, while GetEntryKind reports the link itself; a
// FIFO is neither file nor folder. RenameToUnusedName answers 1 and moves nothing when the target
// name is taken. It answers 0 once the file has moved, and -1 once the source is gone.
TEST_F(DiskFilesTest, PathKindsAndRenamesThatReplaceNothing) {
    tree.write("Save/System.sav", "refused");
    tree.write("Save/System.sav.refused-1", "kept");
    ASSERT_EQ(mkfifo(tree.path("Save/pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("System.sav", tree.path("Save/link"));
    // The kind of what a path leads to, and of the name itself.
    const std::tuple<const char*, int, int> kinds[] = {
        {"save\\system.sav", layer::kPathFile, layer::kPathFile},
        {"Save", layer::kPathFolder, layer::kPathFolder},
        {"Save\\pipe", layer::kPathOther, layer::kPathOther},
        {"Save\\link", layer::kPathFile, layer::kPathLink},
        {"Save\\none.sav", layer::kPathMissing, layer::kPathMissing}};
    for (const auto& [path, kind, entryKind] : kinds) {
        EXPECT_EQ(layer::GetPathKind(path), kind) << path;
        EXPECT_EQ(layer::GetEntryKind(path), entryKind) << path;
    }
    EXPECT_EQ(layer::RenameToUnusedName("Save\\System.sav", "Save\\System.sav.refused-1"), 1);
    EXPECT_EQ(layer::RenameToUnusedName("Save\\System.sav", "Save\\System.sav.refused-2"), 0);
    EXPECT_EQ(tree.read("Save/System.sav.refused-1"), "kept");
    EXPECT_EQ(tree.read("Save/System.sav.refused-2"), "refused");
    EXPECT_EQ(layer::RenameToUnusedName("Save\\System.sav", "Save\\Other.sav"), -1);
}

// A file named like a write's cut-short replacement is removed and counted, even when the folder
// name is given in another case; a missing folder answers -1.
TEST_F(DiskFilesTest, LeftoverWriteFilesAreRemovedAndCounted) {
    tree.write("Save/.replacement.Ab3xZ9", "cut short");
    tree.write("Save/SaveData01.sav", "a save");
    EXPECT_EQ(layer::RemoveLeftoverWriteFiles("save"), 1);
    EXPECT_EQ(NamesIn("Save"), std::vector<std::string>{"SaveData01.sav"});
    EXPECT_EQ(layer::RemoveLeftoverWriteFiles("Missing"), -1);
}

// ChangeCurrentFolder matches "game" to the disk's "Game", and later relative writes land inside
// it.
TEST_F(DiskFilesTest, RelativePathsFollowTheCurrentFolder) {
    tree.write("Game/Game.ini", "");
    ASSERT_EQ(layer::ChangeCurrentFolder("game"), 0);
    EXPECT_EQ(layer::WriteWholeFile("Game.ini", "Start=0", 7), 0);
    EXPECT_EQ(tree.read("Game/Game.ini"), "Start=0");
    EXPECT_EQ(layer::ChangeCurrentFolder("NoSuchFolder"), -1);
}

// A 0x5C that is the second byte of a two-byte character does not end the path. In "ソ\" the first
// 0x5C belongs to the character and the second is a separator, so that path does end with one.
// Null and empty paths answer 0.
TEST(EndsWithPathSeparator, AFinalTrailByteIsNoSeparator) {
    struct Case {
        const char* path;
        int ends;
    };
    const Case cases[] = {
        {"C:\\Games\\Demo", 0},
        {"C:\\Games\\Demo\\", 1},
        {"\\", 1},
        {"Games/", 1},
        {"C:\\\x95\x5C", 0},      // "表"
        {"C:\\\x83\x5C", 0},      // "ソ"
        {"C:\\\x95\x5C\\", 1},    // "表\"
        {"C:\\\x83\x5C\x5C", 1},  // "ソ\"
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layer::EndsWithPathSeparator(c.path), c.ends) << (c.path ? c.path : "null");
}

// Each folder name ends in a two-byte character whose second byte is 0x5C. The folder path given
// back must keep that byte rather than drop it as a trailing separator.
TEST_F(DiskFilesTest, TheCurrentFolderKeepsAFinalTrailByte) {
    struct Case {
        const char* disk_name;
        const char8_t* name;
    };
    for (const Case& c : {Case{"デモ表", u8"デモ表"}, Case{"デモソ", u8"デモソ"}}) {
        tree.write(std::string(c.disk_name) + "/Game.dat", "");
        const std::string name = test::Sjis(c.name);
        ASSERT_EQ(layer::ChangeCurrentFolder(name.c_str()), 0);
        char folder[4096];
        ASSERT_GT(layer::GetCurrentFolderPath(folder, sizeof folder), 0);
        EXPECT_TRUE(std::string(folder).ends_with("\\" + name)) << c.disk_name;
        ASSERT_EQ(layer::ChangeCurrentFolder(".."), 0);
    }
}

}  // namespace

namespace {

// Passed as the first member of LinkedFileKind, where a write through a link consults it with a
// path and lets the write through on 1; AcceptsNothing answers 0 and refuses.
int AcceptsEverything(const char*) {
    return 1;
}
int AcceptsNothing(const char*) {
    return 0;
}

// Ends the confinement the test started, as only the player's start makes one.
struct ConfinementEnd {
    // Runs even when an ASSERT leaves the test early, so the confinement cannot leak into later
    // tests.
    ~ConfinementEnd() { platform::EndWriteConfinement(); }
};

}  // namespace

// Confined to the game folder, the writers refuse what would land outside, each path named on
// stderr once, printable; a link to a file of the kind written goes through.
TEST_F(DiskFilesTest, WritesOutsideTheGameFolderAreRefusedAndNamedOnce) {
    // The links lead outside the game folder: Game.ini to the user's file, a name holding a
    // newline and a terminal escape, Save/Kept.sav to a cloud file, and "out" to the parent. Every
    // writer is tried through them with confinement in force.
    tree.write("user.txt", "the user's own");
    tree.write("cloud/Kept.sav", "old");
    tree.write("game/Save/.keep", "");
    std::filesystem::create_symlink("../user.txt", tree.path("game/Game.ini"));
    std::filesystem::create_symlink("../user.txt", tree.path("game/bad\nname\x1B[2J"));
    std::filesystem::create_symlink("../../cloud/Kept.sav", tree.path("game/Save/Kept.sav"));
    std::filesystem::create_symlink("..", tree.path("game/out"));
    ASSERT_EQ(layer::ChangeCurrentFolder("game"), 0);
    ConfinementEnd end;
    ASSERT_EQ(layer::ConfineWritesToFolder("."), 0);

    // Capturing stderr lets the test count the refusal lines and check how each path is printed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(layer::WriteWholeFile("Game.ini", "Start=0", 7), layer::kWriteRefused);
    EXPECT_EQ(layer::WriteWholeFile("Game.ini", "Start=0", 7), layer::kWriteRefused);
    EXPECT_EQ(layer::WriteWholeFile("bad\nname\x1B[2J", "x", 1), layer::kWriteRefused);
    const layer::LinkedFileKind refusing = {&AcceptsNothing, nullptr};
    EXPECT_EQ(layer::WriteWholeFile("Save\\Kept.sav", "new", 3, &refusing), layer::kWriteRefused);
    EXPECT_EQ(layer::RenameToUnusedName("out\\user.txt", "out\\user.txt.refused-1"),
              layer::kWriteRefused);
    EXPECT_EQ(layer::AppendToFile("out\\user.txt", "x", 1), -1);
    EXPECT_EQ(layer::MakeFolderAtPath("out\\made"), -1);
    EXPECT_EQ(layer::RemoveFileAtPath("out\\user.txt"), -1);
    const std::string printed = testing::internal::GetCapturedStderr();

    const std::string user = std::filesystem::canonical(tree.path("user.txt")).string();
    const std::string line =
        "Game.ini is not written: it leads outside the game folder, to " + user + "\n";
    EXPECT_EQ(printed.find(line), 0u) << printed;
    // The second refused write of Game.ini must not print its line again.
    EXPECT_EQ(printed.find(line, 1), std::string::npos) << "named once: " << printed;
    // The newline and escape bytes are printed as \x escapes, so the name cannot break or redraw
    // the terminal.
    EXPECT_NE(printed.find("bad\\x0aname\\x1b[2J is not written"), std::string::npos) << printed;
    for (const char* named : {"Save\\Kept.sav", "out\\user.txt is", "out\\made"})
        EXPECT_NE(printed.find(named), std::string::npos) << named << ": " << printed;
    // "out\user.txt", refused to the rename, the append and the removal, is named once.
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 5) << printed;
    EXPECT_EQ(tree.read("user.txt"), "the user's own");
    EXPECT_EQ(tree.read("cloud/Kept.sav"), "old");
    // Nothing new may appear in the tree's root, so no refused write left a temporary or renamed
    // file.
    std::vector<std::string> names = NamesIn(".");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"cloud", "game", "user.txt"}));

    const layer::LinkedFileKind accepting = {&AcceptsEverything, nullptr};
    // With a kind that accepts, the write goes through the link to the cloud file, and the link
    // itself stays a link.
    EXPECT_EQ(layer::WriteWholeFile("Save\\Kept.sav", "new", 3, &accepting), 0);
    EXPECT_EQ(tree.read("cloud/Kept.sav"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(tree.path("game/Save/Kept.sav")));
    EXPECT_EQ(layer::ConfineWritesToFolder("NoSuchFolder"), -1);
}
