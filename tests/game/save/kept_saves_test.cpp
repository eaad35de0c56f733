// The saves the save cache keeps hold what their files hold, count in the one total of the
// texts beside the running game's, and give way to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "game/core/state/held_texts.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"
#include "platform/files/file_hooks.h"
#include "tests/game/core/held_text_bound_scope.h"
#include "tests/game/save/save_fixture.h"

namespace game {
namespace {

constexpr std::size_t kBound = std::size_t{1} << 20;
constexpr std::int32_t kNumber = 2000003;
constexpr std::int32_t kString = 3000000;
// The text of data 0 and data 1 of type 0 of the changeable database, which a save keeps whole.
constexpr std::int32_t kDataBaseText = 1100000002;
constexpr std::int32_t kNextDataBaseText = 1100000102;

class KeptSaves : public SaveTest {
  protected:
    static std::size_t KeptBesideTheRunningGame() {
        return StayingTextBytes() + TheSaveCache.KeptTextBytes;
    }
    static std::string SlotText(int slot, std::int32_t id) {
        return GetSlotString(slot, id, kDefaultSavePrefix);
    }
};

// A save of the running game that was not written leaves its slot reading what its file holds. A
// slot's store that was not written is read while the slot's reads answer from the cache (its file
// was read or written before), until the next store written puts it into the file; a slot whose
// file is missing reads as missing still.
TEST_F(KeptSaves, AStoreNotWrittenIsReadUntilItsFileTakesIt) {
    V(3) = 42;
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    V(3) = 43;
    platform::FailNextWrites(1);
    EXPECT_FALSE(WriteSaveFile(1, true, kDefaultSavePrefix));
    EXPECT_EQ(GetSlotVariable(1, kNumber, kDefaultSavePrefix), 42);

    const std::string file = ReadFile("Save/SaveData01.sav");
    platform::FailNextWrites(1);
    SetSlotVariable(1, kNumber, 44, kDefaultSavePrefix);
    EXPECT_EQ(GetSlotVariable(1, kNumber, kDefaultSavePrefix), 44);
    EXPECT_TRUE(ReadFile("Save/SaveData01.sav") == file);
    SetSlotVariable(1, kNumber + 1, 45, kDefaultSavePrefix);
    TheSaveCache = SaveCache();
    EXPECT_EQ(GetSlotVariable(1, kNumber, kDefaultSavePrefix), 44) << "from the file";
    EXPECT_EQ(GetSlotVariable(1, kNumber + 1, kDefaultSavePrefix), 45);

    platform::FailNextWrites(1);
    SetSlotVariable(5, kNumber, 46, kDefaultSavePrefix);
    EXPECT_EQ(GetSlotVariable(5, kNumber, kDefaultSavePrefix), 0);
    EXPECT_FALSE(Exists("Save/SaveData05.sav"));
}

// A slot's change that its file could not take is kept whatever the total needs, counted as the
// running game's texts are: the saves that give way are let go of instead, and a text the running
// game stores past the room they leave is refused with the total named. Written, it gives way too.
TEST_F(KeptSaves, AChangeNotWrittenStaysAndCountsInTheTotal) {
    const HeldTextBoundScope bound(kBound);
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    TheVariableStore.StoreStringById(kDataBaseText, std::string(200000, 'k'));
    ASSERT_TRUE(WriteSaveFile(2, true, kDefaultSavePrefix));
    TheVariableStore.StoreStringById(kDataBaseText, "");
    ASSERT_EQ(SlotText(2, kDataBaseText).size(), 200000u);
    platform::FailNextWrites(1);
    SetSlotString(1, kDataBaseText, std::string(500000, 'u'), kDefaultSavePrefix);

    TheVariableStore.StoreStringById(kString + 3, std::string(400000, 'r'));
    EXPECT_EQ(TheVariableStore.HeldText(kString + 3)->size(), 400000u);
    EXPECT_FALSE(TheSaveCache.States.contains(SlotPath(2)));
    EXPECT_EQ(SlotText(1, kDataBaseText).size(), 500000u);
    EXPECT_LE(KeptBesideTheRunningGame(), kBound);
    TheVariableStore.StoreStringById(kString + 4, std::string(200000, 'r'));
    EXPECT_TRUE(TheVariableStore.HeldText(kString + 4)->empty());
    ASSERT_EQ(reports.errors().size(), 1u);
    EXPECT_EQ(
        reports.errors()[0].line1,
        test::Sjis(u8"エラー：文字列の合計が上限の1MBを越えるため、この処理を行いませんでした"));

    SetSlotVariable(1, kNumber, 1, kDefaultSavePrefix);
    TheVariableStore.StoreStringById(kString + 4, std::string(200000, 'r'));
    EXPECT_EQ(TheVariableStore.HeldText(kString + 4)->size(), 200000u);
    EXPECT_LE(KeptBesideTheRunningGame(), kBound);
    EXPECT_EQ(SlotText(1, kDataBaseText).size(), 500000u) << "from its file";
}

// A slot's store keeps the slot's state for the next read when its save holds every text whole;
// a text longer than a save holds is read back as the file holds it, cut.
TEST_F(KeptSaves, ASlotsStoreIsReadAsItsFileHoldsIt) {
    ASSERT_TRUE(WriteSaveFile(2, true, kDefaultSavePrefix));
    SetSlotString(2, kString, std::string(40000, 'c'), kDefaultSavePrefix);
    EXPECT_FALSE(TheSaveCache.States.contains(SlotPath(2)));
    EXPECT_EQ(SlotText(2, kString), std::string(32000, 'c'));

    SetSlotString(2, kString + 1, "short", kDefaultSavePrefix);
    EXPECT_TRUE(TheSaveCache.States.contains(SlotPath(2)));
    EXPECT_FALSE(TheSaveCache.Written.contains(SlotPath(2)));
    EXPECT_EQ(SlotText(2, kString + 1), "short");
    EXPECT_EQ(SlotText(2, kString).size(), 32000u);
    EXPECT_TRUE(reports.errors().empty());
}

// Saves into twelve slots keep no more than the bound leaves beside the running game; the saves
// let go of read from their files.
TEST_F(KeptSaves, TheSavesKeptStayWithinTheBound) {
    const HeldTextBoundScope bound(kBound);
    const auto text = [](int slot) { return std::string(200000, static_cast<char>('a' + slot)); };
    for (int slot = 1; slot <= 12; ++slot) {
        TheVariableStore.StoreStringById(kDataBaseText, text(slot));
        ASSERT_TRUE(WriteSaveFile(slot, true, kDefaultSavePrefix));
        EXPECT_LE(KeptBesideTheRunningGame(), kBound) << slot;
    }
    for (int slot = 1; slot <= 12; ++slot) {
        EXPECT_TRUE(SlotText(slot, kDataBaseText) == text(slot)) << slot;
        EXPECT_LE(KeptBesideTheRunningGame(), kBound) << slot;
    }
    EXPECT_TRUE(reports.errors().empty());
}

// A text stored into another slot counts with that slot's texts beside the running game's: past
// the room they leave it is refused, the total named, and the slot's file keeps what it held.
TEST_F(KeptSaves, ASlotsStoreHasTheRoomTheSlotAndTheRunningGameLeave) {
    const HeldTextBoundScope bound(kBound);
    TheVariableStore.StoreStringById(kString + 2, std::string(500000, 'r'));
    ASSERT_TRUE(WriteSaveFile(3, true, kDefaultSavePrefix));
    SetSlotString(3, kDataBaseText, std::string(300000, 's'), kDefaultSavePrefix);
    ASSERT_EQ(SlotText(3, kDataBaseText).size(), 300000u);
    const std::string file = ReadFile("Save/SaveData03.sav");

    // A refused store writes nothing: the file keeps its bytes and its stamp.
    const std::optional<layer::FileStamp> stamp = FileStampNow(SlotPath(3));
    SetSlotString(3, kNextDataBaseText, std::string(300000, 't'), kDefaultSavePrefix);
    EXPECT_TRUE(FileStampNow(SlotPath(3)) == stamp);
    EXPECT_TRUE(ReadFile("Save/SaveData03.sav") == file);
    ASSERT_EQ(reports.errors().size(), 1u);
    EXPECT_EQ(
        reports.errors()[0].line1,
        test::Sjis(u8"エラー：文字列の合計が上限の1MBを越えるため、この処理を行いませんでした"));

    SetSlotString(3, kNextDataBaseText, std::string(200000, 't'), kDefaultSavePrefix);
    EXPECT_EQ(SlotText(3, kNextDataBaseText).size(), 200000u);
    EXPECT_EQ(reports.errors().size(), 1u);
}

// A text the running game stores lets go of the saves kept rather than being refused by them;
// the slot reads from its file again.
TEST_F(KeptSaves, TheSavesKeptGiveWayToTheRunningGame) {
    const HeldTextBoundScope bound(kBound);
    TheVariableStore.StoreStringById(kDataBaseText, std::string(300000, 'a'));
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    ASSERT_EQ(SlotText(1, kDataBaseText).size(), 300000u);
    ASSERT_TRUE(TheSaveCache.States.contains(SlotPath(1)));

    TheVariableStore.StoreStringById(kString + 3, std::string(600000, 'b'));
    EXPECT_EQ(TheVariableStore.HeldText(kString + 3)->size(), 600000u);
    EXPECT_TRUE(TheSaveCache.States.empty());
    EXPECT_LE(KeptBesideTheRunningGame(), kBound);
    EXPECT_EQ(SlotText(1, kDataBaseText).size(), 300000u);
    EXPECT_TRUE(reports.errors().empty());
}

// The names of the slots asked for count in the total with what is kept for them, and give way
// as the saves do: a missing slot whose miss was let go of is looked for on the disk again.
TEST_F(KeptSaves, TheNamesAskedForCountAndGiveWay) {
    const HeldTextBoundScope bound(kBound);
    V(3) = 5;
    ASSERT_TRUE(WriteSaveFile(1, true, kDefaultSavePrefix));
    EXPECT_EQ(GetSlotVariable(0, kNumber, "Save\\Later.sav"), 0);
    std::filesystem::copy_file(folder.tree().path("Save/SaveData01.sav"),
                               folder.tree().path("Save/Later.sav"));
    EXPECT_EQ(GetSlotVariable(0, kNumber, "Save\\Later.sav"), 0) << "the miss is kept";

    const std::string longName(100000, 'n');
    for (int index = 0; index < 30; ++index) {
        EXPECT_EQ(GetSlotVariable(0, kNumber, longName + std::to_string(index)), 0);
        EXPECT_LE(KeptBesideTheRunningGame(), kBound) << index;
    }
    EXPECT_LE(TheSaveCache.Missing.size(), 10u);
    EXPECT_EQ(GetSlotVariable(0, kNumber, "Save\\Later.sav"), 5);
}

}  // namespace
}  // namespace game
