/*
 * Exercises the file layer that takes game paths (backslash separators, any letter case, Shift-JIS
 * names) and works on a Unix disk: reading, writing, seeking, status, renames, removal, folders
 * and the current folder. Much of the file checks that writers stay confined to the game folder. A
 * WriteConfinementScope names that folder and records each refused write as a game path, disk path
 * and reason. The test hooks change state for the whole process: simulated rename, link and mknod
 * limits, forced open failures, read delays, denied reads and an entry-change hook. Each test that
 * sets a hook resets it before it ends.
 */
#include "platform/files/file_system.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_hooks.h"
#include "platform/files/game_path.h"
#include "tests/platform/files/game_tree.h"
#include "tests/support/fifo_in_place.h"
#include "tests/support/folder_events.h"
#include "tests/support/sjis.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace {

using test::GamePathIn;
using test::Sjis;

// Uses lstat, so a symlink is described itself and not its target. A failed call is recorded as a
// test failure but still returns the zeroed struct.
struct stat StatusOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Sizes the buffer from Size() and trims it to what a single Read returned. A negative count (an
// error) gives an empty string instead of a huge resize.
std::string ReadAll(platform::File& file) {
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    const std::int64_t count = file.Read(bytes.data(), bytes.size());
    bytes.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
    return bytes;
}

TEST(FileSystem, CreateWriteAppendReadSeek) {
    test::TempTree tree;
    tree.write("Save/.keep", "");
    // The folder exists as Save but is named SAVE here, and the file name is in Shift-JIS. The
    // read of Save/表.sav below shows the file lands under its UTF-8 name.
    const std::string path = GamePathIn(tree, "SAVE\\" + Sjis(u8"表.sav"));
    {
        std::optional<platform::File> file = platform::CreateFileForWrite(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Write("hello", 5), 5);
        EXPECT_TRUE(file->Flush());
        EXPECT_TRUE(file->Close());
        // Closing a second time returns false.
        EXPECT_FALSE(file->Close());
    }
    {
        // Append writes after the five existing bytes, which makes 11 in all.
        std::optional<platform::File> file = platform::OpenFileForAppend(path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->Write(" world", 6), 6);
    }
    EXPECT_EQ(tree.read("Save/表.sav"), "hello world");

    std::optional<platform::File> file = platform::OpenFileForRead(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), 11);
    // Five bytes back from the end of 11 lands at 6, where world starts.
    EXPECT_EQ(file->Seek(-5, platform::SeekOrigin::kEnd), 6);
    char tail[8] = {};
    EXPECT_EQ(file->Read(tail, sizeof tail), 5);
    EXPECT_STREQ(tail, "world");
    // At the end of the file Read returns 0, not -1.
    EXPECT_EQ(file->Read(tail, sizeof tail), 0);
    EXPECT_EQ(file->Seek(2, platform::SeekOrigin::kBegin), 2);
    EXPECT_EQ(file->Seek(1, platform::SeekOrigin::kCurrent), 3);
    EXPECT_EQ(file->Tell(), 3);
    // A position before the start is rejected with -1.
    EXPECT_EQ(file->Seek(-1, platform::SeekOrigin::kBegin), -1);
    EXPECT_EQ(file->Write("x", 1), -1);  // opened for reading

    // Creating a file that already exists empties it.
    std::optional<platform::File> emptied = platform::CreateFileForWrite(path);
    ASSERT_TRUE(emptied);
    EXPECT_EQ(emptied->Size(), 0);
}

// A FIFO is refused at once, without waiting for a writer.
TEST(FileSystem, OpenRefusesMissingFilesFoldersAndFifos) {
    test::TempTree tree;
    tree.write("Data/a.txt", "a");
    EXPECT_FALSE(platform::OpenFileForRead(GamePathIn(tree, "Data\\b.txt")));
    // A folder is refused for reading here and for writing below. A missing parent folder is
    // refused for writing.
    EXPECT_FALSE(platform::OpenFileForRead(GamePathIn(tree, "Data")));
    EXPECT_FALSE(platform::CreateFileForWrite(GamePathIn(tree, "Missing\\a.txt")));
    EXPECT_FALSE(platform::CreateFileForWrite(GamePathIn(tree, "Data")));
    // FifoInPlace makes a named pipe at the path. Opening it for reading must fail and not block.
    const test::FifoInPlace fifo(tree.path("Data/fifo.txt"));
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(platform::OpenFileForRead(GamePathIn(tree, "Data\\fifo.txt")));
    // A default-constructed File is not open, so Read and Size both return -1.
    platform::File closed;
    char byte;
    EXPECT_EQ(closed.Read(&byte, 1), -1);
    EXPECT_EQ(closed.Size(), -1);
}

