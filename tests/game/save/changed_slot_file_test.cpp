// The slot commands read a slot as the save-slot cache keeps it, but a store never replaces a
// file the cache did not last read or write: whatever another program put there is kept first.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/core/messages/format_text.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/save_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kNumber = 2000003;
constexpr std::int32_t kOtherNumber = 2000004;

class ChangedSlotFile : public SaveTest {
  public:
    static std::string SlotFile(int slot) { return FormatText("Save/SaveData%.2i.sav", slot); }
    fs::path Disk(const std::string& relative) const { return folder.tree().path(relative); }

    // A save of this game holding `value`, its size set by a text of `padding` bytes, as another
    // program would bring it; the cache does not see it made.
    std::string SaveHolding(std::int32_t value, std::size_t padding) {
        const SaveCache cache = TheSaveCache;
        V(3) = value;
        TheVariableStore.stringVariables[0] = std::string(padding, 'p');
        EXPECT_TRUE(WriteSaveFile(99, true, kDefaultSavePrefix));
        TheVariableStore.stringVariables[0].clear();
        const std::string bytes = ReadFile(SlotFile(99));
        fs::remove(Disk(SlotFile(99)));
        TheSaveCache = cache;
        return bytes;
    }
    // Another program's ways with a file: written to a new file and renamed over it, as a sync
    // client does, or rewritten in place, as a copy from a backup does.
    void RenameOver(const std::string& relative, const std::string& bytes) {
        std::ofstream(Disk(relative.substr(0, relative.find('/')) + "/incoming"), std::ios::binary)
            << bytes;
        fs::rename(Disk(relative.substr(0, relative.find('/')) + "/incoming"), Disk(relative));
    }
    void RewriteInPlace(const std::string& relative, const std::string& bytes) {
        std::ofstream(Disk(relative), std::ios::binary | std::ios::trunc) << bytes;
    }
    std::int32_t ValueInFile(int slot, std::int32_t id) {
        const SaveCache cache = TheSaveCache;
        TheSaveCache = SaveCache();
        const std::int32_t value = GetSlotVariable(slot, id, kDefaultSavePrefix);
        TheSaveCache = cache;
        return value;
    }
};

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

// Random orders of another program's changes (replacing, rewriting, deleting, creating a slot's
// file) and the slot commands (reads, stores, stores whose write fails, saves, a load's emptying
// of the cache): every file the other program put, unless it removed it itself or the game read
// it, is found in the end, in its slot or kept beside it. QVARN_SLOT_ORDERS sets how many orders
// run.
TEST_F(ChangedSlotFile, NoOrderOfChangesLosesAFileAnotherProgramPut) {
    const char* asked = std::getenv("QVARN_SLOT_ORDERS");
    const int orders = asked != nullptr ? std::atoi(asked) : 12;
    constexpr int kSlots = 2;
    constexpr int kSteps = 24;
    std::vector<std::string> versions;
    for (int version = 0; version < kSlots * kSteps; ++version)
        versions.push_back(SaveHolding(1000 + version, 10 + static_cast<std::size_t>(version)));
    for (int order = 0; order < orders; ++order) {
        SCOPED_TRACE(order);
        std::mt19937 random(static_cast<std::uint32_t>(order));
        TheSaveCache = SaveCache();
        fs::remove_all(Disk("Save"));
        fs::create_directory(Disk("Save"));
        // The version each slot's file holds when another program put it there, until the game
        // writes the file or the program removes it.
        std::map<int, int> putThere;
        std::set<int> toBeFound;
        int next = 0;
        for (int step = 0; step < kSteps; ++step) {
            const int slot = 1 + static_cast<int>(random() % kSlots);
            const std::string file = SlotFile(slot);
            const auto outside = [&](bool remove) {
                if (const auto there = putThere.find(slot); there != putThere.end())
                    toBeFound.erase(there->second);
                putThere.erase(slot);
                if (remove)
                    return false;
                putThere[slot] = next;
                toBeFound.insert(next);
                return true;
            };
            switch (random() % 8) {
                case 0:
                    if (outside(false))
                        RenameOver(file, versions[static_cast<std::size_t>(next++)]);
                    break;
                case 1:
                    if (fs::exists(Disk(file)) && outside(false))
                        RewriteInPlace(file, versions[static_cast<std::size_t>(next++)]);
                    break;
                case 2:
                    if (fs::exists(Disk(file)))
                        outside(true);
                    fs::remove(Disk(file));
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
                    WriteSaveFile(slot, true, kDefaultSavePrefix);
                    break;
                case 6:
                    ClearSaveCache();
                    break;
                default:
                    SetSlotVariable(slot, kOtherNumber, step, kDefaultSavePrefix);
                    EXPECT_EQ(GetSlotVariable(slot, kOtherNumber, kDefaultSavePrefix), step);
                    break;
            }
            // A file the game read it may replace with what it read and changed; a file gone from
            // its slot is no longer the other program's there.
            const auto there = putThere.find(slot);
            if (there == putThere.end())
                continue;
            if (TheSaveCache.Seen.contains(SlotPath(slot)) && FileIsAsSeen(SlotPath(slot))) {
                toBeFound.erase(there->second);
                putThere.erase(there);
            } else if (!fs::exists(Disk(file)) ||
                       ReadFile(file) != versions[static_cast<std::size_t>(there->second)]) {
                putThere.erase(there);
            }
        }
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save")))
            found.insert(ReadFile("Save/" + entry.path().filename().string()));
        for (int version : toBeFound)
            EXPECT_TRUE(found.contains(versions[static_cast<std::size_t>(version)])) << version;
    }
}

}  // namespace
}  // namespace game
