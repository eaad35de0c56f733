// Which copy of a save gives way when another is kept past the copies' bound: the one kept longest
// ago, whatever time its bytes carry; only where its name still holds the file listed; and never
// a save to make room for a file larger than any save.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/core/messages/format_text.h"
#include "game/save/refused_save.h"
#include "game/save/save_cache.h"
#include "game/save/save_frame.h"
#include "game/save/slot_variables.h"
#include "platform/files/file_hooks.h"
#include "tests/game/save/changed_slot_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace game {
namespace {

constexpr int kSlot = 3;

bool OnDisk(const std::vector<std::int32_t>& values, std::int32_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Runs an action once, before the first change of a copy's name (a removal, a rename away) whose
// disk path holds `part`, or before the `skip`+1-th such change: another copy of the game or
// another program acting while a keep is between its listing and its changes.
class HeldCopyChange {
  public:
    HeldCopyChange(std::string part, int skip, std::function<void()> action)
        : part_(std::move(part)), skip_(skip), action_(std::move(action)) {
        platform::SetEntryChangeHook(&Tell, this);
    }
    ~HeldCopyChange() { platform::SetEntryChangeHook(nullptr, nullptr); }
    HeldCopyChange(const HeldCopyChange&) = delete;
    HeldCopyChange& operator=(const HeldCopyChange&) = delete;

    bool ran() const { return ran_; }

  private:
    static void Tell(const std::string& diskPath, void* context) {
        auto& held = *static_cast<HeldCopyChange*>(context);
        if (held.ran_ || diskPath.find(held.part_) == std::string::npos || held.skip_-- > 0)
            return;
        held.ran_ = true;
        held.action_();
    }

    std::string part_;
    int skip_;
    std::function<void()> action_;
    bool ran_ = false;
};

class CopiesGiveWay : public ChangedSlotFile {
  protected:
    // A store of a copy of the game's, with its own cache, as in a run of its own.
    void Store(SaveCache& cache, std::int32_t value) {
        std::swap(TheSaveCache, cache);
        SetSlotVariable(kSlot, kNumber, value, kDefaultSavePrefix);
        std::swap(TheSaveCache, cache);
    }

    // Copies kept before, of the given numbers, kept in that order (the first longest ago), each
    // holding minus its number.
    void MakeCopies(const std::vector<int>& numbers) {
        fs::create_directories(Disk("Save"));
        for (const int number : numbers)
            RenameOver(CopyName(number), SaveHolding(-number, 10));
    }
    static std::string CopyName(int number) {
        return SlotFile(kSlot) + FormatText(".refused-%d", number);
    }
    // The names a copy takes while it gives way, left behind.
    int NamesGivingWay() const {
        int names = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save")))
            names += entry.path().filename().string().find("giving-way") != std::string::npos;
        return names;
    }
    void SetTimeOf(const fs::path& file, fs::file_time_type time) {
        std::error_code ignored;
        fs::last_write_time(file, time, ignored);
    }
    void SetTimeOfEveryFile(fs::file_time_type time) {
        for (const fs::directory_entry& entry : fs::directory_iterator(Disk("Save")))
            SetTimeOf(entry.path(), time);
    }
};

// Three writers in turns, one machine's files carrying its own clock (a sync client that keeps
// the writer's time), or every file given one time (as `cp -p` or `rsync -t` put them): each
// writer's last value is on disk at the end, read by a fresh game. True times are the
// counter-case.
TEST_F(CopiesGiveWay, EveryWritersLastStoreStaysWhateverTimeItsFilesCarry) {
    using std::chrono::seconds;
    struct Clock {
        const char* what;
        std::optional<seconds> skew;
        bool oneTime;
    };
    const std::vector<Clock> clocks = {
        {"one writer's files 30 s behind", seconds(-30), false},
        {"one writer's files 3600 s behind", seconds(-3600), false},
        {"one writer's files 3600 s ahead", seconds(3600), false},
        {"every file of one time", std::nullopt, true},
        {"true times", std::nullopt, false},
    };
    const fs::file_time_type oneTime = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const Clock& clock : clocks) {
        // The writers end in each of the three orders.
        for (const int stores : {40, 41, 42}) {
            SCOPED_TRACE(clock.what);
            SCOPED_TRACE(stores);
            fs::remove_all(Disk("Save"));
            SaveCache caches[3];
            std::int32_t last[3] = {};
            testing::internal::CaptureStderr();
            for (int store = 0; store < stores; ++store) {
                const int writer = store % 3;
                last[writer] = 1000 * writer + store + 1;
                Store(caches[writer], last[writer]);
                if (writer == 1 && clock.skew)
                    SetTimeOf(Disk(SlotFile(kSlot)),
                              fs::file_time_type::clock::now() + *clock.skew);
                if (clock.oneTime)
                    SetTimeOfEveryFile(oneTime);
            }
            testing::internal::GetCapturedStderr();
            const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
            for (const std::int32_t value : last)
                EXPECT_TRUE(OnDisk(onDisk, value)) << value;
            EXPECT_EQ(CopySizesOf(kSlot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
        }
    }
}

// A save restored from a backup with its time kept (30 days old) is kept aside at the next store
// and stays until 8 later keeps, ahead of copies kept before it.
TEST_F(CopiesGiveWay, ARestoredBackupKeptAsideOutlastsTheNextSevenKeeps) {
    SaveCache caches[2];
    for (int store = 0; store < 20; ++store)
        Store(caches[store % 2], store + 1);
    RenameOver(SlotFile(kSlot), SaveHolding(777, 10));
    SetTimeOf(Disk(SlotFile(kSlot)), fs::file_time_type::clock::now() - std::chrono::days(30));
    testing::internal::CaptureStderr();
    for (int keep = 1; keep <= kMostCopiesOfASave; ++keep) {
        Store(caches[keep % 2], 100 + keep);
        EXPECT_TRUE(OnDisk(ValuesOnDisk(kSlot, kNumber), 777)) << "after keep " << keep;
    }
    Store(caches[1], 200);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(OnDisk(ValuesOnDisk(kSlot, kNumber), 777)) << "the ninth keep lets it go";
}

// Copy A of the game lists the copies and is about to let the one kept longest ago go when
// another copy of the game, or another program, puts a file of its own under a copy's name: that
// file stays on disk, and so does the file another program put on the slot.
TEST_F(CopiesGiveWay, ACopyIsRemovedOnlyWhereItsNameHoldsTheFileListed) {
    enum class Meanwhile { kOtherGameStores, kOtherProgramPutsACopy };
    struct Case {
        const char* what;
        std::vector<int> copies;
        Meanwhile meanwhile;
    };
    const std::vector<Case> cases = {
        {"the other copy keeps the slot's file under the next number",
         {1, 2, 3, 4, 5, 6, 7, 8},
         Meanwhile::kOtherGameStores},
        {"the other copy keeps it under the name that gave way",
         {1, 2, 3, 4, 5, 6, 7, 9999},
         Meanwhile::kOtherGameStores},
        {"another program puts a file under the name",
         {1, 2, 3, 4, 5, 6, 7, 8},
         Meanwhile::kOtherProgramPutsACopy},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(Disk("Save"));
        SaveCache first;
        SaveCache second;
        // Both copies of the game find the slot empty; then copies kept before, and another
        // program's save on the slot.
        std::swap(TheSaveCache, first);
        GetSlotVariable(kSlot, kNumber, kDefaultSavePrefix);
        std::swap(TheSaveCache, first);
        std::swap(TheSaveCache, second);
        GetSlotVariable(kSlot, kNumber, kDefaultSavePrefix);
        std::swap(TheSaveCache, second);
        MakeCopies(test.copies);
        RenameOver(SlotFile(kSlot), SaveHolding(555, 10));
        const HeldCopyChange held(".refused-1", 0, [&] {
            if (test.meanwhile == Meanwhile::kOtherGameStores) {
                Store(second, 20);
            } else {
                fs::remove(Disk(CopyName(1)));
                RenameOver(CopyName(1), SaveHolding(666, 10));
            }
        });
        testing::internal::CaptureStderr();
        Store(first, 10);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(held.ran());
        const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
        EXPECT_EQ(ValueInFile(kSlot, kNumber), 10);
        EXPECT_TRUE(OnDisk(onDisk, 555)) << printed;
        EXPECT_TRUE(OnDisk(onDisk, test.meanwhile == Meanwhile::kOtherGameStores ? 20 : 666))
            << printed;
        EXPECT_FALSE(OnDisk(onDisk, -1)) << "the copy listed went";
        EXPECT_EQ(NamesGivingWay(), 0);
    }
}

// Random orders of two copies of the game's keeps and of another program's changes, each run in
// the middle of a keep, between its listing and one of its changes of the copies' names: every
// file a keep of the step took aside is on disk after the step (the slot's file before it, unless
// it was the storing copy's own last save or another program replaced it; the other copy's save;
// the files another program put), the copies come back within their bound, and at the end each
// copy's last save is on disk. QVARN_SLOT_ORDERS sets how many orders run.
TEST_F(CopiesGiveWay, NoOrderOfTwoCopiesKeepsAndDeletesLosesAFileEitherKept) {
    const char* asked = std::getenv("QVARN_SLOT_ORDERS");
    const int orders = asked != nullptr ? std::atoi(asked) : 12;
    constexpr int kSteps = 30;
    const std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9997, 9998, 9999};
    for (int order = 0; order < orders; ++order) {
        SCOPED_TRACE(order);
        std::mt19937 random(static_cast<std::uint32_t>(order));
        fs::remove_all(Disk("Save"));
        fs::create_directories(Disk("Save"));
        std::vector<int> kept = numbers;
        std::shuffle(kept.begin(), kept.end(), random);
        kept.resize(random() % (kMostCopiesOfASave + 1));
        MakeCopies(kept);
        if (random() % 3 == 0) {
            std::error_code taken;
            fs::create_directory(Disk(CopyName(numbers[random() % 5])), taken);
        }
        SaveCache caches[2];
        // A store reads the slot first: a copy's first store takes the file there for its own.
        bool looked[2] = {false, false};
        // Who wrote the slot's file last and what it holds: a copy of the game, or the other
        // program (-1).
        int slotWriter = -1;
        std::int32_t inSlot = 0;
        std::int32_t next = 1;
        testing::internal::CaptureStderr();
        for (int step = 0; step < kSteps; ++step) {
            const int writer = static_cast<int>(random() % 2);
            const int other = 1 - writer;
            const std::int32_t value = next++;
            std::vector<std::int32_t> mustStay = {value};
            std::optional<std::int32_t> before;
            if (fs::exists(Disk(SlotFile(kSlot))))
                before = inSlot;
            const bool beforeIsOwn = slotWriter == writer || !looked[writer];
            const int action = static_cast<int>(random() % 4);
            const auto meanwhile = [&] {
                const std::int32_t put = next++;
                switch (action) {
                    case 0:
                        // The other copy keeps the file there unless it is its own last save
                        // or the first it reads.
                        if (slotWriter == other || !looked[other])
                            before.reset();
                        Store(caches[other], put);
                        looked[other] = true;
                        break;
                    case 1:
                        before.reset();
                        RenameOver(SlotFile(kSlot), SaveHolding(put, 10));
                        break;
                    default: {
                        const std::map<std::string, std::uintmax_t> copies = CopySizesOf(kSlot);
                        if (copies.empty())
                            return;
                        auto copy = copies.begin();
                        std::advance(copy, static_cast<long>(random() % copies.size()));
                        RenameOver("Save/" + copy->first, SaveHolding(put, 10));
                        break;
                    }
                }
                mustStay.push_back(put);
            };
            {
                const HeldCopyChange held(".refused-", static_cast<int>(random() % 4), meanwhile);
                Store(caches[writer], value);
            }
            if (before && !beforeIsOwn)
                mustStay.push_back(*before);
            looked[writer] = true;
            slotWriter = writer;
            inSlot = value;
            const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
            for (const std::int32_t stays : mustStay)
                EXPECT_TRUE(OnDisk(onDisk, stays)) << "step " << step << ": " << stays;
        }
        // A last round in turns: each copy's last save is on disk, and the copies are within
        // their bound again.
        Store(caches[0], next);
        Store(caches[1], next + 1);
        testing::internal::GetCapturedStderr();
        const std::vector<std::int32_t> onDisk = ValuesOnDisk(kSlot, kNumber);
        EXPECT_TRUE(OnDisk(onDisk, next));
        EXPECT_TRUE(OnDisk(onDisk, next + 1));
        EXPECT_LE(CopySizesOf(kSlot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
        EXPECT_EQ(NamesGivingWay(), 0);
    }
}

// A file larger than any save on the slot's name is kept aside, but no save gives way to it: the
// last save of a copy that ended stays. While the copies of the game store on, it is the first
// copy to go.
TEST_F(CopiesGiveWay, NoSaveGivesWayToAFileLargerThanAnySave) {
    struct Big {
        const char* what;
        std::uintmax_t bytes;
    };
    const std::vector<Big> bigs = {
        {"70 MiB of another program's", 70u << 20},
        {"65 MiB of zeros", 65u << 20},
        {"one byte more than any save", kLargestSaveBytes + 1},
    };
    for (const Big& big : bigs) {
        SCOPED_TRACE(big.what);
        fs::remove_all(Disk("Save"));
        SaveCache caches[2];
        for (int store = 0; store < 40; ++store)
            Store(caches[store % 2], store + 1);
        // Copy 1 of the game stored last but one, then ended: its last save is among the copies.
        ASSERT_TRUE(OnDisk(ValuesOnDisk(kSlot, kNumber), 39));
        const std::map<std::string, std::uintmax_t> copiesBefore = CopySizesOf(kSlot);
        {
            std::ofstream(Disk("Save/incoming"), std::ios::binary) << "not a save";
            fs::resize_file(Disk("Save/incoming"), big.bytes);
            fs::rename(Disk("Save/incoming"), Disk(SlotFile(kSlot)));
        }
        testing::internal::CaptureStderr();
        Store(caches[1], 41);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(OnDisk(ValuesOnDisk(kSlot, kNumber), 39));
        std::map<std::string, std::uintmax_t> copiesAfter = CopySizesOf(kSlot);
        EXPECT_EQ(copiesAfter.size(), copiesBefore.size() + 1);
        for (const auto& [name, size] : copiesBefore)
            EXPECT_TRUE(copiesAfter.contains(name)) << name;

        // The counter-case: the next keep lets the large file go first.
        testing::internal::CaptureStderr();
        Store(caches[0], 42);
        testing::internal::GetCapturedStderr();
        copiesAfter = CopySizesOf(kSlot);
        EXPECT_EQ(copiesAfter.size(), static_cast<std::size_t>(kMostCopiesOfASave));
        EXPECT_TRUE(std::ranges::all_of(
            copiesAfter, [](const auto& copy) { return copy.second <= kLargestSaveBytes; }));
        EXPECT_TRUE(OnDisk(ValuesOnDisk(kSlot, kNumber), 41));
    }
}

// In a Save folder linked outside the game folder nothing is renamed or removed: a changed slot
// file is not replaced, no copy goes, and one line in the game folder's terms says why, once
// for the slot in the run; the layer names no path of the machine's.
TEST_F(CopiesGiveWay, InAFolderLinkedOutsideNoCopyIsRemovedAndThatIsSaidOnce) {
    test::TempTree home;
    fs::create_directory(home.path("cloud"));
    fs::create_directory_symlink(home.path("cloud"), Disk("Save"));
    MakeCopies({1, 2, 3, 4, 5, 6, 7, 8});
    SaveCache writer;
    std::swap(TheSaveCache, writer);
    GetSlotVariable(kSlot, kNumber, kDefaultSavePrefix);
    std::swap(TheSaveCache, writer);
    RenameOver(SlotFile(kSlot), SaveHolding(555, 10));
    const std::map<std::string, std::string> copiesBefore = CopiesOf(kSlot);
    const test::WriteConfinementScope confined(folder.tree().root());
    testing::internal::CaptureStderr();
    Store(writer, 10);
    Store(writer, 11);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed,
              "Save\\SaveData03.sav cannot be kept aside, and no copy of it is removed: its "
              "folder leads outside the game folder, where the game renames and removes no file\n"
              "Save\\SaveData03.sav changed on disk since the game last read or wrote it and "
              "cannot be kept aside; it is not replaced\n"
              "Save\\SaveData03.sav changed on disk since the game last read or wrote it and "
              "cannot be kept aside; it is not replaced\n");
    EXPECT_TRUE(confined.refused().empty());
    EXPECT_EQ(CopiesOf(kSlot), copiesBefore);
    EXPECT_EQ(ValueInFile(kSlot, kNumber), 555);
}

}  // namespace
}  // namespace game