TEST(FileSystem, OnlyRegularFilesAreRegular) {
    test::TempTree tree;
    tree.write("Data/a.txt", "a");
    const test::FifoInPlace fifo(tree.path("Data/fifo.txt"));
    ASSERT_TRUE(fifo.made());
    const struct {
        const char* path;
        bool regular;
    } cases[] = {{"Data\\A.TXT", true},
                 {"Data", false},
                 {"Data\\fifo.txt", false},
                 {"Data\\missing.txt", false}};
    // A.TXT finds a.txt, so letter case is ignored. Folders, FIFOs and missing names all answer
    // false.
    for (const auto& [path, regular] : cases)
        EXPECT_EQ(platform::IsRegularFile(GamePathIn(tree, path)), regular) << path;
    // The same holds for the null device named through a game-style path.
    EXPECT_FALSE(platform::IsRegularFile("\\dev\\null"));
}

TEST(FileSystem, WhyAFileThatIsThereCannotBeRead) {
    test::TempTree tree;
    tree.write("Data/a.txt", "a");
    const test::FifoInPlace fifo(tree.path("Data/fifo.txt"));
    ASSERT_TRUE(fifo.made());
    using platform::ReadRefusal;
    const struct {
        const char* path;
        bool denied;
        ReadRefusal refusal;
        bool opens;
    } cases[] = {{"Data\\A.TXT", false, ReadRefusal::kNone, true},
                 {"Data\\missing.txt", false, ReadRefusal::kNone, false},
                 {"Data\\missing.txt", true, ReadRefusal::kNone, false},
                 {"Data", false, ReadRefusal::kNotARegularFile, false},
                 {"Data\\fifo.txt", false, ReadRefusal::kNotARegularFile, false},
                 {"Data\\a.txt", true, ReadRefusal::kPermissionDenied, false}};
    // DenyReads is set before each case. A missing file gives kNone yet does not open, so kNone
    // only means no refusal applies. Denied reads turn an existing file's answer into
    // kPermissionDenied but leave a missing file at kNone.
    for (const auto& [path, denied, refusal, opens] : cases) {
        platform::DenyReads(denied);
        EXPECT_EQ(platform::WhyNotReadable(GamePathIn(tree, path)), refusal) << path;
        EXPECT_EQ(platform::OpenFileForRead(GamePathIn(tree, path)).has_value(), opens) << path;
    }
    // DenyReads is process-wide, so it is cleared after the loop.
    platform::DenyReads(false);
}

TEST(FileSystem, StatRenameRemoveAndMakeFolder) {
    test::TempTree tree;
    tree.write("Save/tmp.sav", "new!");
    tree.write("Save/SAVE01.SAV", "old");

    // save\TMP.SAV finds Save/tmp.sav in another letter case, and its size is the four bytes of
    // "new!".
    const std::optional<platform::FileStatus> status =
        platform::StatPath(GamePathIn(tree, "save\\TMP.SAV"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->size, 4);
    EXPECT_FALSE(status->is_folder);
    EXPECT_NEAR(static_cast<double>(status->modified_unix_seconds),
                static_cast<double>(std::time(nullptr)), 60.0);
    const std::optional<platform::FileStatus> folder = platform::StatPath(GamePathIn(tree, "SAVE"));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->is_folder);
    EXPECT_FALSE(platform::StatPath(GamePathIn(tree, "save\\none")));

    // The target matching case-insensitively is replaced, keeping its name on disk.
    EXPECT_TRUE(platform::RenamePath(GamePathIn(tree, "save\\tmp.sav"),
                                     GamePathIn(tree, "save\\Save01.sav")));
    EXPECT_EQ(tree.read("Save/SAVE01.SAV"), "new!");
    EXPECT_FALSE(platform::StatPath(GamePathIn(tree, "save\\tmp.sav")));
    // tmp.sav is gone after the rename, so renaming it again fails.
    EXPECT_FALSE(
        platform::RenamePath(GamePathIn(tree, "save\\tmp.sav"), GamePathIn(tree, "save\\x.sav")));

    // The Shift-JIS name is made as a folder, and it can then be found under a different letter
    // case of Save.
    EXPECT_TRUE(platform::MakeFolder(GamePathIn(tree, "save\\" + Sjis(u8"予備"))));
    EXPECT_TRUE(platform::StatPath(GamePathIn(tree, "Save\\" + Sjis(u8"予備")))->is_folder);
    // A folder that already exists, or one whose parent is missing, cannot be made.
    EXPECT_FALSE(platform::MakeFolder(GamePathIn(tree, "save\\" + Sjis(u8"予備"))));
    EXPECT_FALSE(platform::MakeFolder(GamePathIn(tree, "missing\\x")));

    // RemoveFile refuses a folder, and removing the same file a second time fails.
    EXPECT_FALSE(platform::RemoveFile(GamePathIn(tree, "save\\" + Sjis(u8"予備"))));
    EXPECT_TRUE(platform::RemoveFile(GamePathIn(tree, "SAVE\\save01.sav")));
    EXPECT_FALSE(platform::RemoveFile(GamePathIn(tree, "SAVE\\save01.sav")));
}

