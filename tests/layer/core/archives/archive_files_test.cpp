/*
 * Tests of data-file access where an archive named after a folder stands in for that folder's
 * files inside the chosen game folder. The fixture makes the test tree's root the game folder.
 * WriteArchive builds an archive from a QvaNode tree, with a key if one is given. ReadAll reads a
 * path through the archive-aware size, open, read and close calls, returning "<missing>" when the
 * size lookup fails. The tests cover the archive extension, the key and the reset of both, how
 * paths resolve to an archive, folder rules, and the bounds on open files and cached archives.
 * They also cover archives that vanish, whole-image mode, and searches inside archives.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "layer/core/archives/archive_file_operations.h"
#include "layer/core/archives/archive_path.h"
#include "layer/core/files/file_messages_texts.h"
#include "layer/core/files/full_path.h"
#include "tests/layer/core/archives/qva_fixture.h"
#include "tests/layer/core/files/file_fixture.h"
#include "tests/support/joined.h"

namespace layer {
namespace {

using test::QvaFile;
using test::QvaFolder;

class ArchiveFiles : public test::FileTest {
  protected:
    // Archives written at tree paths count as inside the game folder only because the root is
    // chosen here; the folder test chooses others per case.
    void SetUp() override {
        FileTest::SetUp();
        ChooseArchiveFolder(GamePath("").c_str());
    }

    // Without a key the write options stay at their defaults.
    void WriteArchive(const std::string& relative, const tools::QvaNode& content,
                      const char* key = nullptr) {
        tools::QvaWriteOptions options;
        if (key != nullptr) {
            options.key_string = key;
        }
        tree.write(relative, tools::WriteQvaArchive(content, options));
    }

    // The size lookup comes first, and a negative size means neither an archive nor the disk has
    // the file. Otherwise exactly that many bytes are read into a zero-filled string.
    std::string ReadAll(const std::string& path) {
        const int size = GetDataFileSize(path.c_str());
        if (size < 0) {
            return "<missing>";
        }
        const FileHandle file = OpenDataFile(path.c_str(), 0);
        std::string data(static_cast<std::size_t>(size), '\0');
        ReadDataFile(data.data(), size, file);
        CloseDataFile(file);
        return data;
    }
};

// The SJIS-encoded name checks that non-ASCII entry names are found and listed.
tools::QvaNode DataTree() {
    return QvaFolder("", {QvaFolder("BasicData", {QvaFile("X.dat", "from the archive"),
                                                  QvaFile(test::Sjis(u8"表.txt"), "hyou")})});
}

TEST_F(ArchiveFiles, ArchiveShadowsTheFolderItIsNamedAfter) {
    ChooseArchiveExtension("qent");
    WriteArchive("Data.qent", DataTree());
    tree.write("Data/BasicData/X.dat", "from the disk");
    tree.write("Data/OnlyOnDisk.dat", "never read");
    tree.write("Other/Y.dat", "plain");

    EXPECT_EQ(ReadAll("Data\\BasicData\\X.dat"), "from the archive");
    // Lookups ignore case and accept forward slashes as well as backslashes.
    EXPECT_EQ(ReadAll("data/basicdata/x.DAT"), "from the archive");
    EXPECT_EQ(ReadAll("Data\\BasicData\\" + test::Sjis(u8"表.txt")), "hyou");
    // The archive stands in for the whole Data folder, so a disk file it lacks reads as missing.
    // Other, which has no archive, reads from disk.
    EXPECT_EQ(ReadAll("Data\\OnlyOnDisk.dat"), "<missing>");
    EXPECT_EQ(ReadAll("Data\\Missing\\X.dat"), "<missing>");
    EXPECT_EQ(ReadAll("Other\\Y.dat"), "plain");

    int index = -1;
    std::string archive_path;
    std::string rest;
    // A result of 0 means the path resolved. rest is the upper-case path inside the archive, and
    // archive_path is the upper-case full path with the upper-case extension.
    ASSERT_EQ(ResolveArchivePath("Data\\BasicData\\X.dat", &index, &archive_path, &rest), 0);
    EXPECT_EQ(rest, "BASICDATA\\X.DAT");
    EXPECT_EQ(archive_path, MakeUpperFullPath("Data") + ".QENT");
    // Resolving holds a cache slot, which must be given back here; the cached-archive test shows
    // held slots staying busy.
    ReleaseCachedArchive(index);
    EXPECT_EQ(ResolveArchivePath("Data", &index, nullptr, nullptr), -1)
        << "the last component is never an archive";
}

TEST_F(ArchiveFiles, ExtensionDefaultsToQvaAndRefusesSixtyFourCharacters) {
    WriteArchive("Data.QVA", DataTree());
    EXPECT_EQ(ReadAll("Data\\BasicData\\X.dat"), "from the archive");
    ChooseArchiveExtension(std::string(63, 'e').c_str());
    EXPECT_EQ(Archives().extension.size(), 63u);
    // Up to 63 characters are accepted, while 64 characters or a null pointer leave the extension
    // empty.
    ChooseArchiveExtension(std::string(64, 'e').c_str());
    EXPECT_EQ(Archives().extension, "");
    ChooseArchiveExtension(nullptr);
    EXPECT_EQ(Archives().extension, "");
}

TEST_F(ArchiveFiles, KeyStringIsCutToTwelveAndOpensArchivesKeyedWithIt) {
    // Only the first twelve characters are kept, and an archive written with those twelve opens.
    ChooseArchiveKey("abcdefghijklmnopqrst");
    EXPECT_EQ(Archives().key, "abcdefghijkl");
    WriteArchive("Data.qva", DataTree(), "abcdefghijkl");
    EXPECT_EQ(ReadAll("Data\\BasicData\\X.dat"), "from the archive");
}

TEST_F(ArchiveFiles, StartUpClearsExtensionKeyAndFolder) {
    ChooseArchiveExtension("qent");
    ChooseArchiveKey("key");
    // ResetFileSystem clears the extension, switches the key off and empties the folder.
    ResetFileSystem();
    EXPECT_EQ(Archives().extension, "");
    EXPECT_EQ(Archives().key_on, 0);
    EXPECT_EQ(Archives().folder, "");
}

// The game folder a/game (also reached through the link "link"): archives beside it
// (a/game.qva, link.qva) and above it (a.qva) hold the names of its own files and of a file
// beside it; only folders inside it are stood in for, however the path reaches them.
TEST_F(ArchiveFiles, OnlyFoldersInsideTheGameFolderAreStoodInFor) {
    WriteArchive("a.qva",
                 QvaFolder("", {QvaFolder("game", {QvaFolder("Data", {QvaFile("X.dat", "a.qva")}),
                                                   QvaFile("Plain.dat", "a.qva")}),
                                QvaFolder("Beside", {QvaFile("Z.dat", "a.qva")})}));
    WriteArchive("a/game.qva", QvaFolder("", {QvaFolder("Data", {QvaFile("X.dat", "game.qva")}),
                                              QvaFile("Plain.dat", "game.qva")}));
    WriteArchive("a/game/Data.qva", QvaFolder("", {QvaFile("X.dat", "Data.qva")}));
    WriteArchive("link.qva", QvaFolder("", {QvaFile("Plain.dat", "link.qva")}));
    WriteArchive("a/game/Other/Deep.qva", QvaFolder("", {QvaFile("Y.dat", "Deep.qva")}));
    tree.write("a/game/Data/X.dat", "disk");
    tree.write("a/game/Plain.dat", "disk");
    tree.write("a/Beside/Z.dat", "disk");
    std::filesystem::create_directory_symlink(tree.path("a/game"), tree.path("link"));
    std::string upper_game = GamePath("a\\game");
    UpperCasePath(&upper_game);

    // The cases choose the game folder as an absolute path, upper-cased with a trailing backslash,
    // relative through "..", through "Data\..", or through the link. They also reach files by
    // relative, absolute, upper-case and ".."-laden paths. Plain.dat and Beside\Z.dat always come
    // from disk because a.qva, game.qva and link.qva lie outside the folder. With no folder
    // chosen, Data\X.dat comes from disk as well.
    const struct {
        std::string folder;  // chosen as the game folder
        std::string current;
        std::string path;
        const char* read;
    } cases[] = {
        {GamePath("a\\game"), "a\\game", "Data\\X.dat", "Data.qva"},
        {GamePath("a\\game"), "a\\game", "Other\\Deep\\Y.dat", "Deep.qva"},
        {GamePath("a\\game"), "a\\game", "Plain.dat", "disk"},
        {GamePath("a\\game"), "a", "game\\Data\\X.dat", "Data.qva"},
        {GamePath("a\\game"), "", GamePath("a\\game\\Data\\X.dat"), "Data.qva"},
        {GamePath("a\\game"), "", upper_game + "\\DATA\\X.DAT", "Data.qva"},
        {upper_game + "\\", "a\\game", "data\\x.dat", "Data.qva"},
        {"..\\game", "a\\game", "Data\\X.dat", "Data.qva"},
        {GamePath("a\\game"), "a\\game", "..\\game\\Data\\X.dat", "Data.qva"},
        {GamePath("a\\game"), "a\\game", "..\\Beside\\Z.dat", "disk"},
        {GamePath("a\\game"), "a\\game", "Data\\..\\Plain.dat", "disk"},
        {GamePath("a\\game"), "a\\game", "Data\\..\\..\\Beside\\Z.dat", "disk"},
        {GamePath("a\\game\\Data\\.."), "a\\game", "Data\\X.dat", "Data.qva"},
        {GamePath("link"), "link", "Data\\X.dat", "Data.qva"},
        {GamePath("link"), "link", "Plain.dat", "disk"},
        {"", "a\\game", "Data\\X.dat", "disk"},
    };
    for (const auto& [folder, current, path, read] : cases) {
        // Each case sets the current folder first, because a relative folder and relative paths
        // resolve against it.
        ASSERT_TRUE(platform::SetCurrentFolder(GamePath(current))) << current;
        ChooseArchiveFolder(folder.c_str());
        EXPECT_EQ(ReadAll(path), read) << folder << " | " << current << " | " << path;
    }
}

TEST_F(ArchiveFiles, ArchiveWithAWrongKeyCountsAsAbsent) {
    WriteArchive("Data.qva", DataTree(), "right");
    tree.write("Data/BasicData/X.dat", "from the disk");
    ChooseArchiveKey("wrong");
    EXPECT_EQ(ReadAll("Data\\BasicData\\X.dat"), "from the disk");
}

// Handles alternate between a plain file and an archive entry, so both kinds count against the
// same bound of kMaxArchiveAwareFiles.
TEST_F(ArchiveFiles, FiveHundredThirteenthOpenFileIsRefusedUntilOneCloses) {
    tree.write("a.txt", "a");
    WriteArchive("Data.qva", DataTree());
    std::vector<FileHandle> files;
    for (int i = 0; i < kMaxArchiveAwareFiles; ++i) {
        files.push_back(OpenDataFile(i % 2 == 0 ? "a.txt" : "Data\\BasicData\\X.dat", 0));
        ASSERT_NE(files.back(), 0u) << i;
    }
    EXPECT_EQ(OpenDataFile("a.txt", 0), 0u);
    const std::string text = kTooManyOpenFilesText;
    // The logged message is matched without the text's last character.
    EXPECT_NE(ReadLog().find(text.substr(0, text.size() - 1)), std::string::npos);
    CloseDataFile(files[7]);
    const FileHandle again = OpenDataFile("Data\\BasicData\\X.dat", 0);
    // The slot freed by closing handle 7 is reused, and the handle is the slot index ORed with
    // 0xF0000000.
    EXPECT_EQ(again, 0xF0000000u | 7u);
    files[7] = again;
    for (const FileHandle file : files) {
        EXPECT_EQ(CloseDataFile(file), 0);
    }
    // Closing a handle twice returns -1.
    EXPECT_EQ(CloseDataFile(files[0]), -1) << "a closed handle names no file";
}

// The soft descriptor limit is raised to the hard one so that holding kMaxCachedArchives archives
// at once does not fail on the process limit; the saved limit is restored at the end.
TEST_F(ArchiveFiles, WithEveryArchiveSlotInUseAPathOpensThePlainFile) {
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    const std::string bytes =
        tools::WriteQvaArchive(QvaFolder("", {QvaFile("x.dat", "archived")}), {});
    for (int i = 0; i <= kMaxCachedArchives; ++i) {
        tree.write(test::Joined({"A", std::to_string(i), ".qva"}), bytes);
    }
    tree.write("A512/x.dat", "plain");
    std::vector<int> held;
    // Each archive resolved here keeps its slot until it is released, so the loop fills the cache.
    // A512 is left unresolved.
    for (int i = 0; i < kMaxCachedArchives; ++i) {
        int index = -1;
        ASSERT_EQ(ResolveArchivePath(test::Joined({"A", std::to_string(i), "\\x.dat"}), &index,
                                     nullptr, nullptr),
                  0);
        held.push_back(index);
    }
    // With no slot free, A512's archive cannot be used and the plain file is read instead.
    EXPECT_EQ(ReadAll("A512\\x.dat"), "plain");
    ReleaseCachedArchive(held[3]);
    EXPECT_EQ(ReadAll("A512\\x.dat"), "archived") << "an idle archive makes room";
    ClearArchiveState();
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(ArchiveFiles, RememberedArchiveThatCannotOpenAgainLeavesThePlainFile) {
    WriteArchive("Data.qva", DataTree());
    tree.write("Data/BasicData/X.dat", "from the disk");
    EXPECT_EQ(ReadAll("Data\\BasicData\\X.dat"), "from the archive");
    // Idle archives are closed while the cache still remembers Data.qva; once the file is removed,
    // reopening it fails and the disk file is served.
    CloseIdleArchives();
    std::filesystem::remove(tree.path("Data.qva"));
    EXPECT_EQ(ReadAll("Data\\BasicData\\X.dat"), "from the disk");
}

TEST_F(ArchiveFiles, WholeImageModeServesEntriesFromMemory) {
    WriteArchive("Data.qva", DataTree());
    const std::string path = MakeUpperFullPath("Data.qva");
    const int index = OpenCachedArchive(-1, path, GamePath("Data.qva"), 1, 1);
    ASSERT_GE(index, 0);
    QvaArchive* archive = Archives().cache[index].archive;
    EXPECT_EQ(archive->whole_image, 1);
    ArchiveEntry entry;
    // In whole-image mode, opening an entry loads the image and closes the archive's file, so
    // later reads come from memory.
    ASSERT_EQ(OpenArchiveEntry(&entry, archive, "BASICDATA\\X.DAT", 0), 0);
    EXPECT_EQ(archive->image_load_pending, 0);
    EXPECT_EQ(archive->file, 0u) << "the file is closed once the image is in";
    std::string data(16, '\0');
    // Asking for 100 bytes returns 16, the length of the entry.
    EXPECT_EQ(ReadArchiveEntry(&entry, data.data(), 100), 16);
    EXPECT_EQ(data, "from the archive");
    CloseArchiveEntry(&entry);
    // Opening by path finds the same index, and each of the two opens is matched by one of the two
    // releases that follow.
    EXPECT_EQ(OpenCachedArchive(index, path, "", 0, 0), index) << "found by its path";
    ReleaseCachedArchive(index);
    ReleaseCachedArchive(index);
}

TEST_F(ArchiveFiles, SearchesInsideArchivesListDotsAndNamesInTheirCase) {
    WriteArchive("Data.qva", DataTree());
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"Data\\BasicData\\*", {".", "..", "X.dat", test::Sjis(u8"表.txt")}},
        {"Data\\BasicData\\*.DAT", {"X.dat"}},
        {"Data\\*", {".", "BasicData"}},
        {"Data\\BasicData\\x.dat", {"X.dat"}},
    };
    // A folder inside an archive lists "." and ".." before its entries, but Data, the archive's
    // root, lists only ".". Names come back in their stored case even when the pattern differs.
    for (const auto& [pattern, expected] : cases) {
        FileInfo info;
        std::vector<std::string> names;
        const int search = ArchiveAwareFindFirst(pattern.c_str(), &info);
        ASSERT_GE(search, 0) << pattern;
        do {
            names.push_back(info.name);
        } while (ArchiveAwareFindNext(search, &info) == 0);
        EXPECT_EQ(ArchiveAwareFindClose(search), 0);
        EXPECT_EQ(names, expected) << pattern;
    }
    FileInfo info;
    ASSERT_GE(ArchiveAwareFindFirst("Data\\BasicData\\X.*", &info), 0);
    EXPECT_EQ(info.directory, 0);
    EXPECT_EQ(info.size_low, 16u);
    EXPECT_EQ(info.last_write_time.year, 2022);
    // A pattern with no match and a folder that is not in the archive both return -1, while a null
    // info pointer still starts a search.
    EXPECT_EQ(ArchiveAwareFindFirst("Data\\BasicData\\*.png", &info), -1);
    EXPECT_EQ(ArchiveAwareFindFirst("Data\\None\\*", &info), -1);
    EXPECT_GE(ArchiveAwareFindFirst("Data\\*", nullptr), 0);
}

}  // namespace
}  // namespace layer
