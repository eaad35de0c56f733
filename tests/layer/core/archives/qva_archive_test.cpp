/*
 * Writes archives with the QVA writer, reads them back and checks look-up, compression, version
 * and key rules. ReadWhole is the shared probe: it opens an entry by path and reads exactly the
 * record's size. It then checks that a further read gives nothing and that the entry reports its
 * end. QvaRoundTrip crosses every version with and without a key and with storing on or off, and
 * opens each archive from memory, as a directory only, and as an image from disk. QvaLookUp builds
 * a tree where a folder and a file share one name at two levels, to test path resolution and
 * ChangeArchiveDir.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "layer/core/archives/qva_archive.h"
#include "tests/layer/core/archives/qva_fixture.h"
#include "tests/support/temp_tree.h"

namespace layer {
namespace {

using test::QvaFile;
using test::QvaFolder;

// Views the string's bytes as unsigned for the opening calls, without copying them.
const std::uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

// Returns "<not found>" rather than failing, so a missing entry shows up in the caller's
// comparison beside its path.
std::string ReadWhole(QvaArchive* archive, const std::string& path, int asynchronous = 0) {
    ArchiveEntry entry;
    if (OpenArchiveEntry(&entry, archive, path, asynchronous) != 0) {
        return "<not found>";
    }
    // Sized from the record, so a record of the wrong size shows up as a content mismatch.
    std::string data(entry.record.size, '\0');
    const int got = ReadArchiveEntry(&entry, data.data(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(got, static_cast<int>(data.size())) << path;
    // After the whole entry, a one-byte read must give 0 bytes, and the entry must then report its
    // end with -1.
    EXPECT_EQ(ReadArchiveEntry(&entry, data.data(), 1), 0);
    EXPECT_EQ(IsArchiveEntryAtEnd(&entry), -1);
    CloseArchiveEntry(&entry);
    return data;
}

// Version, key string (empty: none), store flag.
class QvaRoundTrip : public testing::TestWithParam<std::tuple<int, const char*, bool>> {
  protected:
    // An empty key string leaves key_string unset, so the writer is given no key string at all.
    tools::QvaWriteOptions Options() const {
        tools::QvaWriteOptions options;
        options.version = static_cast<std::uint16_t>(std::get<0>(GetParam()));
        if (*std::get<1>(GetParam()) != '\0') {
            options.key_string = std::get<1>(GetParam());
        }
        options.store = std::get<2>(GetParam());
        return options;
    }
    // The reader gets nullptr, not "", in the no-key cases, matching what the writer was told.
    const char* Key() const {
        return *std::get<1>(GetParam()) != '\0' ? std::get<1>(GetParam()) : nullptr;
    }
};

TEST_P(QvaRoundTrip, EveryFileReadsBackByteForByteFromMemoryAndFromDisk) {
    const tools::QvaNode tree = test::SampleQvaTree();
    const std::string bytes = tools::WriteQvaArchive(tree, Options());
    std::vector<test::QvaFileEntry> files;
    // Flattened list of upper-cased look-up paths and the bytes each one must read back as.
    test::ListQvaFiles(tree, "", &files);

    QvaArchive memory;
    ASSERT_EQ(OpenArchiveMemoryImage(&memory, Bytes(bytes), bytes.size(), Key()), 0);
    test::TempTree disk;
    const std::string path = disk.write("data.qva", bytes).string();
    QvaArchive directory_only;
    ASSERT_EQ(OpenArchiveDirectory(&directory_only, path.c_str(), Key()), 0);
    QvaArchive image;
    ASSERT_EQ(OpenArchiveImage(&image, path.c_str(), Key(), 1), 0);

    for (const test::QvaFileEntry& file : files) {
        EXPECT_EQ(ReadWhole(&memory, file.path), file.data) << file.path;
        EXPECT_EQ(ReadWhole(&directory_only, file.path), file.data) << file.path;
        // The same directory-only archive is read a second time with the asynchronous argument set
        // to 1.
        EXPECT_EQ(ReadWhole(&directory_only, file.path, 1), file.data) << file.path;
        EXPECT_EQ(ReadWhole(&image, file.path), file.data) << file.path;
    }
    CloseArchive(&memory);
    CloseArchive(&directory_only);
    CloseArchive(&image);
}

// 4 versions × 2 keys × 2 store flags make 16 instances, named for example "Version2KeyStoreOff".
INSTANTIATE_TEST_SUITE_P(VersionsKeysAndStorage, QvaRoundTrip,
                         testing::Combine(testing::Values(0, 1, 2, 3), testing::Values("", "key"),
                                          testing::Bool()),
                         [](const auto& info) {
                             return "Version" + std::to_string(std::get<0>(info.param)) +
                                    (*std::get<1>(info.param) != '\0' ? "Key" : "NoKey") +
                                    (std::get<2>(info.param) ? "StoreOn" : "StoreOff");
                         });

TEST(QvaArchive, CompressesFromVersionTwoOnly) {
    // 4000 bytes of text that compresses well.
    const tools::QvaNode tree = QvaFolder("", {QvaFile("a", test::RepetitiveBytes(4000))});
    for (const int version : {0, 1, 2, 3}) {
        tools::QvaWriteOptions options;
        options.version = static_cast<std::uint16_t>(version);
        const std::string bytes = tools::WriteQvaArchive(tree, options);
        // A stored archive holds all 4000 data bytes plus its tables, so only a compressed one can
        // come out shorter; the test expects that for versions 2 and 3 alone.
        EXPECT_EQ(bytes.size() < 4000, version >= 2) << version;
    }
}

// With 40-byte records, the bytes at offset 40 of the first record are the next record's name
// offset, which must not be read as a compressed size.
TEST(QvaArchive, VersionOneNeverDecodes) {
    tools::QvaWriteOptions options;
    options.version = 1;
    const std::string bytes = tools::WriteQvaArchive(
        QvaFolder("", {QvaFile("a", "first"), QvaFile("b", "second")}), options);
    QvaArchive archive;
    ASSERT_EQ(OpenArchiveMemoryImage(&archive, Bytes(bytes), bytes.size(), nullptr), 0);
    // The file written as "a" is found under "A".
    EXPECT_EQ(ReadWhole(&archive, "A"), "first");
    EXPECT_EQ(ReadWhole(&archive, "B"), "second");
    CloseArchive(&archive);
}

class QvaLookUp : public testing::Test {
  protected:
    void SetUp() override {
        // The root holds folder SAME and file SAME. Inside SAME are file IN, folder SAME holding
        // DEEP, and file SAME, so one name is both a folder and a file at two levels.
        bytes_ = tools::WriteQvaArchive(
            QvaFolder("", {QvaFolder("SAME", {QvaFile("IN", "inside"),
                                              QvaFolder("SAME", {QvaFile("DEEP", "deep")}),
                                              QvaFile("SAME", "inner file")}),
                           QvaFile("SAME", "file"), QvaFile("TOP", "top")}),
            {});
        ASSERT_EQ(OpenArchiveMemoryImage(&archive_, Bytes(bytes_), bytes_.size(), nullptr), 0);
    }
    void TearDown() override { CloseArchive(&archive_); }

    std::string bytes_;
    QvaArchive archive_;
};

TEST_F(QvaLookUp, FolderAndFileOfOneNameAreEachFoundByTheirOwnLookUp) {
    // A path ending in a name picks the file, not the folder of that name.
    EXPECT_EQ(ReadWhole(&archive_, "SAME"), "file");
    EXPECT_EQ(ReadWhole(&archive_, "SAME\\IN"), "inside");
    EXPECT_EQ(ReadWhole(&archive_, "SAME\\SAME"), "inner file");
    // '/' separates like '\\', and the inner SAME is taken as a folder because a name follows it.
    EXPECT_EQ(ReadWhole(&archive_, "SAME/SAME/DEEP"), "deep");
    EXPECT_EQ(ChangeArchiveDir(&archive_, "SAME"), 0);
    // After changing into SAME, a relative path starts there.
    EXPECT_EQ(ReadWhole(&archive_, "IN"), "inside");
    // A leading separator starts from the root whatever the current directory is.
    EXPECT_EQ(ReadWhole(&archive_, "\\TOP"), "top");
    EXPECT_EQ(ChangeArchiveDir(&archive_, ".."), 0);
    // The first ".." goes from SAME back to the root; the second has nowhere to go.
    EXPECT_EQ(ChangeArchiveDir(&archive_, ".."), -1) << "the root has no parent";
}

TEST_F(QvaLookUp, PathsThatNameNoFile) {
    // Each of these fails: a trailing separator (it names a folder, not a file), a doubled
    // separator, an empty path, the root, a file used as a folder, and DEEP looked for one level
    // too high.
    for (const char* path : {"TOP\\", "SAME\\", "SAME\\SAME\\", "NONE", "NONE\\IN", "TOP\\IN",
                             "SAME\\\\IN", "", "\\", "SAME\\DEEP"}) {
        ArchiveFileRecord record;
        EXPECT_FALSE(FindArchiveFile(path, &archive_, &record)) << path;
        // A failed look-up must not leave the current directory moved off the root.
        EXPECT_EQ(archive_.current_directory, 0u) << path;
    }
}

TEST(QvaArchive, WrongKeyFailsAndRetryKeyedArchivesOpenWithAnyKey) {
    const tools::QvaNode tree = QvaFolder("", {QvaFile("a", "bytes")});
    tools::QvaWriteOptions options;
    options.key_string = "right";
    const std::string keyed = tools::WriteQvaArchive(tree, options);
    QvaArchive archive;
    // Both a different key and no key refuse the archive.
    EXPECT_EQ(OpenArchiveMemoryImage(&archive, Bytes(keyed), keyed.size(), "wrong"), -1);
    EXPECT_EQ(OpenArchiveMemoryImage(&archive, Bytes(keyed), keyed.size(), nullptr), -1);

    options.key_string.reset();
    // An archive keyed with RetryArchiveKey's raw key opens with any key string given, including
    // "" and nullptr.
    options.raw_key = RetryArchiveKey();
    const std::string retry = tools::WriteQvaArchive(tree, options);
    for (const char* key : {"any", "", static_cast<const char*>(nullptr)}) {
        ASSERT_EQ(OpenArchiveMemoryImage(&archive, Bytes(retry), retry.size(), key), 0);
        EXPECT_EQ(ReadWhole(&archive, "A"), "bytes");
        CloseArchive(&archive);
    }
}

TEST(QvaArchive, KeyStringsDeriveLikeTheirFirstTwelveBytesAndEmptyLikeNone) {
    // Only the first 12 bytes count, and shorter strings are repeated up to 12, so "ab" derives
    // like "abababababab".
    EXPECT_EQ(DeriveArchiveKey("abcdefghijklXYZ"), DeriveArchiveKey("abcdefghijkl"));
    EXPECT_EQ(DeriveArchiveKey("ab"), DeriveArchiveKey("abababababab"));
    // An empty string derives the same key as none, while "a" does not.
    EXPECT_EQ(DeriveArchiveKey(""), DeriveArchiveKey(nullptr));
    EXPECT_NE(DeriveArchiveKey("a"), DeriveArchiveKey(nullptr));
}

}  // namespace
}  // namespace layer