// The file systems a rename to an unused name meets: one with a no-replace rename, and those where
// the name is taken first by a file of its own: plain renames only and no hard links (exFAT or FAT
// through FUSE), hard links refused with an I/O error (an rclone mount), or plain renames only on
// a file system that makes no file by mknod either.
struct RenameFileSystem {
    // Shown by SCOPED_TRACE, so a failure names the file system it ran on.
    const char* what;
    // Turns off the no-replace rename.
    bool plainRenamesOnly;
    // Makes hard links fail with I/O errors.
    bool linksFail;
    // Stops mknod from making a file.
    bool noMknod;
};
// The first entry, with every flag off, is also the default that Use({}) restores.
const std::vector<RenameFileSystem> kRenameFileSystems = {
    {"no-replace renames", false, false, false},
    {"plain renames only", true, false, false},
    {"links refused with an I/O error", false, true, false},
    {"plain renames only, no mknod", true, false, true},
};
// Sets all three hooks together, so no flag from an earlier file system carries over into the next
// one.
void Use(const RenameFileSystem& fileSystem) {
    platform::SetPlainRenamesOnly(fileSystem.plainRenamesOnly);
    platform::SetLinksFailWithIoErrors(fileSystem.linksFail);
    platform::SetNoMknod(fileSystem.noMknod);
}

TEST(FileSystem, RenameToUnusedNameNeverReplacesWhatIsThere) {
    using platform::UnusedNameRename;
    for (const RenameFileSystem& fileSystem : kRenameFileSystems) {
        SCOPED_TRACE(fileSystem.what);
        Use(fileSystem);
        test::TempTree tree;
        tree.write("Save/System.sav", "refused");
        tree.write("Save/System.sav.REFUSED-1", "kept earlier");
        tree.write("Save/Sub/.keep", "");
        const std::string from = GamePathIn(tree, "Save\\System.sav");
        // The name taken differs only in letter case from the existing REFUSED-1, and it still
        // counts as taken. That file's contents are checked afterwards.
        EXPECT_EQ(
            platform::RenameToUnusedName(from, GamePathIn(tree, "Save\\System.sav.refused-1")),
            UnusedNameRename::kNameTaken)
            << "taken in another letter case";
        // A folder at the target name also counts as taken.
        EXPECT_EQ(platform::RenameToUnusedName(from, GamePathIn(tree, "Save\\Sub")),
                  UnusedNameRename::kNameTaken);
        EXPECT_EQ(tree.read("Save/System.sav.REFUSED-1"), "kept earlier");
        // refused-2 is free, so the file moves there with its bytes and the source name is left
        // empty.
        EXPECT_EQ(
            platform::RenameToUnusedName(from, GamePathIn(tree, "Save\\System.sav.refused-2")),
            UnusedNameRename::kRenamed);
        EXPECT_EQ(tree.read("Save/System.sav.refused-2"), "refused");
        EXPECT_FALSE(platform::StatPath(from));
        // The source has already moved away. That gives kFailed, not kNameTaken.
        EXPECT_EQ(platform::RenameToUnusedName(from, GamePathIn(tree, "Save\\Other.sav")),
                  UnusedNameRename::kFailed)
            << "nothing to rename";
        // A folder as the source is not moved.
        EXPECT_EQ(platform::RenameToUnusedName(GamePathIn(tree, "Save\\Sub"),
                                               GamePathIn(tree, "Save\\Moved")),
                  UnusedNameRename::kFailed)
            << "folders stay";
        // Save ends with exactly REFUSED-1, refused-2 and Sub, so no placeholder or temporary
        // entry is left on any of the four file systems.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.path("Save")), {}), 3)
            << "nothing left beside them";
    }
    // Resets the hooks so later tests see no simulated limits.
    Use({});
}

