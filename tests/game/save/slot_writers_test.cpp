// Copies of a game storing into one slot, each with its own save-slot cache as in runs of their
// own on one folder: every store is written, and each writer's last store stays on disk, in the
// slot or among the copies kept beside it, which stay within their bound by letting the oldest go.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/messages/format_text.h"
#include "game/save/refused_save.h"
#include "game/save/save_cache.h"
#include "game/save/slot_variables.h"
#include "tests/game/save/changed_slot_fixture.h"

namespace game {
namespace {

constexpr int kSlot = 3;

// What lies beside the slot before the writers begin.
enum class Leftovers { kNone, kOldCopies, kFoldersNamedAsCopies };

struct WriterRun {
    const char* what;
    int writers;
    // Stores in turns, then stores of writer 0 alone after the others ended.
    int storesInTurns;
    int storesAlone;
    // A sync client puts back the bytes it holds of the slot after every this many stores; 0: none.
    int syncEvery;
    Leftovers leftovers;
    std::size_t padding;
};

class SlotWriters : public ChangedSlotFile {
  protected:
    // The stores of the long runs: QVARN_SLOT_STORES sets them (1,000 as a user's long session).
    static int LongRun() {
        const char* asked = std::getenv("QVARN_SLOT_STORES");
        return asked != nullptr ? std::atoi(asked) : 40;
    }

