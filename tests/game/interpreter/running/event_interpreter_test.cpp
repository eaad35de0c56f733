/*
 * Tests EventInterpreter's value addressing, the auto-run condition check, the clamping helpers,
 * the order in which an interpreter picks its next event, the branch result bounds, the slot limit
 * and the unlinking of screen windows when an interpreter is destroyed. The fixtures reset the
 * shared game state in SetUp and capture reported errors. Tests then read the globals
 * (TheVariableStore, TheMapState, TheScreenState, CommonEvents) straight after calling the
 * interpreter. PickNextEventTest builds four common events and two map events, and each of its
 * tests sets one request or condition to check which list wins.
 */
#include "game/interpreter/running/event_interpreter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/core/messages/exit_program.h"
#include "tests/game/core/fresh_game_state.h"
#include "tests/game/core/report_capture.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace game {
namespace {

class EventInterpreterTest : public ::testing::Test {
  protected:
    // Resets the shared game state before each test so values written by one test do not leak into
    // the next.
    void SetUp() override { FreshGameState(); }
    // Collects errors reported during the test; tests read them through the static
    // ReportCapture::errors().
    ReportCapture reports;
};

TEST_F(EventInterpreterTest, LiteralsAndTheRunningEventsOwnIds) {
    EventInterpreter interpreter;
    interpreter.mapId = 2;
    interpreter.eventNumber = 4;
    interpreter.commonNumber = -1;
    // A number below the ID ranges reads back as itself: 42 gives 42.
    EXPECT_EQ(interpreter.ReadInterpreterValue(42), 42);

    // IDs from 1100000 address the running event's own self variables: with mapId 2 and
    // eventNumber 4, 1100000 + 3 lands in selfVariables[2][4][3].
    interpreter.StoreInterpreterValue(1100000 + 3, 9);  // self variable 3 of event 4 on map 2
    EXPECT_EQ(TheVariableStore.selfVariables[2][4][3], 9);
    EXPECT_EQ(interpreter.ReadInterpreterValue(1100000 + 3), 9);

    // IDs from 9190000 address the running map event's character. Event 4 sits at index 0 of the
    // map's events, so storing 11 at offset 2 sets character 0's x.
    TheMapState.mapData.events = {MapEvent(4)};
    TheMapState.eventCharacters.resize(1);
    interpreter.StoreInterpreterValue(9190000 + 2, 11);
    EXPECT_EQ(TheMapState.eventCharacters[0].x, 11);
    // None of the reads and stores above is reported as an error.
    EXPECT_TRUE(ReportCapture::errors().empty());
}

TEST_F(EventInterpreterTest, ACommonEventsMapEventIdsAreLiterals) {
    EventInterpreter interpreter;
    // Inside common event 12 a self-variable ID is not resolved against an event and reads as the
    // literal 1000000 - 10 + 3, that is 999993.
    interpreter.commonNumber = 12;
    EXPECT_EQ(interpreter.ReadInterpreterValue(1100000 + 3), 1000000 - 10 + 3);
    interpreter.StoreInterpreterValue(1100000 + 3, 1);
    // That literal lies below 1000000, so storing to it is refused with exactly one error.
    ASSERT_EQ(ReportCapture::errors().size(), 1u);  // stores below 1000000 are refused

    // IDs from 1600000 address the running common event's own slots; the store is reset after the
    // resize so that slots exist for event 12.
    CommonEvents.Resize(13);
    TheVariableStore.ResetVariableStore();
    // String slots start at offset 5: 1600000 + 5 lands in commonStrings[12][0], while the numeric
    // 1600000 + 20 lands in commonNumbers[12][20].
    interpreter.StoreInterpreterString(1600000 + 5, "slot five");
    EXPECT_EQ(TheVariableStore.commonStrings[12][0], "slot five");
    EXPECT_EQ(interpreter.ReadInterpreterString(1600000 + 5), "slot five");
    interpreter.StoreInterpreterValue(1600000 + 20, 6);
    EXPECT_EQ(TheVariableStore.commonNumbers[12][20], 6);
}

TEST_F(EventInterpreterTest, AccessesUseTheEventsMap) {
    EventInterpreter interpreter;
    // The interpreter's own mapId decides which self variables are written, not the map currently
    // loaded.
    interpreter.mapId = 5;
    interpreter.eventNumber = 1;
    TheMapState.mapNumber = 9;
    // With mapId 5 the store grows selfVariables to six entries, index 5, although the current map
    // is 9.
    interpreter.StoreInterpreterValue(1000000 + 10 + 2, 3);
    EXPECT_EQ(TheVariableStore.selfVariables.size(), 6u);
}

// One auto-run case: the comparison code, the variable's value, the reference it is compared with,
// and whether the condition should hold.
struct ConditionCase {
    int comparison;
    std::int32_t value;
    std::int32_t reference;
    bool holds;
};

class AutoRunConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(AutoRunConditions, CompareTheVariable) {
    FreshGameState();
    // IDs from 2000000 are the ordinary variables, so 2000003 is variable 3.
    TheVariableStore.StoreValueById(2000003, GetParam().value);
    CommonEvent event;
    // The comparison goes in the trigger's high nibble, above an automatic kind of 1 in the low
    // nibble: comparison 2 gives 0x21.
    event.trigger = static_cast<std::uint8_t>(GetParam().comparison << 4 | 1);
    event.conditionVariable = 2000003;
    event.conditionValue = GetParam().reference;
    // From the cases: code 0 holds for 2 against 1 but fails for 1 against 1; codes 1 and 2 hold
    // for equal values; 3 fails for 2 against 1; 4 holds for 0 against 1; 5 fails for 1 against 1;
    // 6 holds for 7 against 5 but fails for 2 against 3; the unknown code 9 fails.
    EXPECT_EQ(TestAutoRunCondition(event), GetParam().holds);
}

INSTANTIATE_TEST_SUITE_P(
    Operators, AutoRunConditions,
    ::testing::Values(ConditionCase{0, 2, 1, true}, ConditionCase{0, 1, 1, false},
                      ConditionCase{1, 1, 1, true}, ConditionCase{2, 1, 1, true},
                      ConditionCase{3, 2, 1, false}, ConditionCase{4, 0, 1, true},
                      ConditionCase{5, 1, 1, false}, ConditionCase{6, 7, 5, true},
                      ConditionCase{6, 2, 3, false}, ConditionCase{9, 1, 1, false}),
    [](const auto& info) {
        // Builds readable case names, for example "Comparison0Of2And1Holds".
        return "Comparison" + std::to_string(info.param.comparison) + "Of" +
               std::to_string(info.param.value) + "And" + std::to_string(info.param.reference) +
               (info.param.holds ? "Holds" : "Fails");
    });

// ClampToBillions bounds values to plus or minus 2000000000. ClampToSixDigits raises -1000000 to
// -999999 only when its flag is true; with false the value passes unchanged.
TEST(Clamps, BillionsAndSixDigits) {
    EXPECT_EQ(ClampToBillions(2000000001), 2000000000);
    EXPECT_EQ(ClampToBillions(-2000000001), -2000000000);
    EXPECT_EQ(ClampToBillions(5), 5);
    EXPECT_EQ(ClampToSixDigits(true, -1000000), -999999);
    EXPECT_EQ(ClampToSixDigits(false, -1000000), -1000000);
}

class PickNextEventTest : public EventInterpreterTest {
  protected:
    void SetUp() override {
        EventInterpreterTest::SetUp();
        // Common events 1 and 2 open with codes 101 and 102; 2 and 3 are automatic while variable
        // 0 equals 0, and 3 has no commands of its own.
        CommonEvents.Resize(4);
        CommonEvents.events[1].commands = tools::CommandListBuilder().Add(101).Build();
        CommonEvents.events[2].commands = tools::CommandListBuilder().Add(102).Build();
        CommonEvents.events[2].trigger = 0x21;  // automatic while variable 0 == 0
        CommonEvents.events[3].trigger = 0x21;
        TheVariableStore.ResetVariableStore();
        // The interpreter is set up as slot 0 after the common events exist and before the map is
        // filled in.
        main.SetUpInterpreter(0, true);
        TheMapState.mapNumber = 1;
        // Map 1 holds events 6 and 7, each with its own character; only event 7's character
        // carries commands, starting with code 105.
        TheMapState.mapData.events = {MapEvent(6), MapEvent(7)};
        TheMapState.eventCharacters.resize(2);
        TheMapState.eventCharacters[0].referenceId = 6;
        TheMapState.eventCharacters[1].referenceId = 7;
        TheMapState.eventCharacters[1].commands = tools::CommandListBuilder().Add(105).Build();
    }