// No file is open for writing under the new name once the rename lands there: a file system that
// writes a file out at its close (an rclone mount without a cache of writes) would write the empty
// file the name was taken by over the one renamed onto it.
TEST(FileSystem, RenameToUnusedNameLeavesNoFileOpenForWritingAtTheNewName) {
    for (const RenameFileSystem& fileSystem : kRenameFileSystems) {
        SCOPED_TRACE(fileSystem.what);
        Use(fileSystem);
        test::TempTree tree;
        tree.write("Save/System.sav", "refused");
        // Watches Save through inotify for writes that complete at close and for entries moved
        // into the folder.
        test::FolderEvents events(tree.path("Save"), IN_CLOSE_WRITE | IN_MOVED_TO);
        EXPECT_EQ(platform::RenameToUnusedName(GamePathIn(tree, "Save\\System.sav"),
                                               GamePathIn(tree, "Save\\System.sav.refused-1")),
                  platform::UnusedNameRename::kRenamed);
        // Collects, in order, only the close-write and moved-to bits of the events reported for
        // the new name.
        std::vector<std::uint32_t> atTheName;
        for (const test::FolderEvents::Event& event : events.Take())
            if (event.name == "System.sav.refused-1")
                atTheName.push_back(event.mask & (IN_CLOSE_WRITE | IN_MOVED_TO));
        ASSERT_FALSE(atTheName.empty());
        // The last event at the name must be the move in, so no close-after-write follows the
        // rename onto that name.
        EXPECT_EQ(atTheName.back(), static_cast<std::uint32_t>(IN_MOVED_TO))
            << "the rename is the last change at the name";
        EXPECT_EQ(tree.read("Save/System.sav.refused-1"), "refused");
    }
    Use({});
}

// With plain renames only, a file another program puts at the new name, once the empty file of
// the rename's own took it, is kept: renamed over that empty file, or written into it, before the
// rename onto it. Nothing done meanwhile is the counter-case. A rename gives the file a new time
// there, as FAT through FUSE does.
TEST(FileSystem, RenameToUnusedNameKeepsWhatAnotherPutsAtTheNameItTook) {
    using platform::UnusedNameRename;
    // What the hook does at the new name after the rename has taken it.
    enum class Meanwhile { kNothing, kRenamedOver, kWrittenInto };
    struct Case {
        const char* what;
        Meanwhile meanwhile;
        UnusedNameRename renamed;
        const char* atTheName;
    };
    const std::vector<Case> cases = {
        {"nothing", Meanwhile::kNothing, UnusedNameRename::kRenamed, "refused"},
        {"another file renamed over it", Meanwhile::kRenamedOver, UnusedNameRename::kNameTaken,
         "other"},
        {"bytes written into it", Meanwhile::kWrittenInto, UnusedNameRename::kNameTaken, "other"},
    };
    // Set once for every case and cleared after the loop.
    platform::SetPlainRenamesOnly(true);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        test::TempTree tree;
        tree.write("Save/System.sav", "refused");
        // The hook lambda captures nothing, so its state reaches it through the context pointer.
        struct Other {
            const test::TempTree* tree;
            Meanwhile meanwhile;
        } other{&tree, test.meanwhile};
        // The hook is called with disk paths the rename changes. It acts only at the new name: it
        // either writes other into the entry there or renames another file over it.
        platform::SetEntryChangeHook(
            [](const std::string& diskPath, void* context) {
                const auto& other = *static_cast<Other*>(context);
                if (!diskPath.ends_with("refused-1") || other.meanwhile == Meanwhile::kNothing)
                    return;
                if (other.meanwhile == Meanwhile::kWrittenInto) {
                    other.tree->write("Save/System.sav.refused-1", "other");
                } else {
                    other.tree->write("Save/incoming", "other");
                    std::filesystem::rename(other.tree->path("Save/incoming"), diskPath);
                }
            },
            &other);
        const std::string from = GamePathIn(tree, "Save\\System.sav");
        // The inode and modification time before the rename, to compare with the file that ends up
        // at the new name.
        const struct stat before = StatusOf(tree.path("Save/System.sav"));
        EXPECT_EQ(
            platform::RenameToUnusedName(from, GamePathIn(tree, "Save\\System.sav.refused-1")),
            test.renamed);
        // Cleared right after the call, because the context points into this iteration's locals.
        platform::SetEntryChangeHook(nullptr, nullptr);
        EXPECT_EQ(tree.read("Save/System.sav.refused-1"), test.atTheName);
        // On success the file at the new name keeps the source's inode, so it was moved, not
        // copied, and it carries a new modification time. When the name was taken by another file,
        // the source keeps its bytes.
        if (test.renamed == UnusedNameRename::kRenamed) {
            const struct stat after = StatusOf(tree.path("Save/System.sav.refused-1"));
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_FALSE(after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                         after.st_mtim.tv_nsec == before.st_mtim.tv_nsec)
                << "a new time";
        } else {
            EXPECT_EQ(tree.read("Save/System.sav"), "refused");
        }
    }
    // Restores the default for later tests.
    platform::SetPlainRenamesOnly(false);
}

