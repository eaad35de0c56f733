/*
 * Damages a small archive field by field and checks the outcome. Depending on the damage, the
 * reader must refuse the archive, report an entry as not found, or fail one entry with a log line.
 * The QvaCorrupt fixture keeps plain_ as the archive with its key transform undone. Its offset
 * helpers walk from the header to the directory block, the file table and the directory table.
 * Open re-applies the key before handing the bytes over. Each table-driven test damages plain_,
 * opens it, checks the result and restores a saved copy, so the damage never stacks from case to
 * case.
 */
#include <gtest/gtest.h>

#include <functional>

#include "layer/core/archives/qva_archive.h"
#include "platform/files/file_hooks.h"
#include "tests/layer/core/archives/qva_fixture.h"
#include "tests/layer/core/files/file_fixture.h"
#include "tests/support/fifo_in_place.h"

namespace layer {
namespace {

using test::QvaFile;
using test::QvaFolder;

// Root: A.TXT (stored), SUB\IN.TXT (compressed). Damage is done to the un-keyed bytes.
class QvaCorrupt : public test::FileTest {
  public:
    void SetUp() override {
        test::FileTest::SetUp();
        plain_ = tools::WriteQvaArchive(
            QvaFolder("", {QvaFile("A.TXT", "hello"),
                           QvaFolder("SUB", {QvaFile("IN.TXT", test::RepetitiveBytes(2000))})}),
            {});
        // The archive was written with no key string, so applying the nil key's transform once
        // gives bytes whose fields read directly. Keyed applies the same transform again before
        // opening, so the tests rely on it undoing itself.
        ApplyArchiveKey(plain_.size(), plain_.data(), 0, DeriveArchiveKey(nullptr));
    }

    // Little-endian 32-bit field at a byte offset of plain_.
    std::uint32_t Field(std::size_t at) const {
        return LoadLe32(reinterpret_cast<const std::uint8_t*>(plain_.data() + at));
    }
    // Writes the low byte first, matching Field.
    void SetField(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            plain_[at + i] = static_cast<char>(value >> (8 * i));
        }
    }
    // Header offset 12 holds where the directory block starts; offsets 16 and 20 hold the file
    // table's and directory table's offsets within that block.
    std::size_t Block() const { return Field(12); }
    std::size_t FileRecord(std::size_t index) const {
        // In the root's order, record 0 is A.TXT and record 1 is SUB.
        return Block() + Field(16) + index * kArchiveFileRecordSizeNew;
    }
    std::size_t DirectoryRecord(std::uint32_t offset) const { return Block() + Field(20) + offset; }
    // A folder's file record keeps its directory-table offset at +32.
    std::size_t SubRecord() const { return DirectoryRecord(Field(FileRecord(1) + 32)); }

    std::string Keyed(std::string bytes) const {
        ApplyArchiveKey(bytes.size(), bytes.data(), 0, DeriveArchiveKey(nullptr));
        return bytes;
    }

    // When refusal is given, it receives the reader's reason text for a failed open.
    int Open(QvaArchive* archive, const std::string& bytes, const char** refusal = nullptr) const {
        const std::string keyed = Keyed(bytes);
        return OpenArchiveMemoryImage(archive, reinterpret_cast<const std::uint8_t*>(keyed.data()),
                                      keyed.size(), nullptr, refusal);
    }

    // Opens and reads one entry: its bytes, or "<open failed>".
    static std::string ReadEntry(QvaArchive* archive, const char* path) {
        ArchiveEntry entry;
        if (OpenArchiveEntry(&entry, archive, path, 0) != 0) {
            return "<open failed>";
        }
        std::string data(entry.record.size, '\0');
        // The read count is not checked; a short read would show as '\0' bytes in the result.
        ReadArchiveEntry(&entry, data.data(), static_cast<std::int64_t>(data.size()));
        CloseArchiveEntry(&entry);
        return data;
    }