    void MakeLeftovers(Leftovers leftovers) {
        fs::create_directories(Disk("Save"));
        for (int copy = 1; copy <= kMostCopiesOfASave; ++copy) {
            const fs::path name = Disk(SlotFile(kSlot) + FormatText(".refused-%d", copy));
            if (leftovers == Leftovers::kOldCopies) {
                std::ofstream(name, std::ios::binary) << SaveHolding(-copy, 10);
                fs::last_write_time(name,
                                    fs::file_time_type::clock::now() - std::chrono::hours(24));
            } else if (leftovers == Leftovers::kFoldersNamedAsCopies) {
                fs::create_directory(name);
            }
        }
    }
};

TEST_F(SlotWriters, EveryWritersLastStoreStaysOnDisk) {
    const std::vector<WriterRun> runs = {
        {"two writers in turns", 2, LongRun(), 0, 0, Leftovers::kNone, 0},
        {"three writers in turns", 3, LongRun(), 0, 0, Leftovers::kNone, 0},
        {"a sync client putting back its bytes", 2, LongRun(), 0, 5, Leftovers::kNone, 0},
        {"the other writer ends first", 2, 24, 20, 0, Leftovers::kNone, 0},
        {"eight copies an older player left", 2, 10, 0, 0, Leftovers::kOldCopies, 0},
        {"eight folders named as copies", 2, 10, 0, 0, Leftovers::kFoldersNamedAsCopies, 0},
        {"saves of 10 MiB", 2, 12, 0, 0, Leftovers::kNone, 10 << 20},
    };
    for (const WriterRun& run : runs) {
        SCOPED_TRACE(run.what);
        fs::remove_all(Disk("Save"));
        MakeLeftovers(run.leftovers);
        TheVariableStore.stringVariables[0] = std::string(run.padding, 'p');
        std::vector<SaveCache> caches(static_cast<std::size_t>(run.writers));
        std::vector<std::int32_t> last(caches.size(), 0);
        std::optional<std::string> syncBytes;
        const int stores = run.storesInTurns + run.storesAlone;
        testing::internal::CaptureStderr();
        for (int store = 0; store < stores; ++store) {
            const int writer = store < run.storesInTurns ? store % run.writers : 0;
            std::swap(TheSaveCache, caches[static_cast<std::size_t>(writer)]);
            last[static_cast<std::size_t>(writer)] = 1000 * writer + store + 1;
            SetSlotVariable(kSlot, kOtherNumber, last[static_cast<std::size_t>(writer)],
                            kDefaultSavePrefix);
            std::swap(TheSaveCache, caches[static_cast<std::size_t>(writer)]);
            const std::int32_t inFile = ValueInFile(kSlot, kOtherNumber);
            EXPECT_EQ(inFile, last[static_cast<std::size_t>(writer)]) << "store " << store;
            if (inFile != last[static_cast<std::size_t>(writer)])
                break;
            // The client holds the slot as it first synchronised it, and puts it back anew; not
            // after the writers' last round, which it would take away itself.
            if (run.syncEvery > 0 && store % run.syncEvery == run.syncEvery - 1 &&
                store < stores - run.writers) {
                if (!syncBytes)
                    syncBytes = ReadFile(SlotFile(kSlot));
                RenameOver(SlotFile(kSlot), *syncBytes);
            }
        }
        const std::string printed = testing::internal::GetCapturedStderr();
        const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kOtherNumber);
        for (std::int32_t value : last)
            EXPECT_NE(std::find(onDisk.begin(), onDisk.end(), value), onDisk.end()) << value;
        EXPECT_LE(CopiesOf(kSlot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
        EXPECT_LE(CopyBytes(kSlot), kMostCopyBytesOfASave);
        // A line for each copy kept until the oldest first give way, then one line a writer.
        const std::size_t givingWay = LinesHolding(printed, "now give way");
        EXPECT_LE(givingWay, static_cast<std::size_t>(run.writers)) << printed;
        EXPECT_LE(LinesHolding(printed, "it is kept as") - givingWay,
                  static_cast<std::size_t>(kMostCopiesOfASave))
            << printed;
        if (run.leftovers == Leftovers::kFoldersNamedAsCopies) {
            for (int copy = 1; copy <= kMostCopiesOfASave; ++copy) {
                EXPECT_TRUE(
                    fs::is_directory(Disk(SlotFile(kSlot) + FormatText(".refused-%d", copy))))
                    << copy;
            }
        }
    }
    TheVariableStore.stringVariables[0].clear();
}

// Two writers in turns past the bound: the copies are the newest ones, and what is said is
// bounded: one line for each copy until the bound, then one for each writer.
TEST_F(SlotWriters, PastTheBoundTheOldestCopiesGiveWayWithOneLineAWriter) {
    SaveCache caches[2];
    testing::internal::CaptureStderr();
    for (int store = 0; store < 3 * kMostCopiesOfASave; ++store) {
        std::swap(TheSaveCache, caches[store % 2]);
        SetSlotVariable(kSlot, kOtherNumber, store + 1, kDefaultSavePrefix);
        std::swap(TheSaveCache, caches[store % 2]);
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinesHolding(printed, "now give way"), 2u) << printed;
    EXPECT_EQ(LinesHolding(printed, "it is kept as"), kMostCopiesOfASave + 2u) << printed;
    EXPECT_NE(printed.find("Save\\SaveData03.sav changed on disk since the game last read or "
                           "wrote it; it is kept as Save\\SaveData03.sav.refused-9, and the oldest "
                           "copies of it now give way to newer ones, to keep them within 8 copies "
                           "and 64 MiB: nothing more is said of its copies until the game ends, "
                           "unless copies that cannot go leave them past that bound\n"),
              std::string::npos)
        << printed;
    // Every store after the first found the other writer's: the copies hold the eight before the
    // last, in the slot.
    std::vector<std::int32_t> onDisk;
    for (const auto& [name, bytes] : CopiesOf(kSlot))
        onDisk.push_back(ValueInSave(name, kOtherNumber));
    std::sort(onDisk.begin(), onDisk.end());
    std::vector<std::int32_t> newest;
    for (int store = 3 * kMostCopiesOfASave - kMostCopiesOfASave; store < 3 * kMostCopiesOfASave;
         ++store)
        newest.push_back(store);
    EXPECT_EQ(onDisk, newest);
    EXPECT_EQ(ValueInFile(kSlot, kOtherNumber), 3 * kMostCopiesOfASave);
}

}  // namespace
}  // namespace game