    // Reads the first argument of the current line; each list in this fixture opens with a
    // distinct code, so the code shows which list was picked.
    std::int32_t FirstCode() const { return main.CurrentLine().args[0]; }

    EventInterpreter main;
};

// A reserved common event beats a pending map event request. It runs as common 1 on the current
// map 1, keeps eventNumber 7, and the reservation is cleared to -1.
TEST_F(PickNextEventTest, AReservedCommonEventComesFirstAndKeepsTheEventNumber) {
    main.eventNumber = 7;
    TheScreenState.reservedCommonEvent = 1;
    TheMapState.eventCharacters[1].runRequest = 1;
    main.PickNextEvent();
    EXPECT_EQ(FirstCode(), 101);
    EXPECT_EQ(main.eventNumber, 7);
    EXPECT_EQ(main.commonNumber, 1);
    EXPECT_EQ(main.mapId, 1);
    EXPECT_EQ(TheScreenState.reservedCommonEvent, -1);
}

// With no reservation, event 7's request wins over the automatic common events. The request is
// consumed, and the character turns from direction 8 to 2, facing the party at y 10.
TEST_F(PickNextEventTest, ThenTheFirstMapEventAskedToRun) {
    TheMapState.eventCharacters[1].runRequest = 1;
    TheMapState.eventCharacters[1].direction = 8;
    TheParty.y = 10;
    main.PickNextEvent();
    EXPECT_EQ(FirstCode(), 105);
    EXPECT_EQ(main.eventNumber, 7);
    EXPECT_EQ(main.commonNumber, -1);
    EXPECT_EQ(TheMapState.eventCharacters[1].runRequest, 0);
    EXPECT_EQ(TheMapState.eventCharacters[1].direction, 2);  // turned toward the hero
}

// With startKind 1 the request is not consumed, but event 7 is still the one picked.
TEST_F(PickNextEventTest, AnAutomaticPageKeepsItsRequest) {
    TheMapState.eventCharacters[1].runRequest = 1;
    TheMapState.eventCharacters[1].startKind = 1;
    main.PickNextEvent();
    EXPECT_EQ(TheMapState.eventCharacters[1].runRequest, 1);
    EXPECT_EQ(main.eventNumber, 7);
}

// Variable 0 at 1 breaks common event 2's "== 0". Common event 3, changed to ">=", holds, so it is
// picked and the map event number is cleared to -1. The interpreter is set up again after the
// trigger change.
TEST_F(PickNextEventTest, ThenTheFirstAutomaticCommonEventWhoseConditionHolds) {
    TheVariableStore.StoreValueById(2000000, 1);
    CommonEvents.events[3].trigger = 0x11;  // variable 0 >= 0
    main.SetUpInterpreter(0, true);
    main.eventNumber = 6;
    main.PickNextEvent();
    EXPECT_EQ(main.commonNumber, 3);
    EXPECT_EQ(main.eventNumber, -1);
}

// Variable 0 at 1 fails both automatic "== 0" conditions, and nothing is reserved or requested, so
// nothing is picked.
TEST_F(PickNextEventTest, NothingLeavesItIdle) {
    TheVariableStore.StoreValueById(2000000, 1);
    main.PickNextEvent();
    EXPECT_FALSE(main.IsInterpreterRunning());
}

TEST_F(PickNextEventTest, AVanishedCommonListReadsAsTheEndLine) {
    EventInterpreter called;
    called.StartInterpreter(CommandListRef::Common(1), -1, 1);
    EXPECT_EQ(called.CurrentLine().args[0], 101);
    EXPECT_EQ(called.LineAt(5).args[0], EventCommand::kEndCode);
    CommonEvents.Resize(1);
    EXPECT_TRUE(called.IsInterpreterRunning());
    EXPECT_EQ(called.CurrentLine().args[0], EventCommand::kEndCode);
}

// Branch results are kept for levels 0 to 49; writes at 50 or -1 are dropped, and reads there give
// 0.
TEST_F(EventInterpreterTest, BranchResultsOutsideTheLevels) {
    EventInterpreter interpreter;
    interpreter.SetBranchResult(49, 3);
    interpreter.SetBranchResult(50, 4);
    interpreter.SetBranchResult(-1, 4);
    EXPECT_EQ(interpreter.BranchResult(49), 3);
    EXPECT_EQ(interpreter.BranchResult(50), 0);
    EXPECT_EQ(interpreter.BranchResult(-1), 0);
}

// The exit handler throws the exit code so the test can catch it instead of ending the process.
// Slot 100 is accepted, and 101 exits with code 1; the previous handler is restored afterwards.
TEST_F(EventInterpreterTest, ASlotAbove100EndsTheProgram) {
    const ExitHandler previous = SetExitHandler([](int code) { throw code; });
    EventInterpreter interpreter;
    EXPECT_NO_THROW(interpreter.SetUpInterpreter(100, false));
    try {
        interpreter.SetUpInterpreter(101, false);
        ADD_FAILURE() << "no exit";
    } catch (int code) {
        EXPECT_EQ(code, 1);
    }
    SetExitHandler(previous);
}

// Destroying an interpreter clears the message and choice links that point to it and resets the
// message link mode to -1.
TEST_F(EventInterpreterTest, GoingAwayUnlinksTheWindows) {
    {
        EventInterpreter interpreter;
        TheScreenState.messageLinkedInterpreter = &interpreter;
        TheScreenState.messageLinkMode = 1;
        TheScreenState.choiceLinkedInterpreter = &interpreter;
    }
    EXPECT_EQ(TheScreenState.messageLinkedInterpreter, nullptr);
    EXPECT_EQ(TheScreenState.messageLinkMode, -1);
    EXPECT_EQ(TheScreenState.choiceLinkedInterpreter, nullptr);
}

}  // namespace
}  // namespace game