    std::string plain_;
};

TEST_F(QvaCorrupt, DamagedHeadersDoNotOpenAndSayWhy) {
    constexpr const char* kNoArchive = "it is no archive, or one made with another key";
    constexpr const char* kTables = "its tables lie outside the file";
    struct Case {
        const char* what;
        std::function<void(QvaCorrupt*)> damage;
        const char* refusal;
    };
    // Header fields used here: byte 2 is the version, offset 4 the directory block's size, 8 the
    // data area's start, 12 the block's start, and 16 and 20 the two tables' offsets within the
    // block. The fields end at byte 24, so 23 bytes is one short.
    const std::vector<Case> cases = {
        {"bad magic", [](QvaCorrupt* t) { t->plain_[1] = 'W'; }, kNoArchive},
        {"version 4", [](QvaCorrupt* t) { t->plain_[2] = 4; },
         "its format version is newer than this player reads"},
        {"shorter than a header", [](QvaCorrupt* t) { t->plain_.resize(23); },
         "it is shorter than an archive header"},
        {"directory block past the file",
         [](QvaCorrupt* t) { t->SetField(4, static_cast<std::uint32_t>(t->plain_.size())); },
         kTables},
        {"directory block offset past the file",
         [](QvaCorrupt* t) { t->SetField(12, 0xFFFFFFF0u); }, kTables},
        {"data area past the file",
         [](QvaCorrupt* t) { t->SetField(8, static_cast<std::uint32_t>(t->plain_.size() + 1)); },
         kTables},
        {"file table past the block", [](QvaCorrupt* t) { t->SetField(16, t->Field(4) + 1); },
         kTables},
        {"directory table past the block", [](QvaCorrupt* t) { t->SetField(20, t->Field(4) - 8); },
         kTables},
    };
    for (const Case& c : cases) {
        // Saved before the damage and put back after each case, so the cases never stack.
        const std::string kept = plain_;
        c.damage(this);
        QvaArchive archive;
        const char* refusal = nullptr;
        // Open re-keys the damaged bytes, so only the damage differs from a good archive.
        EXPECT_EQ(Open(&archive, plain_, &refusal), -1) << c.what;
        EXPECT_STREQ(refusal, c.refusal) << c.what;
        plain_ = kept;
    }
}

TEST_F(QvaCorrupt, OnlyAnArchiveFileThatIsThereIsRefused) {
    QvaArchive archive;
    tree.write("Locked.qva", Keyed(plain_));
    // The next single file open fails, so the archive exists but cannot be read; only this case
    // earns a reason.
    platform::FailNextOpens(1);
    const char* refusal = nullptr;
    EXPECT_EQ(OpenArchiveDirectory(&archive, GamePath("Locked.qva").c_str(), nullptr, &refusal),
              -1);
    EXPECT_STREQ(refusal, "it cannot be read");
    // Set to non-null so the test proves that a missing file writes nullptr back rather than
    // leaving the value untouched.
    refusal = "unset";
    EXPECT_EQ(OpenArchiveDirectory(&archive, GamePath("Missing.qva").c_str(), nullptr, &refusal),
              -1);
    EXPECT_EQ(refusal, nullptr);
    // Writing a file inside Folder.qva makes it a folder; it also gets no reason.
    tree.write("Folder.qva/x", "");
    refusal = "unset";
    EXPECT_EQ(OpenArchiveImage(&archive, GamePath("Folder.qva").c_str(), nullptr, 0, &refusal), -1);
    EXPECT_EQ(refusal, nullptr);
    // A FIFO is there but cannot be read; neither opening waits for a writer.
    const test::FifoInPlace fifo(tree.path("Fifo.qva"));
    ASSERT_TRUE(fifo.made());
    refusal = nullptr;
    EXPECT_EQ(OpenArchiveDirectory(&archive, GamePath("Fifo.qva").c_str(), nullptr, &refusal), -1);
    EXPECT_STREQ(refusal, "it cannot be read");
    refusal = nullptr;
    EXPECT_EQ(OpenArchiveImage(&archive, GamePath("Fifo.qva").c_str(), nullptr, 0, &refusal), -1);
    EXPECT_STREQ(refusal, "it cannot be read");
}

TEST_F(QvaCorrupt, DamagedRecordsReadAsNotFound) {
    // Each case leaves the header whole so the archive opens, and breaks only something that
    // looking up A.TXT reads. The targets are the root directory record's count at +8, its
    // first-record offset at +12, A.TXT's name offset at +0, or the first two bytes of its name.
    const std::vector<std::pair<const char*, std::function<void(QvaCorrupt*)>>> cases = {
        {"count past the table",
         [](QvaCorrupt* t) { t->SetField(t->DirectoryRecord(0) + 8, 0x10000000u); }},
        {"first record past the table",
         [](QvaCorrupt* t) { t->SetField(t->DirectoryRecord(0) + 12, 0xFFFFFFF0u); }},
        {"name past the block", [](QvaCorrupt* t) { t->SetField(t->FileRecord(0), 0xFFFFFFF0u); }},
        {"name words past the block",
         [](QvaCorrupt* t) {
             const std::size_t name = t->Block() + t->Field(t->FileRecord(0));
             t->plain_[name] = '\xFF';
             t->plain_[name + 1] = '\xFF';
         }},
    };
    for (const auto& [what, damage] : cases) {
        const std::string kept = plain_;
        damage(this);
        QvaArchive archive;
        ASSERT_EQ(Open(&archive, plain_), 0) << what;
        EXPECT_EQ(ReadEntry(&archive, "A.TXT"), "<open failed>") << what;
        CloseArchive(&archive);
        plain_ = kept;
    }
}

TEST_F(QvaCorrupt, ParentCyclesAreFollowedOnlyAsFarAsAPathAsks) {
    // SUB's directory-table offset, taken from its file record.
    const std::uint32_t sub = Field(FileRecord(1) + 32);
    SetField(SubRecord() + 4, sub);         // SUB is its own parent
    SetField(DirectoryRecord(0) + 4, sub);  // and the root has one
    QvaArchive archive;
    ASSERT_EQ(Open(&archive, plain_), 0);
    // With SUB as its own parent, each ".." from SUB lands on SUB again. After three of them,
    // IN.TXT still resolves inside SUB, and each ".." follows only one parent link.
    EXPECT_EQ(ChangeArchiveDir(&archive, "SUB"), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ChangeArchiveDir(&archive, ".."), 0);
    }
    EXPECT_EQ(ReadEntry(&archive, "IN.TXT"), test::RepetitiveBytes(2000));
    CloseArchive(&archive);
}

