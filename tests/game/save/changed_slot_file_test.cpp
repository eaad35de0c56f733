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

#include "game/core/events/common_event.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/save/file_before_save.h"
#include "game/save/refused_save.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/save_fixture.h"
#include "tests/support/counted_reads.h"
#include "tools/lib/data_writers/command_list_builder.h"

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
    std::string TextOf(const std::string& relative) const { return ReadFile(relative); }
    // The copies kept beside a slot's file, by name.
    std::map<std::string, std::string> CopiesOf(int slot) const {
        std::map<std::string, std::string> copies;
        const std::string stem = FormatText("SaveData%.2i.sav.refused-", slot);
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save"))) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(stem))
                copies[name] = ReadFile("Save/" + name);
        }
        return copies;
    }
    // The string command's write of a text file, as an event runs it.
    static void WriteTextByCommand(const std::string& name, const std::string& text) {
        TheVariableStore.stringVariables[1] = text;
        CommonEvents.events[0].commands =
            tools::CommandListBuilder().Add(122, {3000001, 6 << 8, 0}, {name}).Build();
        TheScreenState.SceneNumber = 1;
        EventInterpreter interpreter;
        interpreter.SetUpInterpreter(0, false);
        interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
        RunInterpreter(interpreter);
    }
    static std::size_t LinesHolding(const std::string& printed, const std::string& part) {
        std::size_t lines = 0;
        for (std::size_t at = printed.find(part); at != std::string::npos;
             at = printed.find(part, at + 1))
            ++lines;
        return lines;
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

// Two copies of the game, each with its own cache, store into one slot in turns. Each store that
// finds the other's file keeps it, so that every file one of them replaced is found in the end,
// in the slot or beside it; but the copies stop at the slot's bound: a store past it is not
// written, reads as stored in its own game, and is told once for the slot, not once a store.
TEST_F(ChangedSlotFile, TwoWritersInTurnsKeepBoundedCopiesAndLoseNoSave) {
    constexpr int kStores = 40;
    SaveCache caches[2];
    std::optional<std::string> seen[2];
    std::int32_t stored[2] = {0, 0};
    std::set<std::string> replaced;
    testing::internal::CaptureStderr();
    for (int store = 0; store < kStores; ++store) {
        const int writer = store % 2;
        TheSaveCache = std::move(caches[writer]);
        const std::optional<std::string> before =
            fs::exists(Disk(SlotFile(1))) ? std::optional(ReadFile(SlotFile(1))) : std::nullopt;
        // A writer's first store reads the slot first: what is there then is its own to replace.
        if (!seen[writer])
            seen[writer] = before.value_or("");
        stored[writer] = 100 * writer + store;
        SetSlotVariable(1, kOtherNumber, stored[writer], kDefaultSavePrefix);
        EXPECT_EQ(GetSlotVariable(1, kOtherNumber, kDefaultSavePrefix), stored[writer]);
        // A store written replaced what was there: the other's file, or its own.
        if (const std::string after = ReadFile(SlotFile(1)); after != before.value_or("")) {
            if (before && *before != *seen[writer])
                replaced.insert(*before);
            seen[writer] = after;
        }
        caches[writer] = std::move(TheSaveCache);
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::map<std::string, std::string> copies = CopiesOf(1);
    EXPECT_LE(copies.size(), static_cast<std::size_t>(kMostCopiesOfASave));
    EXPECT_EQ(LinesHolding(printed, "it is kept as"), copies.size());
    EXPECT_EQ(LinesHolding(printed, "copies of it are kept already"), 1u) << printed;
    std::set<std::string> found = {ReadFile(SlotFile(1))};
    for (const auto& [name, bytes] : copies)
        found.insert(bytes);
    for (const std::string& file : replaced)
        EXPECT_TRUE(found.contains(file));
    for (int writer = 0; writer < 2; ++writer) {
        TheSaveCache = std::move(caches[writer]);
        EXPECT_EQ(GetSlotVariable(1, kOtherNumber, kDefaultSavePrefix), stored[writer]) << writer;
        caches[writer] = std::move(TheSaveCache);
    }
    // With the copies moved away, the writer held back writes what it stored meanwhile.
    fs::create_directory(Disk("moved"));
    for (const auto& [name, bytes] : copies)
        fs::rename(Disk("Save/" + name), Disk("moved/" + name));
    const int heldBack = seen[0] == ReadFile(SlotFile(1)) ? 1 : 0;
    TheSaveCache = std::move(caches[heldBack]);
    SetSlotVariable(1, kNumber, 7, kDefaultSavePrefix);
    EXPECT_EQ(ValueInFile(1, kOtherNumber), stored[heldBack]);
    EXPECT_EQ(CopiesOf(1).size(), 1u);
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
// file, putting the same bytes anew or a kept copy back) and the game's (reads, stores, stores
// whose write fails, saves, a load's emptying of the cache, the string command's writes at a
// slot's name): every file the other program put, unless it or the game's string command replaced
// it or the game read it, is found in the end, in its slot or kept beside it, and a slot keeps no
// more copies than its bound, which old copies bring near. QVARN_SLOT_ORDERS sets how many orders
// run.
TEST_F(ChangedSlotFile, NoOrderOfChangesLosesAFileAnotherProgramPut) {
    const char* asked = std::getenv("QVARN_SLOT_ORDERS");
    const int orders = asked != nullptr ? std::atoi(asked) : 12;
    constexpr int kSlots = 2;
    constexpr int kSteps = 40;
    std::vector<std::string> versions;
    for (int version = 0; version < kSlots * kSteps; ++version)
        versions.push_back(SaveHolding(1000 + version, 10 + static_cast<std::size_t>(version)));
    for (int order = 0; order < orders; ++order) {
        SCOPED_TRACE(order);
        std::mt19937 random(static_cast<std::uint32_t>(order));
        TheSaveCache = SaveCache();
        fs::remove_all(Disk("Save"));
        fs::create_directory(Disk("Save"));
        // Copies kept before, up to one short of the bound, so that orders reach it.
        for (int slot = 1; slot <= kSlots; ++slot) {
            const int kept = static_cast<int>(random() % kMostCopiesOfASave);
            for (int copy = 1; copy <= kept; ++copy) {
                std::ofstream(Disk(SlotFile(slot) + FormatText(".refused-%d", 2 * copy)))
                    << "an old copy " << copy;
            }
        }
        // The version each slot's file holds when another program put it there, until the game
        // writes the file or the program removes it.
        std::map<int, int> putThere;
        std::set<int> toBeFound;
        int next = 0;
        for (int step = 0; step < kSteps; ++step) {
            const int slot = 1 + static_cast<int>(random() % kSlots);
            const std::string file = SlotFile(slot);
            // The slot's file is replaced by the version given, or by one the oracle does not
            // follow.
            const auto outside = [&](std::optional<int> version) {
                if (const auto there = putThere.find(slot); there != putThere.end())
                    toBeFound.erase(there->second);
                putThere.erase(slot);
                if (!version)
                    return false;
                putThere[slot] = *version;
                toBeFound.insert(*version);
                return true;
            };
            switch (random() % 11) {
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
                    WriteSaveFile(slot, true, kDefaultSavePrefix);
                    break;
                case 6:
                    ClearSaveCache();
                    break;
                default:
                    // A store its copies' bound keeps from the disk is read back as a store the
                    // disk did not take: where the game read or wrote the slot before.
                    SetSlotVariable(slot, kOtherNumber, step, kDefaultSavePrefix);
                    if (IsLoaded(SlotPath(slot)))
                        EXPECT_EQ(GetSlotVariable(slot, kOtherNumber, kDefaultSavePrefix), step);
                    else
                        EXPECT_TRUE(TheSaveCache.CopiesFull.contains(SlotPath(slot)));
                    break;
            }
            // A file the game read it may replace with what it read and changed; a file gone from
            // its slot is no longer the other program's there.
            const auto there = putThere.find(slot);
            if (there == putThere.end())
                continue;
            FileBeforeSave slotFile(SlotPath(slot));
            if (TheSaveCache.Seen.contains(SlotPath(slot)) && FileIsAsSeen(slotFile)) {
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
        for (int slot = 1; slot <= kSlots; ++slot)
            EXPECT_LE(CopiesOf(slot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
    }
}

}  // namespace
}  // namespace game
