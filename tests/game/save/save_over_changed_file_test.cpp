// One rule for every write of a slot's file, the save command's as a store's: a file that changed
// since the game last read or wrote it in this run is kept beside it first; and a write that then
// fails says where that file went.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/core/messages/format_text.h"
#include "game/save/refused_save.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/changed_slot_fixture.h"
#include "tests/support/sjis.h"

namespace game {
namespace {

class SaveOverChangedFile : public ChangedSlotFile {};

TEST_F(SaveOverChangedFile, ASaveCommandKeepsAFileChangedSinceTheGameReadOrWroteIt) {
    struct Case {
        const char* what;
        // Readies the slot and returns the file another program put there, or none.
        std::function<std::string(SaveOverChangedFile&, const std::string& other)> make;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"written by the game, then by another copy",
         [](SaveOverChangedFile& test, const std::string& other) {
             EXPECT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
             test.RenameOver(SlotFile(1), other);
             return other;
         },
         true},
        {"read by the game, then written by another copy",
         [](SaveOverChangedFile& test, const std::string& other) {
             test.RenameOver(SlotFile(1), test.SaveHolding(44, 300));
             GetSlotVariable(1, kNumber, kDefaultSavePrefix);
             test.RenameOver(SlotFile(1), other);
             return other;
         },
         true},
        {"found empty by the game, then written by another copy",
         [](SaveOverChangedFile& test, const std::string& other) {
             GetSlotVariable(1, kNumber, kDefaultSavePrefix);
             test.RenameOver(SlotFile(1), other);
             return other;
         },
         true},
        {"written by the game, which then loaded a save, then by another copy",
         [](SaveOverChangedFile& test, const std::string& other) {
             EXPECT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
             ClearSaveCache();
             test.RenameOver(SlotFile(1), other);
             return other;
         },
         true},
        {"written by the game alone",
         [](SaveOverChangedFile&, const std::string&) {
             EXPECT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
             return std::string();
         },
         false},
        {"written by the game, then copied anew with its bytes",
         [](SaveOverChangedFile& test, const std::string&) {
             EXPECT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
             test.RenameOver(SlotFile(1), test.TextOf(SlotFile(1)));
             return std::string();
         },
         false},
        {"empty", [](SaveOverChangedFile&, const std::string&) { return std::string(); }, false},
        {"not looked at in this run: the player chose to save over it",
         [](SaveOverChangedFile& test, const std::string& other) {
             test.RenameOver(SlotFile(1), other);
             return std::string();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheSaveCache = SaveCache();
        fs::remove_all(Disk("Save"));
        fs::create_directory(Disk("Save"));
        const std::string other = SaveHolding(22, 500);
        const std::string replaced = c.make(*this, other);
        V(3) = 77;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ValueInFile(1, kNumber), 77);
        const std::map<std::string, std::string> copies = CopiesOf(1);
        ASSERT_EQ(copies.size(), c.kept ? 1u : 0u);
        if (c.kept) {
            EXPECT_TRUE(copies.begin()->second == replaced);
            EXPECT_EQ(printed,
                      "Save\\SaveData01.sav changed on disk since the game last read or wrote it; "
                      "it is kept as Save\\SaveData01.sav.refused-1\n");
        } else {
            EXPECT_EQ(printed, "");
        }
    }
}

// At the copies' bound the save command keeps the changed file as a store does: the copy kept
// longest ago gives way to it, whatever time its bytes carry (here the latest).
TEST_F(SaveOverChangedFile, ASaveCommandAtTheCopiesBoundLetsTheOldestCopyGo) {
    fs::create_directory(Disk("Save"));
    for (int copy = 1; copy <= kMostCopiesOfASave; ++copy) {
        const fs::path name = Disk(SlotFile(1) + FormatText(".refused-%d", copy));
        std::ofstream(name) << "copy " << copy;
        fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::hours(copy));
    }
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    const std::string other = SaveHolding(22, 500);
    RenameOver(SlotFile(1), other);
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    const std::map<std::string, std::string> copies = CopiesOf(1);
    EXPECT_EQ(copies.size(), static_cast<std::size_t>(kMostCopiesOfASave));
    EXPECT_FALSE(copies.contains("SaveData01.sav.refused-1")) << "the one kept first went";
    const std::string next = FormatText("SaveData01.sav.refused-%d", kMostCopiesOfASave + 1);
    EXPECT_TRUE(copies.at(next) == other) << "the new copy takes the number after the highest";
}

// A write that fails after the changed file was kept aside names the copy that holds it, in the
// game folder's terms, and says the slot has no file; a disk without room shows its box as a
// full disk does before a write. The store stays for the slot's reads, and the next store that
// is written takes it to the file.
TEST_F(SaveOverChangedFile, AFailedWriteSaysWhereTheFileItReplacesWent) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        bool changed;
        bool diskFull;
    };
    const std::vector<Case> cases = {
        {"no room for its bytes",
         [] { platform::FillDiskForTests(platform::DiskFull::kNoBlocks, 1); }, true, true},
        {"no room for another file",
         [] { platform::FillDiskForTests(platform::DiskFull::kNoInodes, 1); }, true, true},
        {"a failed write", [] { platform::FailNextWrites(1); }, true, false},
        {"no room, the game's own file there",
         [] { platform::FillDiskForTests(platform::DiskFull::kNoBlocks, 1); }, false, true},
        {"a failed write, the game's own file there", [] { platform::FailNextWrites(1); }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheSaveCache = SaveCache();
        reports.errors().clear();
        fs::remove_all(Disk("Save"));
        SetSlotVariable(1, kNumber, 5, kDefaultSavePrefix);
        const std::string own = ReadFile(SlotFile(1));
        const std::string other = SaveHolding(22, 500);
        if (c.changed)
            RenameOver(SlotFile(1), other);
        c.fail();
        testing::internal::CaptureStderr();
        SetSlotVariable(1, kNumber, 6, kDefaultSavePrefix);
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_EQ(reports.errors().size(), c.diskFull ? 1u : 0u);
        if (c.diskFull) {
            EXPECT_EQ(reports.errors()[0].line1,
                      test::Sjis(u8"セーブ処理エラー：ハードディスク容量が足りませんでした"));
        }
        if (c.changed) {
            EXPECT_EQ(printed,
                      "Save\\SaveData01.sav changed on disk since the game last read or wrote it; "
                      "it is kept as Save\\SaveData01.sav.refused-1\n"
                      "The save Save\\SaveData01.sav cannot be written; the file that was there is "
                      "kept as Save\\SaveData01.sav.refused-1, and the slot has no file until a "
                      "save is written there\n");
            EXPECT_FALSE(Exists(SlotFile(1)));
            EXPECT_TRUE(ReadFile(SlotFile(1) + ".refused-1") == other);
        } else {
            EXPECT_EQ(printed, c.diskFull ? ""
                                          : "The save Save\\SaveData01.sav cannot be written; the "
                                            "file on disk stays as it was\n");
            EXPECT_TRUE(ReadFile(SlotFile(1)) == own);
        }
        EXPECT_EQ(GetSlotVariable(1, kNumber, kDefaultSavePrefix), 6);
        SetSlotVariable(1, kOtherNumber, 7, kDefaultSavePrefix);
        EXPECT_EQ(ValueInFile(1, kNumber), 6);
        EXPECT_EQ(ValueInFile(1, kOtherNumber), 7);
        EXPECT_EQ(CopiesOf(1).size(), c.changed ? 1u : 0u);
    }
}

}  // namespace
}  // namespace game
