// Which copy of a save gives way when another is kept past the copies' bound: the one kept longest
// ago, as the numbers of their names tell, whatever times their files carry; only where its name
// still holds the file listed; and never a save to make room for a file larger than any save.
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
#include "tests/game/save/copies_fixture.h"
#include "tests/support/temp_tree.h"
#include "tests/support/write_confinement_scope.h"

namespace game {
namespace {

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

// Tools give the copies' files new times in orders of their own: a change of mode or a hard link
// (the time of the entry's change), a copy of the folder elsewhere as `cp -a`, a move to another
// disk or `rsync -a` make it (the newest first, or in name order, the times of the bytes kept), a
// snapshot of hard links. Each is run on every copy after every keep, and the copy kept first
// still goes first: a save restored from a backup, kept aside, stays until 8 later keeps. Across
// the wrap past 9999, with every copy of one time, the names tell the order too.
TEST_F(CopiesGiveWay, TheCopyKeptFirstGoesFirstWhateverTimesToolsGiveTheFiles) {
    struct Case {
        const char* what;
        std::optional<NewTimes> tool;
        std::vector<int> copies;
        int first;
    };
    const std::vector<int> past100 = {96, 97, 98, 99, 100, 101, 102, 103};
    const std::vector<Case> cases = {
        {"chmod, the newest copy first", NewTimes::kMode, past100, 96},
        {"a hard link made and let go, the newest first", NewTimes::kHardLink, past100, 96},
        {"copied elsewhere, the newest first (cp -a, mv to another disk)",
         NewTimes::kCopyNewestFirst, past100, 96},
        {"copied elsewhere in name order (rsync -a)", NewTimes::kCopyByName, past100, 96},
        {"a snapshot of hard links in name order (cp -al)", NewTimes::kSnapshot, past100, 96},
        {"across the wrap, made from 1 up, every file of one time",
         std::nullopt,
         {1, 2, 3, 4, 9996, 9997, 9998, 9999},
         9996},
    };
    const fs::file_time_type oneTime = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(Disk("Save"));
        fs::remove_all(Disk("snapshot"));
        SaveCache caches[2];
        Store(caches[0], 1);
        Store(caches[1], 2);
        MakeCopies(test.copies);
        const auto disturb = [&] {
            if (test.tool)
                GiveNewTimes(*test.tool);
            else
                SetTimeOfEveryFile(oneTime);
        };
        disturb();
        RenameOver(SlotFile(kSlot), SaveHolding(777, 10));
        SetTimeOf(Disk(SlotFile(kSlot)), fs::file_time_type::clock::now() - std::chrono::days(30));
        testing::internal::CaptureStderr();
        Store(caches[1], 100);
        const std::map<std::string, std::uintmax_t> afterFirst = CopySizesOf(kSlot);
        EXPECT_FALSE(afterFirst.contains(FormatText("SaveData03.sav.refused-%d", test.first)));
        EXPECT_EQ(afterFirst.size(), static_cast<std::size_t>(kMostCopiesOfASave));
        for (int keep = 2; keep <= kMostCopiesOfASave; ++keep) {
            disturb();
            Store(caches[keep % 2], 100 + keep);
            EXPECT_TRUE(OnDisk(ValuesOnDisk(kSlot, kNumber), 777)) << "after keep " << keep;
        }
        disturb();
        Store(caches[1], 200);
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(OnDisk(ValuesOnDisk(kSlot, kNumber), 777)) << "the ninth keep lets it go";
        EXPECT_EQ(CopySizesOf(kSlot).size(), static_cast<std::size_t>(kMostCopiesOfASave));
    }
}

// Copy A of the game lists the copies and is about to let the one kept longest ago go when
// another copy of the game, or another program, puts a file of its own under a copy's name: that
// file stays on disk, and so does the file another program put on the slot. So too on a file
// system with plain renames only, where a rename gives the file a new time.
TEST_F(CopiesGiveWay, ACopyIsRemovedOnlyWhereItsNameHoldsTheFileListed) {
    enum class Meanwhile { kOtherGameStores, kOtherProgramPutsACopy };
    struct Case {
        const char* what;
        std::vector<int> copies;
        Meanwhile meanwhile;
        const char* heldAt;
    };
    const std::vector<Case> cases = {
        {"the other copy keeps the slot's file as the listed copy is renamed",
         {1, 2, 3, 4, 5, 6, 7, 8},
         Meanwhile::kOtherGameStores,
         ".refused-1"},
        {"the other copy keeps it while the listed copy is under the game's own name",
         {9999, 1, 2, 3, 4, 5, 6, 7},
         Meanwhile::kOtherGameStores,
         ".giving-way-"},
        {"another program puts a file under the name",
         {1, 2, 3, 4, 5, 6, 7, 8},
         Meanwhile::kOtherProgramPutsACopy,
         ".refused-1"},
    };
    for (const bool plainRenamesOnly : {false, true}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(test.what);
            SCOPED_TRACE(plainRenamesOnly ? "plain renames only" : "no-replace renames");
            platform::SetPlainRenamesOnly(plainRenamesOnly);
            fs::remove_all(Disk("Save"));
            SaveCache first;
            SaveCache second;
            // Both copies of the game find the slot empty; then copies kept before, and another
            // program's save on the slot.
            Read(first);
            Read(second);
            MakeCopies(test.copies);
            RenameOver(SlotFile(kSlot), SaveHolding(555, 10));
            const HeldCopyChange held({test.heldAt}, 0, [&] {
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
            EXPECT_FALSE(OnDisk(onDisk, test.copies.front() == 1 ? -1 : -9999))
                << "the copy listed went";
            EXPECT_EQ(NamesGivingWay(), 0);
            // The other copy of the game left the listed copy to the removal that held it.
            if (test.meanwhile == Meanwhile::kOtherGameStores) {
                EXPECT_EQ(printed.find("cannot be removed"), std::string::npos) << printed;
            }
        }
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
                const HeldCopyChange held({".refused-", ".giving-way-"},
                                          static_cast<int>(random() % 5), meanwhile);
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
    Read(writer);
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