TEST_F(QvaCorrupt, DamagedCompressedEntriesFailWithALogLineNamingThem) {
    // IN.TXT is SUB's first file; the directory record's +12 is a byte offset into the file table.
    const std::size_t record = Block() + Field(16) + Field(SubRecord() + 12);
    // A file record's +32 is its data's offset from the data area, whose start is at header offset
    // 8. +36 holds the decoded size and +40 the compressed size.
    const std::uint32_t address = Field(record + 32);
    const std::size_t block = Field(8) + address;
    const std::vector<std::pair<const char*, std::function<void(QvaCorrupt*)>>> cases = {
        {"decode longer than the record", [=](QvaCorrupt* t) { t->SetField(record + 36, 1000); }},
        {"size no block could fill", [=](QvaCorrupt* t) { t->SetField(record + 36, 0xFFFFFFF0u); }},
        {"compressed size short of the block",
         [=](QvaCorrupt* t) { t->SetField(record + 40, t->Field(record + 40) - 1); }},
        {"cut token",
         [=](QvaCorrupt* t) {
             // Ends the block with the escape byte, copied from byte 8 of the block header,
             // followed by a code whose further bytes are cut off.
             t->plain_[block + t->Field(record + 40) - 2] = t->plain_[block + 8];
             t->plain_[block + t->Field(record + 40) - 1] = 0x05;
         }},
        {"data past the file", [=](QvaCorrupt* t) { t->SetField(record + 32, 0x7FFFFFF0u); }},
        {"block shorter than its header", [=](QvaCorrupt* t) { t->SetField(record + 40, 4); }},
    };
    for (const auto& [what, damage] : cases) {
        const std::string kept = plain_;
        damage(this);
        QvaArchive archive;
        ASSERT_EQ(Open(&archive, plain_), 0) << what;
        EXPECT_EQ(ReadEntry(&archive, "SUB\\IN.TXT"), "<open failed>") << what;
        // The failure must be logged with the entry's path.
        EXPECT_NE(ReadLog().find("SUB\\IN.TXT"), std::string::npos) << what;
        // A.TXT still reads, so one bad entry leaves the rest of the archive usable.
        EXPECT_EQ(ReadEntry(&archive, "A.TXT"), "hello") << what;
        CloseArchive(&archive);
        plain_ = kept;
    }
}

TEST_F(QvaCorrupt, TruncatedArchivesFailCleanly) {
    const std::string whole = Keyed(plain_);
    const std::string path = tree.write("cut.qva", "").string();
    // Every size below 64 is tried, so each header field is cut at every byte; after that every
    // 97th size is tried up to the end.
    for (std::size_t size = 0; size < whole.size(); size += size < 64 ? 1 : 97) {
        tree.write("cut.qva", whole.substr(0, size));
        for (int mode = 0; mode < 2; ++mode) {
            QvaArchive archive;
            const int opened =
                mode == 0 ? OpenArchiveDirectory(&archive, path.c_str(), nullptr)
                          : OpenArchiveMemoryImage(
                                &archive, reinterpret_cast<const std::uint8_t*>(whole.data()), size,
                                nullptr);
            // A cut archive may still open; if it does, each entry must either fail or give its
            // full, right bytes.
            if (opened == 0) {
                for (const char* entry : {"A.TXT", "SUB\\IN.TXT"}) {
                    const std::string data = ReadEntry(&archive, entry);
                    EXPECT_TRUE(data == "<open failed>" || data == "hello" ||
                                data == test::RepetitiveBytes(2000))
                        << size;
                }
                CloseArchive(&archive);
            }
        }
    }
}

}  // namespace
}  // namespace layer