TEST(FileSystem, OnlyLeftoverReplacementFilesAreRemoved) {
    test::TempTree tree;
    struct Case {
        const char* name;
        bool removed;
    };
    // Only .replacement. followed by exactly six letters or digits is removed. Five or seven
    // characters, a hyphen, a missing leading dot or a capital R all keep the file.
    const Case cases[] = {{".replacement.Ab3xZ9", true},  {".replacement.000000", true},
                          {".replacement.Ab3xZ", false},  {".replacement.Ab3xZ90", false},
                          {".replacement.Ab-xZ9", false}, {"replacement.Ab3xZ9", false},
                          {".Replacement.Ab3xZ9", false}, {"SaveData01.sav", false}};
    for (const Case& c : cases)
        tree.write(std::string("Save/") + c.name, "x");
    // A folder, a symlink and a FIFO carrying the same prefix stay as well.
    tree.write("Save/.replacement.Folder/.keep", "");
    std::filesystem::create_symlink(tree.path("Save/SaveData01.sav"),
                                    tree.path("Save/.replacement.Linked"));
    ASSERT_EQ(mkfifo(tree.path("Save/.replacement.Fifo00").c_str(), 0600), 0);
    // A replacement still open leaves a temporary file of the shape removed, and the sweep deletes
    // it too.
    std::optional<platform::ReplacementFile> unfinished =
        platform::CreateReplacementFile(GamePathIn(tree, "Save\\SaveData02.sav"));
    ASSERT_TRUE(unfinished);

    // Three removals: the two matching names plus the unfinished writer's file.
    EXPECT_EQ(platform::RemoveLeftoverReplacementFiles(GamePathIn(tree, "save")), 3);
    EXPECT_FALSE(std::filesystem::exists(unfinished->disk_path)) << "the writer's own name";
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(tree.path(std::string("Save/") + c.name)), !c.removed)
            << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(tree.path("Save/.replacement.Folder")));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.path("Save/.replacement.Linked")));
    EXPECT_TRUE(std::filesystem::is_fifo(tree.path("Save/.replacement.Fifo00")));
    // A missing folder gives no count at all, not zero.
    EXPECT_EQ(platform::RemoveLeftoverReplacementFiles(GamePathIn(tree, "Missing")), std::nullopt);
}

// A save linked into another folder is written through the link, which stays, when the file
// linked to is a save (the allowance's judgement) under the same name; a link to anything else
// outside the game folder, or to nothing there, is refused and nothing outside changes.
TEST(FileSystem, AReplacementIsWrittenThroughALinkToAFileOfItsKind) {
    const struct {
        const char* linked_to;
        bool is_save;
        bool written_through;
    } cases[] = {{"Cloud/SaveData01.sav", true, true},
                 {"Cloud/SaveData01.sav", false, false},
                 {"Cloud/Other.sav", true, false},
                 {"Cloud/Missing.sav", true, false}};
    for (const auto& [linked_to, is_save, written_through] : cases) {
        test::TempTree tree;
        tree.write("Game/Save/.keep", "");
        tree.write("Cloud/SaveData01.sav", "old");
        tree.write("Cloud/Other.sav", "old");
        const std::filesystem::path link = tree.path("Game/Save/SaveData01.sav");
        std::filesystem::create_symlink(tree.path(linked_to), link);
        // Writes are confined to Game, while the link's target in Cloud lies outside it.
        test::WriteConfinementScope scope(tree.path("Game"));
        platform::WriteAllowance allowance;
        // The allowance judges whether the linked-to file is a save. Here it simply returns each
        // case's answer.
        allowance.is_same_kind = [same_kind = is_save](const std::string&) { return same_kind; };
        bool refused = false;
        std::optional<platform::ReplacementFile> replacement = platform::CreateReplacementFile(
            GamePathIn(tree, "Game\\Save\\SaveData01.sav"), &allowance, &refused);
        // refused is set exactly when the write does not go through: the target is judged not a
        // save, has another name (Other.sav), or is missing.
        EXPECT_EQ(refused, !written_through) << linked_to << " " << is_save;
        if (written_through) {
            ASSERT_TRUE(replacement) << linked_to;
            ASSERT_EQ(replacement->file.Write("new", 3), 3);
            ASSERT_TRUE(platform::CommitReplacementFile(*replacement)) << linked_to;
        } else {
            EXPECT_FALSE(replacement) << linked_to << " " << is_save;
        }
        // In every case the link itself stays a link.
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << linked_to;
        EXPECT_EQ(tree.read("Cloud/SaveData01.sav"), written_through ? "new" : "old") << linked_to;
        EXPECT_EQ(tree.read("Cloud/Other.sav"), "old") << linked_to;
        // Cloud still holds exactly its two files, so neither a temporary file nor the missing
        // target was made there.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.path("Cloud")),
                                std::filesystem::directory_iterator()),
                  2)
            << linked_to << ": no temporary file is left, nothing is made";
    }
}

