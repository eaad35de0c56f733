// The slot commands read a slot as the save-slot cache keeps it, but a store never replaces a
// file the cache did not last read or write: whatever another program put there is kept first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/save/file_before_save.h"
#include "game/save/refused_save.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/changed_slot_fixture.h"
#include "tests/support/counted_reads.h"

namespace game {
namespace {

struct Change {
    const char* what;
    std::function<void(ChangedSlotFile&, const std::string& other)> make;
    bool kept;
};

// Each file another program put in a slot's place since the cache read or wrote it is kept as
// the first free ".refused-N" before the store; the store writes the slot as the cache keeps it.
// A file deleted meanwhile and a file left alone are replaced with nothing kept.
TEST_F(ChangedSlotFile, AFileChangedOnDiskIsKeptBeforeAStoreReplacesIt) {
    const std::vector<Change> changes = {
        {"replaced by another file",
         [](ChangedSlotFile& test, const std::string& other) {
             test.RenameOver(SlotFile(1), other);
         },
         true},
        {"rewritten in place",
         [](ChangedSlotFile& test, const std::string& other) {
             test.RewriteInPlace(SlotFile(1), other);
         },
         true},
        {"deleted",
         [](ChangedSlotFile& test, const std::string&) { fs::remove(test.Disk(SlotFile(1))); },
         false},
        {"left alone", [](ChangedSlotFile&, const std::string&) {}, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        TheSaveCache = SaveCache();
        fs::remove_all(Disk("Save"));
        const std::string other = SaveHolding(22, 500);
        V(3) = 11;
        ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
        change.make(*this, other);
        EXPECT_EQ(GetSlotVariable(1, kNumber, kDefaultSavePrefix), 11) << "the cache answers";

        testing::internal::CaptureStderr();
        SetSlotVariable(1, kOtherNumber, 5, kDefaultSavePrefix);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ValueInFile(1, kNumber), 11);
        EXPECT_EQ(ValueInFile(1, kOtherNumber), 5);
        ASSERT_EQ(fs::exists(Disk(SlotFile(1) + ".refused-1")), change.kept);
        if (change.kept) {
            EXPECT_TRUE(ReadFile(SlotFile(1) + ".refused-1") == other);
            EXPECT_EQ(printed,
                      "Save\\SaveData01.sav changed on disk since the game last read or wrote it; "
                      "it is kept as Save\\SaveData01.sav.refused-1\n");
        } else {
            EXPECT_EQ(printed, "");
        }
    }
}

// A whole save copied into a slot the cache found missing is kept before a store writes the new
// game state there; the save command keeps another game's file put in place of a slot it read.
TEST_F(ChangedSlotFile, AFileThatAppearedOrWasSpoiledIsKept) {
    const std::string copied = SaveHolding(33, 700);
    EXPECT_EQ(GetSlotVariable(3, kNumber, kDefaultSavePrefix), 0);
    RenameOver(SlotFile(3), copied);
    SetSlotVariable(3, kOtherNumber, 6, kDefaultSavePrefix);
    EXPECT_TRUE(ReadFile(SlotFile(3) + ".refused-1") == copied);
    EXPECT_EQ(ValueInFile(3, kOtherNumber), 6);

    V(3) = 12;
    ASSERT_TRUE(WriteSaveFile(4, true, kDefaultSavePrefix));
    RewriteInPlace(SlotFile(4), "not a save");
    ASSERT_TRUE(WriteSaveFile(4, true, kDefaultSavePrefix));
    EXPECT_EQ(ReadFile(SlotFile(4) + ".refused-1"), "not a save");
}

// A file put in a slot's place that holds the bytes the game last read or wrote there (a sync
// client's or a backup's new copy of it) or bytes already kept beside the slot is replaced with
// nothing kept and nothing said; other bytes are kept.
TEST_F(ChangedSlotFile, AFileOfBytesTheGameKnowsIsNoChange) {
    struct Case {
        const char* what;
        std::function<void(ChangedSlotFile&, const std::string& own)> make;
        bool kept;
    };
    const std::string other = SaveHolding(22, 500);
    const std::vector<Case> cases = {
        {"renamed over with the same bytes",
         [](ChangedSlotFile& test, const std::string& own) { test.RenameOver(SlotFile(1), own); },
         false},
        {"rewritten in place with the same bytes",
         [](ChangedSlotFile& test, const std::string& own) {
             test.RewriteInPlace(SlotFile(1), own);
         },
         false},
        {"renamed over with other bytes",
         [&](ChangedSlotFile& test, const std::string&) { test.RenameOver(SlotFile(1), other); },
         true},
        {"renamed over with bytes kept already",
         [&](ChangedSlotFile& test, const std::string&) {
             fs::create_directory(test.Disk("Save"));
             std::ofstream(test.Disk(SlotFile(1) + ".refused-1"), std::ios::binary) << other;
             test.RenameOver(SlotFile(1), other);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheSaveCache = SaveCache();
        fs::remove_all(Disk("Save"));
        SetSlotVariable(1, kNumber, 11, kDefaultSavePrefix);
        c.make(*this, ReadFile(SlotFile(1)));
        const std::map<std::string, std::string> before = CopiesOf(1);
        testing::internal::CaptureStderr();
        SetSlotVariable(1, kOtherNumber, 5, kDefaultSavePrefix);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ValueInFile(1, kNumber), 11);
        EXPECT_EQ(ValueInFile(1, kOtherNumber), 5);
        const std::map<std::string, std::string> copies = CopiesOf(1);
        EXPECT_EQ(copies.size(), before.size() + (c.kept ? 1 : 0));
        EXPECT_EQ(printed.empty(), !c.kept) << printed;
        if (c.kept) {
            EXPECT_TRUE(copies.at(FormatText("SaveData01.sav.refused-%zu", copies.size())) ==
                        other);
        }
    }
}

// A slot's file the game wrote itself with the string command, or a sync client's new copy of
// what it wrote, is no change: the next store replaces it with nothing kept. Another program's
// text there is kept.
TEST_F(ChangedSlotFile, AFileTheGameWroteItselfIsNoChange) {
    struct Case {
        const char* what;
        std::function<void(ChangedSlotFile&)> make;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"written by the string command",
         [](ChangedSlotFile&) { WriteTextByCommand("Save\\SaveData01.sav", "notes"); }, false},
        {"written by the string command, then copied anew by a sync client",
         [](ChangedSlotFile& test) {
             WriteTextByCommand("save/savedata01.SAV", "notes");
             test.RenameOver(SlotFile(1), test.TextOf(SlotFile(1)));
         },
         false},
        {"written by another program",
         [](ChangedSlotFile& test) { test.RenameOver(SlotFile(1), "other notes"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheSaveCache = SaveCache();
        fs::remove_all(Disk("Save"));
        SetSlotVariable(1, kNumber, 11, kDefaultSavePrefix);
        c.make(*this);
        ASSERT_NE(ReadFile(SlotFile(1)).find("notes"), std::string::npos);
        testing::internal::CaptureStderr();
        SetSlotVariable(1, kOtherNumber, 5, kDefaultSavePrefix);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ValueInFile(1, kOtherNumber), 5);
        EXPECT_EQ(CopiesOf(1).size(), c.kept ? 1u : 0u);
        EXPECT_EQ(printed.empty(), !c.kept) << printed;
    }
}

// A slot nobody else writes: its stores and the save command's saves keep no copy, say nothing
// and read no file, not even their own.
TEST_F(ChangedSlotFile, ASlotNobodyElseWritesIsStoredWithoutReads) {
    SetSlotVariable(1, kNumber, 1, kDefaultSavePrefix);
    testing::internal::CaptureStderr();
    long long read = 0;
    {
        const test::CountedReads counted;
        for (int store = 2; store < 6; ++store) {
            SetSlotVariable(1, kNumber, store, kDefaultSavePrefix);
            V(3) = store;
            ASSERT_TRUE(WriteSaveFile(2, true, kDefaultSavePrefix));
        }
        read = counted.bytes();
    }
    EXPECT_EQ(read, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ValueInFile(1, kNumber), 5);
    EXPECT_EQ(ValueInFile(2, kNumber), 5);
    EXPECT_TRUE(CopiesOf(1).empty());
    EXPECT_TRUE(CopiesOf(2).empty());
}

// Random orders of another program's changes (replacing, rewriting, deleting, creating a slot's
// file, putting the same bytes anew or a kept copy back) and of two copies of the game's, each
// with its own cache (reads, stores, stores whose write fails, saves, a load's emptying of its
// cache, the string command's writes at a slot's name), beside copies an older player left and
// folders named as copies: every file the other program put, unless it or the string command
// replaced it or a copy of the game read it, is found in the end, in its slot or kept beside it;
// so is each copy of the game's last save of a slot that reached the disk, unless the other
// program or the string command replaced it or the other copy read it. A slot keeps no more
// copies than its bound, and the folders stay. QVARN_SLOT_ORDERS sets how many orders run.
TEST_F(ChangedSlotFile, NoOrderOfChangesLosesAFileAnotherProgramPut) {
    const char* asked = std::getenv("QVARN_SLOT_ORDERS");
    const int orders = asked != nullptr ? std::atoi(asked) : 12;
    constexpr int kSlots = 2;
    constexpr int kSteps = 40;
    constexpr int kWriters = 2;
    std::vector<std::string> versions;
    for (int version = 0; version < kSlots * kSteps; ++version)
        versions.push_back(SaveHolding(1000 + version, 10 + static_cast<std::size_t>(version)));
    for (int order = 0; order < orders; ++order) {
        SCOPED_TRACE(order);
        std::mt19937 random(static_cast<std::uint32_t>(order));
        SaveCache caches[kWriters];
        fs::remove_all(Disk("Save"));
        fs::create_directory(Disk("Save"));
        // Copies kept before, up to the bound, and folders named as copies.
        std::vector<fs::path> folders;
        for (int slot = 1; slot <= kSlots; ++slot) {
            const int kept = static_cast<int>(random() % (kMostCopiesOfASave + 1));
            for (int copy = 1; copy <= kept; ++copy) {
                std::ofstream(Disk(SlotFile(slot) + FormatText(".refused-%d", 2 * copy)))
                    << "an old copy " << copy;
            }
            if (random() % 2 == 0) {
                folders.push_back(Disk(SlotFile(slot) + ".refused-1"));
                fs::create_directory(folders.back());
            }
        }
        // The version each slot's file holds when another program put it there, until the game
        // writes the file or the program removes it; and the last save of each copy of the game
        // that reached a slot's file, by writer and slot.
        std::map<int, int> putThere;
        std::set<int> toBeFound;
        std::map<std::pair<int, int>, std::string> lastSaves;
        int next = 0;
        for (int step = 0; step < kSteps; ++step) {
            const int slot = 1 + static_cast<int>(random() % kSlots);
            const int writer = static_cast<int>(random() % kWriters);
            const std::string file = SlotFile(slot);
            const std::optional<std::string> before =
                fs::exists(Disk(file)) ? std::optional(ReadFile(file)) : std::nullopt;
            std::swap(TheSaveCache, caches[writer]);
            // Each copy's running game is its own, and changes: no two saves are alike.
            V(4) = 100 * step + writer;
            // The slot's file is replaced by the version given, or by one the oracle does not
            // follow: a save of the game's there is gone by another's hand.
            const auto outside = [&](std::optional<int> version) {
                std::erase_if(lastSaves, [&](const auto& save) {
                    return save.first.second == slot && save.second == before;
                });
                if (const auto there = putThere.find(slot); there != putThere.end())
                    toBeFound.erase(there->second);
                putThere.erase(slot);
                if (!version)
                    return false;
                putThere[slot] = *version;
                toBeFound.insert(*version);
                return true;
            };
            const int action = static_cast<int>(random() % 11);
            // A read of the slot, the slot commands' first step, takes what the file holds for
            // this copy to change and write back.
            const bool reads = action == 3 || action == 4 || action == 10;
            if (reads && !IsLoaded(SlotPath(slot)) && !IsMissing(SlotPath(slot))) {
                std::erase_if(lastSaves, [&](const auto& save) {
                    return save.first.second == slot && save.second == before;
                });
            }
            switch (action) {
                case 0:
                    if (outside(next))
                        RenameOver(file, versions[static_cast<std::size_t>(next++)]);
                    break;
                case 1:
                    if (fs::exists(Disk(file)) && outside(next))
                        RewriteInPlace(file, versions[static_cast<std::size_t>(next++)]);
                    break;
                case 2:
                    if (fs::exists(Disk(file)))
                        outside(std::nullopt);
                    fs::remove(Disk(file));
                    break;
                case 7:
                    if (fs::exists(Disk(file)))
                        RenameOver(file, ReadFile(file));
                    break;
                case 8:
                    if (const std::map<std::string, std::string> copies = CopiesOf(slot);
                        !copies.empty()) {
                        auto copy = copies.begin();
                        std::advance(copy, static_cast<long>(random() % copies.size()));
                        const auto version =
                            std::find(versions.begin(), versions.end(), copy->second);
                        outside(version != versions.end()
                                    ? std::optional(static_cast<int>(version - versions.begin()))
                                    : std::nullopt);
                        RenameOver(file, copy->second);
                    }
                    break;
                case 9:
                    outside(std::nullopt);
                    WriteTextByCommand(FormatText("Save\\SaveData%.2i.sav", slot),
                                       FormatText("notes %d", step));
                    break;
                case 3:
                    GetSlotVariable(slot, kNumber, kDefaultSavePrefix);
                    break;
                case 4:
                    platform::FailNextWrites(static_cast<int>(random() % 2));
                    SetSlotVariable(slot, kOtherNumber, step, kDefaultSavePrefix);
                    platform::FailNextWrites(0);
                    break;
                case 5:
                    // Into a slot this copy has not read or written in this run, nor found
                    // missing since its last load, the player chose to save over what is there.
                    if (!TheSaveCache.Seen.contains(SlotPath(slot)) && !IsMissing(SlotPath(slot))) {
                        std::erase_if(lastSaves, [&](const auto& save) {
                            return save.first.second == slot && save.second == before;
                        });
                    }
                    WriteSaveFile(slot, true, kDefaultSavePrefix);
                    break;
                case 6:
                    ClearSaveCache();
                    break;
                default:
                    // A store is written whatever copies lie beside the slot.
                    SetSlotVariable(slot, kOtherNumber, step, kDefaultSavePrefix);
                    EXPECT_EQ(ValueInFile(slot, kOtherNumber), step);
                    break;
            }
            if (fs::exists(Disk(file)) && ReadFile(file) != before &&
                TheSaveCache.Seen.contains(SlotPath(slot))) {
                const SeenFile& seen = TheSaveCache.Seen.at(SlotPath(slot));
                if (seen.stamp == FileStampNow(SlotPath(slot)) && seen.bytes)
                    lastSaves[{writer, slot}] = ReadFile(file);
            }
            // A file the game read it may replace with what it read and changed; a file gone from
            // its slot is no longer the other program's there.
            FileBeforeSave slotFile(SlotPath(slot));
            const bool readHere =
                TheSaveCache.Seen.contains(SlotPath(slot)) && FileIsAsSeen(slotFile);
            std::swap(TheSaveCache, caches[writer]);
            const auto there = putThere.find(slot);
            if (there == putThere.end())
                continue;
            if (readHere) {
                toBeFound.erase(there->second);
                putThere.erase(there);
            } else if (!fs::exists(Disk(file)) ||
                       ReadFile(file) != versions[static_cast<std::size_t>(there->second)]) {
                putThere.erase(there);
            }
        }
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save"))) {
            if (entry.is_regular_file())
                found.insert(ReadFile("Save/" + entry.path().filename().string()));
        }
        for (int version : toBeFound)
            EXPECT_TRUE(found.contains(versions[static_cast<std::size_t>(version)])) << version;
        for (const auto& [save, bytes] : lastSaves)
            EXPECT_TRUE(found.contains(bytes))
                << "writer " << save.first << ", slot " << save.second;
        for (int slot = 1; slot <= kSlots; ++slot)
            EXPECT_LE(CopiesOf(slot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
        for (const fs::path& folder : folders)
            EXPECT_TRUE(fs::is_directory(folder)) << folder;
    }
}

}  // namespace
}  // namespace game
