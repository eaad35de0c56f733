/*
 * Tests the slot-variable reads and stores on save files other than the running game, both called
 * directly and through event commands 220, 221 and 222. Reads of a slot keep its file's state in
 * TheSaveCache, so the tests reset that cache whenever the next read must reach the disk. Stores
 * write the file at once. Each test starts from SaveTest's fresh game, whose V(3) is the number
 * that slot files carry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "game/core/events/common_event.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"
#include "tests/game/save/save_fixture.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace game {
namespace {

class SlotVariables : public SaveTest {
  protected:
    // The cache is reset after the write, so the slot's next read loads the file instead of
    // reusing the state just written.
    void SaveSlot(int slot, std::int32_t value) {
        V(3) = value;
        ASSERT_TRUE(WriteSaveFile(slot, true, kDefaultSavePrefix));
        TheSaveCache = SaveCache();
    }
    void RemoveSlotFile(int slot) {
        std::filesystem::remove(folder.tree().path(FormatText("Save/SaveData%.2i.sav", slot)));
    }
    // Puts the single command into common event 0 and runs it to its end with a new interpreter.
    // Scene 1 is set before the run.
    static void RunLine(std::int32_t code, std::vector<std::int32_t> args) {
        tools::CommandListBuilder list;
        list.Add(code, std::move(args));
        TheScreenState.SceneNumber = 1;
        CommonEvents.events[0].commands = list.Build();
        EventInterpreter interpreter;
        interpreter.SetUpInterpreter(0, false);
        interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
        RunInterpreter(interpreter);
    }
};

TEST_F(SlotVariables, NegativeSlotsAndRunningEventIdsReadNothing) {
    SaveSlot(3, 9);
    EXPECT_EQ(GetSlotVariable(-1, 2000003, kDefaultSavePrefix), 0);
    EXPECT_EQ(GetSlotString(-1, 3000000, kDefaultSavePrefix),
              test::Sjis(u8"ERROR -1番目以下のデータを読みに行っています"));
    EXPECT_EQ(GetSlotVariable(3, 1100005, kDefaultSavePrefix), 0);
    EXPECT_EQ(GetSlotVariable(3, 1600005, kDefaultSavePrefix), 0);
    // Neither the negative slot nor these two IDs make the read load slot 3, though its file
    // exists.
    EXPECT_TRUE(TheSaveCache.States.empty()) << "no file was read";
    EXPECT_EQ(GetSlotString(3, 1100005, kDefaultSavePrefix), "<<ERROR>>");
}

TEST_F(SlotVariables, ReadsComeFromTheSlotOnceAndItsOwnSystemState) {
    SaveSlot(3, 9);
    TheVariableStore.stringVariables[1] = test::Sjis(u8"表");
    ASSERT_TRUE(WriteSaveFile(4, true, kDefaultSavePrefix));
    TheSaveCache = SaveCache();
    V(3) = 1;
    // The live V(3) is 1, so getting 9 shows the value came from slot 3's file.
    EXPECT_EQ(GetSlotVariable(3, 2000003, kDefaultSavePrefix), 9);
    RemoveSlotFile(3);
    // The file is gone, yet the state cached by the first read still answers.
    EXPECT_EQ(GetSlotVariable(3, 2000003, kDefaultSavePrefix), 9) << "read once";
    EXPECT_EQ(GetSlotVariable(3, 9000024, kDefaultSavePrefix), 1);
    // Slot 7 has no file, so the same ID reads 0 there while slot 3 reads 1.
    EXPECT_EQ(GetSlotVariable(7, 9000024, kDefaultSavePrefix), 0);
    EXPECT_EQ(GetSlotString(4, 3000001, kDefaultSavePrefix), test::Sjis(u8"表"));
    // 7 is the first number SetUp put in the changeable database's first record, saved into slot
    // 4's file.
    EXPECT_EQ(GetSlotVariable(4, 1100000000, kDefaultSavePrefix), 7)
        << "the slot's changeable database";
}

TEST_F(SlotVariables, WritesCreateTheSlotAndSaveItAtOnce) {
    SetSlotVariable(6, 2000010, 123, kDefaultSavePrefix);
    ASSERT_TRUE(Exists("Save/SaveData06.sav"));
    EXPECT_EQ(GetSlotVariable(6, 2000010, kDefaultSavePrefix), 123);
    TheSaveCache = SaveCache();
    // The cache was reset, so this read parses the file the store created.
    EXPECT_EQ(GetSlotVariable(6, 2000010, kDefaultSavePrefix), 123) << "from the file";
    SetSlotString(0, 3000002, "text", "Save\\Extra.dat");
    TheSaveCache = SaveCache();
    EXPECT_EQ(GetSlotString(0, 3000002, "Save\\Extra.dat"), "text");
    SetSlotVariable(-1, 2000010, 1, kDefaultSavePrefix);
    SetSlotVariable(6, 1100001, 1, kDefaultSavePrefix);
    // Stores to slots, including refused ones, leave the last save slot as it was.
    EXPECT_EQ(TheMainInterpreter.LastSaveSlot, 0);
}

// A store that changes no value writes nothing, whatever the ID: a number into a text or below
// the ID range, a text into a number, a system variable or string with no row or a read-only
// one. The file keeps its stamp, and a slot without a file gets none.
TEST_F(SlotVariables, ARefusedStoreWritesNothing) {
    SaveSlot(3, 9);
    // The file's stamp changes on any write, so an unchanged stamp proves nothing was written.
    const std::optional<layer::FileStamp> stamp = FileStampNow(SlotPath(3));
    for (const std::int32_t id : {3000001, 12, 9099999, 9000039, 9000043}) {
        SetSlotVariable(3, id, 5, kDefaultSavePrefix);
        EXPECT_TRUE(FileStampNow(SlotPath(3)) == stamp) << id;
    }
    for (const std::int32_t id : {2000003, 9999999, 9900025}) {
        SetSlotString(3, id, "text", kDefaultSavePrefix);
        EXPECT_TRUE(FileStampNow(SlotPath(3)) == stamp) << id;
    }
    // Even a refused store on a slot with no file must not create one.
    SetSlotVariable(8, 12, 5, kDefaultSavePrefix);
    EXPECT_FALSE(Exists("Save/SaveData08.sav"));
    SetSlotVariable(3, 2000003, 10, kDefaultSavePrefix);
    EXPECT_FALSE(FileStampNow(SlotPath(3)) == stamp) << "the counter-case: a store writes";
    const std::optional<layer::FileStamp> written = FileStampNow(SlotPath(3));
    SetSlotVariable(3, 9000037, 2, kDefaultSavePrefix);
    EXPECT_FALSE(FileStampNow(SlotPath(3)) == written) << "a writable system variable writes";
}

TEST_F(SlotVariables, CommandsReadAndWriteOtherSlots) {
    V(20) = 5;
    V(21) = 2000012;
    // Stores V20's value, 5, into ID 2000010 of slot 8. The first argument names the variable to
    // take the value from.
    RunLine(222, {2000020, 8, 2000010});
    TheSaveCache = SaveCache();
    EXPECT_EQ(GetSlotVariable(8, 2000010, kDefaultSavePrefix), 5);
    RunLine(221, {2000030, 8, 2000010});
    EXPECT_EQ(V(30), 5);
    // Bit 0 of int 4: the id inside the slot is V21's value.
    RunLine(222, {77, 8, 2000021, 1});
    // Reads 2000012, the ID that V21 held, so 77 proves the flagged store went through V21.
    RunLine(221, {2000031, 8, 2000012});
    EXPECT_EQ(V(31), 77);
    // A string variable as slot names a whole file.
    TheVariableStore.stringVariables[0] = "Save\\Named.dat";
    // String variable 0 holds the path, so both the store and the read go to that named file, not
    // a numbered slot.
    RunLine(222, {3000000, 3000000, 3000005});
    EXPECT_TRUE(Exists("Save/Named.dat"));
    RunLine(221, {3000001, 3000000, 3000005});
    EXPECT_EQ(TheVariableStore.stringVariables[1], "Save\\Named.dat");
}

TEST_F(SlotVariables, TheSaveCommandTakesASlotNumberOrAName) {
    V(5) = 3;
    RunLine(220, {0, 2000005});
    EXPECT_TRUE(Exists("Save/SaveData03.sav"));
    TheVariableStore.stringVariables[0] = "Save\\Other.sav";
    RunLine(220, {0, 3000000});
    EXPECT_TRUE(Exists("Save/Other.sav"));
    // With 1 as the first argument the command loads instead of saving. Slot 9 has no file, so
    // nothing is pending and nothing counts as loaded this frame.
    RunLine(220, {1, 9});
    EXPECT_FALSE(LoadPending()) << "a missing slot loads nothing";
    EXPECT_EQ(SaveLoadedThisFrame, 0);
}

}  // namespace
}  // namespace game