// A replacement takes its name whatever is there. A FIFO or a file that has another name gives
// the name up (the other name keeps the old file), which is reported once the new file is in
// place; a plain file, a new name and a link to a file inside are replaced with nothing said.
TEST(FileSystem, AReplacedFileNotOfItsOwnIsReported) {
    // What stands at Game.ini before the replacement is created.
    enum class Kind { kNew, kPlain, kLinkInside, kFifo, kHardLink };
    const struct {
        const char* name;
        Kind kind;
        bool reported;
    } cases[] = {{"a new file", Kind::kNew, false},
                 {"an ordinary file", Kind::kPlain, false},
                 {"a link to a file inside", Kind::kLinkInside, false},
                 {"a FIFO", Kind::kFifo, true},
                 {"a hard link to a file outside", Kind::kHardLink, true}};
    for (const auto& [name, kind, reported] : cases) {
        SCOPED_TRACE(name);
        test::TempTree tree;
        tree.write("home/notes.txt", "old");
        tree.write("home/game/sub/Game.ini", "old");
        const std::filesystem::path at = tree.path("home/game/Game.ini");
        if (kind == Kind::kPlain)
            tree.write("home/game/Game.ini", "old");
        else if (kind == Kind::kLinkInside)
            std::filesystem::create_symlink("sub/Game.ini", at);
        else if (kind == Kind::kFifo)
            ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
        else if (kind == Kind::kHardLink)
            std::filesystem::create_hard_link(tree.path("home/notes.txt"), at);
        test::WriteConfinementScope scope(tree.path("home/game"));
        const std::string game_path = GamePathIn(tree, "home\\game\\Game.ini");
        // No allowance is given, yet every kind below is still replaced.
        std::optional<platform::ReplacementFile> replacement =
            platform::CreateReplacementFile(game_path);
        ASSERT_TRUE(replacement);
        ASSERT_EQ(replacement->file.Write("new", 3), 3);
        ASSERT_TRUE(platform::CommitReplacementFile(*replacement));
        // Through a link inside the folder, the new bytes reach the file it names, sub/Game.ini.
        const bool through_link = kind == Kind::kLinkInside;
        EXPECT_EQ(tree.read(through_link ? "home/game/sub/Game.ini" : "home/game/Game.ini"), "new");
        // notes.txt, hard-linked to Game.ini in one case, keeps old because the replacement takes
        // the name without writing into the shared file.
        EXPECT_EQ(tree.read("home/notes.txt"), "old");
        if (reported) {
            // The report's disk path is compared after canonical resolves any links in the tree's
            // own path.
            const std::filesystem::path on_disk =
                std::filesystem::canonical(tree.path("home/game")) / "Game.ini";
            // Exactly one report, with the reason for a replaced file, unlike the reason a refused
            // write in place gives.
            EXPECT_EQ(scope.refused(), (std::vector{std::pair{game_path, on_disk.string()}}));
            EXPECT_EQ(scope.reasons(),
                      std::vector{platform::WriteRefusal::kNotOwnPlainFileReplaced});
        } else {
            EXPECT_TRUE(scope.refused().empty());
        }
    }
}

// Every writer of the file layer is confined: through a folder linked out of the game folder
// nothing is created, emptied, appended to, renamed, removed or made; a link inside the game
// folder that leads out is renamed or removed itself, never what it leads to.
TEST(FileSystem, EveryWriterIsConfinedToTheGameFolder) {
    test::TempTree tree;
    tree.write("home/.bashrc", "the user's own");
    tree.write("home/.replacement.Ab3xZ9", "the user's own too");
    tree.write("home/game/Save/.keep", "");
    // linked.txt is a link from inside the game folder to .bashrc outside it, and out is a link to
    // the folder above the game folder.
    std::filesystem::create_symlink("../.bashrc", tree.path("home/game/linked.txt"));
    std::filesystem::create_symlink("..", tree.path("home/game/out"));
    test::WriteConfinementScope scope(tree.path("home/game"));
    const auto in_game = [&](const char* relative) {
        return GamePathIn(tree, std::string("home\\game\\") + relative);
    };

    // Each of these ten calls reaches outside through a link and must fail.
    EXPECT_FALSE(platform::CreateFileForWrite(in_game("linked.txt")));
    EXPECT_FALSE(platform::OpenFileForAppend(in_game("linked.txt")));
    EXPECT_FALSE(platform::CreateFileForWrite(in_game("out\\new.txt")));
    EXPECT_FALSE(platform::CreateReplacementFile(in_game("out\\.bashrc")));
    EXPECT_FALSE(platform::MakeFolder(in_game("out\\made")));
    EXPECT_FALSE(platform::RemoveFile(in_game("out\\.bashrc")));
    EXPECT_FALSE(platform::RenamePath(in_game("out\\.bashrc"), in_game("taken.txt")));
    EXPECT_FALSE(platform::RenamePath(in_game("Save\\.keep"), in_game("out\\.bashrc")));
    EXPECT_EQ(
        platform::RenameToUnusedName(in_game("out\\.bashrc"), in_game("out\\.bashrc.refused-1")),
        platform::UnusedNameRename::kRefused);
    // Sweeping leftovers through out removes nothing and answers 0, not the empty result a missing
    // folder gives, and it is still recorded as refused.
    EXPECT_EQ(platform::RemoveLeftoverReplacementFiles(in_game("out")), 0);
    EXPECT_EQ(tree.read("home/.bashrc"), "the user's own");
    EXPECT_EQ(tree.read("home/.replacement.Ab3xZ9"), "the user's own too");
    EXPECT_FALSE(std::filesystem::exists(tree.path("home/new.txt")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("home/made")));
    EXPECT_FALSE(std::filesystem::exists(tree.path("home/.bashrc.refused-1")));
    // One refused entry for each of the ten calls.
    EXPECT_EQ(scope.refused().size(), 10u);

    // The link itself lies inside: it is renamed aside, then removed.
    EXPECT_EQ(platform::RenameToUnusedName(in_game("linked.txt"), in_game("linked.txt.refused-1")),
              platform::UnusedNameRename::kRenamed);
    // What was renamed is the link itself, still a symlink under its new name.
    EXPECT_TRUE(std::filesystem::is_symlink(tree.path("home/game/linked.txt.refused-1")));
    // Removing the link deletes only the link. .bashrc keeps its contents, and no new refusal is
    // recorded.
    EXPECT_TRUE(platform::RemoveFile(in_game("linked.txt.refused-1")));
    EXPECT_EQ(tree.read("home/.bashrc"), "the user's own");
    EXPECT_EQ(scope.refused().size(), 10u);
}

// The writes in place open without waiting and write only a plain file of their own: a FIFO
// (no reader ever comes) or a file that has another name, outside the game folder or in it, is
// refused and reported, and stays as it was. An ordinary file, a new one and a link to a file
// inside the folder are written.
TEST(FileSystem, AWriteInPlaceWritesOnlyAPlainFileOfItsOwn) {
    // What stands at Log.txt before each writer opens it.
    enum class Kind { kNew, kPlain, kLinkInside, kFifo, kHardLinkOut, kHardLinkIn };
    const struct {
        const char* name;
        Kind kind;
        bool written;
    } cases[] = {{"a new file", Kind::kNew, true},
                 {"an ordinary file", Kind::kPlain, true},
                 {"a link to a file inside", Kind::kLinkInside, true},
                 {"a FIFO", Kind::kFifo, false},
                 {"a hard link to a file outside", Kind::kHardLinkOut, false},
                 {"a hard link to a file inside", Kind::kHardLinkIn, false}};
    // Each writer starts from old: create empties the file, append adds to it.
    const struct {
        const char* name;
        std::optional<platform::File> (*open)(std::string_view);
        const char* after;  // the file written, from "old"
    } writers[] = {{"create", &platform::CreateFileForWrite, "new"},
                   {"append", &platform::OpenFileForAppend, "oldnew"}};
    for (const auto& writer : writers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(writer.name) + ", " + c.name);
            test::TempTree tree;
            tree.write("home/notes.txt", "old");
            tree.write("home/game/sub/file.txt", "old");
            const std::filesystem::path name = tree.path("home/game/Log.txt");
            // Kept beside the tree so the pipe lives through the checks below.
            std::optional<test::FifoInPlace> fifo;
            switch (c.kind) {
                case Kind::kNew:
                    break;
                case Kind::kPlain:
                    tree.write("home/game/Log.txt", "old");
                    break;
                case Kind::kLinkInside:
                    std::filesystem::create_symlink("sub/file.txt", name);
                    break;
                case Kind::kFifo:
                    fifo.emplace(name);
                    ASSERT_TRUE(fifo->made());
                    break;
                case Kind::kHardLinkOut:
                    std::filesystem::create_hard_link(tree.path("home/notes.txt"), name);
                    break;
                case Kind::kHardLinkIn:
                    std::filesystem::create_hard_link(tree.path("home/game/sub/file.txt"), name);
                    break;
            }
            // Made after the setup, so only the writer's own attempt can be recorded.
            test::WriteConfinementScope scope(tree.path("home/game"));
            const std::string log_path = GamePathIn(tree, "home\\game\\Log.txt");
            const std::filesystem::path on_disk =
                std::filesystem::canonical(tree.path("home/game")) / "Log.txt";
            // A refused open returns no file at all.
            std::optional<platform::File> file = writer.open(log_path);
            EXPECT_EQ(file.has_value(), c.written);
            if (file) {
                EXPECT_EQ(file->Write("new", 3), 3);
            }
            // Destroys the File so its writes are done before the reads below.
            file.reset();
            if (fifo) {
                EXPECT_EQ(fifo->WritersLetGo(), 0) << "the write waited for a reader";
            }
            // A new file has no old bytes, so both writers leave just new.
            const std::string written = c.kind == Kind::kNew ? "new" : writer.after;
            EXPECT_EQ(tree.read("home/notes.txt"), "old");
            // Only a link inside the folder passes the write on to sub/file.txt. The hard link
            // inside shares that file's inode, yet it stays old because the write is refused.
            EXPECT_EQ(tree.read("home/game/sub/file.txt"),
                      c.kind == Kind::kLinkInside ? written : "old");
            if (c.kind == Kind::kNew || c.kind == Kind::kPlain) {
                EXPECT_EQ(tree.read("home/game/Log.txt"), written);
            }
            if (c.written) {
                EXPECT_TRUE(scope.refused().empty());
            } else {
                // A single report, with the reason for a write in place, unlike the reason a
                // replacement gives.
                EXPECT_EQ(scope.refused(), (std::vector{std::pair{log_path, on_disk.string()}}));
                EXPECT_EQ(scope.reasons(), std::vector{platform::WriteRefusal::kNotOwnPlainFile});
            }
        }
    }
}

TEST(FileSystem, FailNextOpensHook) {
    test::TempTree tree;
    tree.write("a.txt", "a");
    const std::string path = GamePathIn(tree, "a.txt");
    // The count covers opens of any kind: one read and one create use it up, and the third open
    // succeeds.
    platform::FailNextOpens(2);
    EXPECT_FALSE(platform::OpenFileForRead(path));
    EXPECT_FALSE(platform::CreateFileForWrite(GamePathIn(tree, "b.txt")));
    EXPECT_TRUE(platform::OpenFileForRead(path));
    platform::FailNextOpens(5);
    // Zero clears the pending count of five.
    platform::FailNextOpens(0);
    EXPECT_TRUE(platform::OpenFileForRead(path));
}

TEST(FileSystem, ReadDelayHook) {
    test::TempTree tree;
    tree.write("a.txt", "abc");
    std::optional<platform::File> file = platform::OpenFileForRead(GamePathIn(tree, "a.txt"));
    ASSERT_TRUE(file);
    // Set after the open, so only the Read waits. It is cleared before the assertion so a failure
    // leaves no delay behind.
    platform::SetReadDelayMilliseconds(30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadAll(*file), "abc");
    const auto waited = std::chrono::steady_clock::now() - start;
    platform::SetReadDelayMilliseconds(0);
    EXPECT_GE(waited, std::chrono::milliseconds(30));
}

TEST(FileSystem, CurrentAndTemporaryFolders) {
    test::TempTree tree;
    tree.write("Game/Data/a.txt", "a");
    const std::string saved = platform::GetCurrentFolder();
    ASSERT_TRUE(platform::SetCurrentFolder(GamePathIn(tree, "game")));
    // GetCurrentFolder gives the folder as it is on disk, Game, not as it was asked for.
    EXPECT_EQ(platform::GetCurrentFolder(), GamePathIn(tree, "Game"));
    // A relative game path resolves against the current folder, ignoring letter case.
    std::optional<platform::File> file = platform::OpenFileForRead("data\\A.TXT");
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(*file), "a");
    // A file and a missing path are both refused, and the current folder stays where it was.
    EXPECT_FALSE(platform::SetCurrentFolder("Data\\a.txt"));
    EXPECT_FALSE(platform::SetCurrentFolder("Missing"));
    EXPECT_EQ(platform::GetCurrentFolder(), GamePathIn(tree, "Game"));
    ASSERT_TRUE(platform::SetCurrentFolder(saved));

    // The temporary folder is TMPDIR converted to a game path.
    EXPECT_EQ(platform::TemporaryFolder(), platform::DiskPathToGamePath(std::getenv("TMPDIR")));
}

TEST(FileSystem, ConcurrentLookupsWhileFilesAreAdded) {
    test::TempTree tree;
    for (int i = 0; i < 20; ++i)
        tree.write("Data/File" + std::to_string(i) + ".TXT", "x");
    // Atomic because four threads count failures at once.
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            for (int round = 0; round < 50; ++round) {
                for (int i = 0; i < 20; ++i) {
                    const std::string path =
                        GamePathIn(tree, "data\\file" + std::to_string(i) + ".txt");
                    if (!platform::OpenFileForRead(path))
                        ++failures;
                }
            }
        });
    }
    // The main thread keeps adding files to Data while the readers look up existing names. No
    // lookup may fail meanwhile, and the last added name is found afterwards in another letter
    // case.
    for (int i = 0; i < 50; ++i)
        tree.write("Data/New" + std::to_string(i), "");
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_TRUE(platform::StatPath(GamePathIn(tree, "data\\NEW49")));
}

}  // namespace
