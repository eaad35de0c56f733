/*
 * Checks the command table and the dispatch loop that runs an interpreter's lines.
 * DispatchCommands runs lines in one call and counts the ones it passes in commandsThisFrame,
 * stopping at a return-kind command, at the list's end or when a message must be waited for. Tests
 * start an interpreter on its own list or a common event list, then read back the line index,
 * branch results by indent and the shared screen, map, party and variable state. Fast codes,
 * number and string branches, messages and choices, block skipping, character references and the
 * end line each get their own cases.
 */
#include "game/interpreter/running/dispatch_commands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/interpreter/messages/window_links.h"
#include "tests/game/core/fresh_game_state.h"
#include "tests/game/core/report_capture.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace game {
namespace {

using tools::CommandListBuilder;
// Short names that keep the expected table on a few lines.
constexpr CommandKind R = CommandKind::kReturn;
constexpr CommandKind C = CommandKind::kContinue;

// Every code must have a handler, be found by FindCommand as that very table entry, and have the
// listed kind.
TEST(CommandTable, EveryCodeHasItsKind) {
    std::map<std::int32_t, CommandKind> expected = {
        {-1, R},     {101, R},   {102, R}, {104, R}, {105, R}, {111, C}, {112, C}, {121, C},
        {122, R},    {123, R},   {124, C}, {130, R}, {140, C}, {141, C}, {150, C}, {151, R},
        {160, R},    {161, R},   {162, R}, {170, C}, {171, C}, {172, R}, {173, R}, {174, R},
        {175, R},    {176, C},   {177, R}, {178, R}, {179, C}, {180, R}, {201, R}, {202, R},
        {210, R},    {211, R},   {213, C}, {220, R}, {221, R}, {222, R}, {230, R}, {231, R},
        {240, R},    {241, R},   {242, R}, {250, C}, {260, R}, {270, R}, {280, R}, {281, R},
        {290, R},    {300, R},   {401, C}, {402, C}, {420, C}, {421, C}, {498, C}, {499, C},
        {498000, C}, {498001, C}};
    // The fast codes 210000 + 10 * a + c for a in 0 to 3 and c in 0 to 2 are all continue kinds.
    for (int a = 0; a < 4; ++a) {
        for (int c = 0; c < 3; ++c)
            expected[210000 + 10 * a + c] = C;
    }
    std::map<std::int32_t, CommandKind> table;
    for (const CommandEntry& entry : CommandTable()) {
        table[entry.code] = entry.kind;
        EXPECT_NE(entry.handler, nullptr) << entry.code;
        EXPECT_EQ(FindCommand(entry.code), &entry) << entry.code;
    }
    EXPECT_EQ(table, expected);
    // Label 212, codes next to real ones and fast codes just outside the grid (210003, 210033,
    // 210040) have no entry.
    for (std::int32_t code : {0, 212, 103, 210003, 210033, 210040, 497999})
        EXPECT_EQ(FindCommand(code), nullptr) << code;
}

class DispatchTest : public ::testing::Test {
  protected:
    // Each test starts from a fresh game state with scene number 1.
    void SetUp() override {
        FreshGameState();
        TheScreenState.SceneNumber = 1;
    }

    // Puts the list into the interpreter's own commands and starts it with -1, -1.
    void Start(std::vector<EventCommand> commands) {
        interpreter.ownCommands = std::move(commands);
        interpreter.StartInterpreter(CommandListRef::Own(), -1, -1);
    }

    ReportCapture reports;
    EventInterpreter interpreter;
};

// A fast-code line on three prepared cells.
EventCommand Fast(std::int32_t code, std::int32_t* target, std::int32_t* left,
                  std::int32_t* right) {
    // The line comes from a one-line build, so its args follow the builder's layout before the
    // cells are set.
    EventCommand line = CommandListBuilder().Add(code).Build()[0];
    line.preparedPointers = {target, left, right};
    return line;
}

// A continue code that ends, replaces or reloads the list it runs in stops the program with
// its code named; one that leaves the list alone goes on.
TEST_F(DispatchTest, AContinueHandlerThatChangesItsListIsCaught) {
    // The threadsafe style runs each death test in a fresh copy of the program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        bool common;
        CommandHandler handler;
    };
    // Each handler returns 1 after ending the event, moving to a common event list or replacing
    // the common event vector; the last needs the interpreter to run common event 0.
    const Case cases[] = {
        {"ends the event", false,
         [](EventInterpreter& i) -> std::uint8_t {
             EndInterpreterEvent(i);
             return 1;
         }},
        {"runs a common event", false,
         [](EventInterpreter& i) -> std::uint8_t {
             i.commandList = CommandListRef::Common(0);
             return 1;
         }},
        {"reloads the common events", true,
         [](EventInterpreter&) -> std::uint8_t {
             CommonEvents.events = decltype(CommonEvents.events)(1);
             return 1;
         }},
    };
    const std::vector<EventCommand> lines = CommandListBuilder().Add(121, {}).Build();
    CommonEvents.events.resize(1);
    for (const Case& c : cases) {
        CommonEvents.events[0].commands = lines;
        interpreter.ownCommands = lines;
        interpreter.StartInterpreter(c.common ? CommandListRef::Common(0) : CommandListRef::Own(),
                                     -1, -1);
        // The held list is taken from the list just started, and the checked run compares it with
        // the list after the handler.
        interpreter.heldCommands.list = interpreter.ResolveCommandList();
        EXPECT_DEATH(RunCheckedContinueHandler(interpreter, {999, C, c.handler}),
                     "command 999 changed the command list")
            << c.what;
    }
    // A handler that only moves the line forward leaves the list as it was, so the run goes on.
    RunCheckedContinueHandler(interpreter, {121, C, [](EventInterpreter& i) -> std::uint8_t {
                                                ++i.line;
                                                return 1;
                                            }});
    EXPECT_EQ(interpreter.line, 1);
}

// Code 210010 adds left + right (1 + 0) to the counter, so ten lines make 10; the end line is not
// counted and stops the interpreter.
TEST_F(DispatchTest, TenOperationsAndTheEndInOneCall) {
    std::int32_t counter = 0, one = 1, zero = 0;
    std::vector<EventCommand> commands;
    for (int i = 0; i < 10; ++i)
        commands.push_back(Fast(210010, &counter, &one, &zero));
    commands.push_back(CommandListBuilder().Build()[0]);
    Start(commands);
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_EQ(counter, 10);
    EXPECT_EQ(interpreter.line, 10);
    EXPECT_EQ(interpreter.commandsThisFrame, 10);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

// The label, the code 0 line and the unknown code are passed over and counted; 105 is a return
// kind, sets messageHold and leaves the line on itself.
TEST_F(DispatchTest, LabelsAndUnknownCodesArePassedOver) {
    Start(CommandListBuilder().Add(212).Add(0).Add(77777).Add(105).Build());
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_EQ(interpreter.line, 3);
    EXPECT_EQ(TheScreenState.messageHold, 1);
    EXPECT_EQ(interpreter.commandsThisFrame, 3);
}

// The interpreter stops after its last line even though the list has no end line.
TEST_F(DispatchTest, AListWithoutItsEndLineEndsAfterItsLastLine) {
    CommonEvents.events[0].commands = {EventCommand{}};  // one line of code 0, no end line
    interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

// One fast code, the starting values of its three cells and the target's value after one run.
struct FastCase {
    std::int32_t code;
    std::int32_t target, left, right, result;
};

class FastCodes : public ::testing::TestWithParam<FastCase> {};

// The cells are the test's own locals, so the result is read straight from c.target.
TEST_P(FastCodes, WrapAround) {
    FreshGameState();
    FastCase c = GetParam();
    EventInterpreter interpreter;
    interpreter.ownCommands = {Fast(c.code, &c.target, &c.left, &c.right),
                               CommandListBuilder().Build()[0]};
    interpreter.StartInterpreter(CommandListRef::Own(), -1, -1);
    DispatchCommands(interpreter);
    EXPECT_EQ(c.target, c.result);
}

// The tens digit is what happens to the target (set, add, subtract, multiply), the units how left
// and right combine (+, -, *): 210021 gives 5 - (2 - 3) = 6 and 210030 gives 5 * (2 + 3) = 25.
// Sums wrap: 2000000000 + 2000000000 gives -294967296, and 2147483647 * (2 * 1) gives -2.
INSTANTIATE_TEST_SUITE_P(
    Codes, FastCodes,
    ::testing::Values(FastCase{210000, 9, 2000000000, 2000000000, -294967296},
                      FastCase{210001, 9, 2, 3, -1}, FastCase{210002, 9, 4, 5, 20},
                      FastCase{210012, 5, 2, 3, 11}, FastCase{210021, 5, 2, 3, 6},
                      FastCase{210030, 5, 2, 3, 25}, FastCase{210032, 2147483647, 2, 1, -2}),
    [](const auto& info) {
        return std::to_string(info.param.code) + "_" + std::to_string(info.index);
    });

// Without prepared ints the fast jump and fast loop end go on to the next line and leave the loop
// count alone.
TEST_F(DispatchTest, FastJumpsAndLoopEndsWithoutPreparedDataDoNothing) {
    Start(CommandListBuilder().Add(498000).Add(498001).Add(105).Build());
    interpreter.loopIndents = {0};
    interpreter.loopCounts = {2};
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_EQ(interpreter.line, 2);
    EXPECT_EQ(interpreter.loopCounts, std::vector<int>{2});
}

// Once the loop runs out of passes its indent and count are popped and the run goes on to 105.
TEST_F(DispatchTest, FastLoopEndRepeatsThenCloses) {
    std::vector<EventCommand> commands = CommandListBuilder().Add(0).Add(498001).Add(105).Build();
    commands[1].preparedInts = {0, -1};  // back to the line before the loop's first line
    Start(commands);
    interpreter.loopIndents = {0};
    interpreter.loopCounts = {2};
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_TRUE(interpreter.loopCounts.empty());
    EXPECT_TRUE(interpreter.loopIndents.empty());
    EXPECT_EQ(interpreter.commandsThisFrame, 3 * 2);
}

// Branch arguments, then the number of the first condition that holds, or 0.
struct NumberBranch {
    const char* name;
    std::vector<std::int32_t> args;
    int result;
};

class NumberBranches : public ::testing::TestWithParam<NumberBranch> {};

// Variable 0 holds 5, and the builder's indent 3 is where the branch result is stored.
TEST_P(NumberBranches, StoreTheFirstConditionThatHolds) {
    FreshGameState();
    TheVariableStore.StoreValueById(2000000, 5);
    EventInterpreter interpreter;
    interpreter.ownCommands = CommandListBuilder().Add(111, GetParam().args, {}, 3).Build();
    interpreter.StartInterpreter(CommandListRef::Own(), -1, -1);
    DispatchCommands(interpreter);
    EXPECT_EQ(interpreter.BranchResult(3), GetParam().result);
}

// The 0x10 bit keeps 2000000 as the number itself, the comparison in BitsSet holds because 5 has
// the bit of 4, and a branch with its count but no conditions gives 0.
INSTANTIATE_TEST_SUITE_P(
    Conditions, NumberBranches,
    ::testing::Values(
        NumberBranch{"SecondAndThirdHold", {3, 2000000, 9, 0, 2000000, 5, 2, 2000000, 1, 0}, 2},
        NumberBranch{"NoneHolds", {1, 2000000, 6, 1}, 0},
        NumberBranch{"RightIsAVariable", {1, 7, 2000000, 0}, 1},
        NumberBranch{"RightTakenRaw", {1, 2000000, 2000000, 0x14}, 1},
        NumberBranch{"BitsSet", {1, 2000000, 4, 6}, 1},
        NumberBranch{"NeverComparison", {1, 2000000, 5, 9}, 0},
        NumberBranch{"ArgumentsMissing", {2}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The prepared path reads the ints and cells, skipping the line's own arguments.
TEST_F(DispatchTest, PreparedNumberBranchJumpsToItsCase) {
    std::int32_t five = 5, three = 3;
    std::vector<EventCommand> commands =
        CommandListBuilder().Add(111).Add(0).Add(0).Add(0).Add(105).Add(104).Build();
    // Two conditions: == then >, their case lines 9 and 3, the else line 5.
    commands[0].preparedInts = {0, 2, 2, 0, 0, 9, 3, 0, 5};
    commands[0].preparedPointers = {&five, &three, &five, &three};
    Start(commands);
    EXPECT_EQ(DispatchCommands(interpreter), 1);  // the second condition holds
    EXPECT_EQ(interpreter.BranchResult(0), EventInterpreter::kBranchTaken);
    EXPECT_EQ(TheScreenState.messageHold, 1);
    EXPECT_EQ(interpreter.line, 4);
}

// Branch arguments, the literal texts they compare with, and the first condition that holds, or 0.
struct StringBranch {
    const char* name;
    std::vector<std::int32_t> args;
    std::vector<std::string> strings;
    int result;
};

class StringBranches : public ::testing::TestWithParam<StringBranch> {};

TEST_P(StringBranches, CompareTexts) {
    FreshGameState();
    TheVariableStore.StoreStringById(3000000, "abc");
    TheVariableStore.StoreStringById(3000001, "b");
    EventInterpreter interpreter;
    interpreter.ownCommands =
        CommandListBuilder().Add(112, GetParam().args, GetParam().strings, 1).Build();
    interpreter.StartInterpreter(CommandListRef::Own(), -1, -1);
    DispatchCommands(interpreter);
    EXPECT_EQ(interpreter.BranchResult(1), GetParam().result);
}

// String 0 holds "abc" and string 1 "b": 0x10000000 asks for a difference, 0x20000000 for
// containment (an empty text is always contained), 0x01000000 takes the right side from the string
// variable in the next argument, and a top nibble of 0xF is read unsigned.
INSTANTIATE_TEST_SUITE_P(
    Conditions, StringBranches,
    ::testing::Values(StringBranch{"Equal", {1, 3000000}, {"abc"}, 1},
                      StringBranch{"Differs", {1, 0x10000000 | 3000000}, {"abc"}, 0},
                      StringBranch{"Contains", {1, 0x20000000 | 3000000}, {"b"}, 1},
                      StringBranch{"ContainsEmpty", {1, 0x20000000 | 3000000}, {""}, 1},
                      StringBranch{"HighComparisonIsUnsigned",
                                   {1, static_cast<std::int32_t>(0xF0000000u) | 3000000},
                                   {"abc"},
                                   0},
                      StringBranch{"RightFromAVariable", {1, 0x21000000 | 3000000, 3000001}, {}, 1},
                      StringBranch{"SecondHolds", {2, 3000001, 3000000}, {"x", "abc"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The extra texts A and B are put around the message, which is kept as the last message, links the
// screen to this interpreter and makes it wait.
TEST_F(DispatchTest, MessageShowsAndWaits) {
    TheMainInterpreter.MessageExtraTextA = "[";
    TheMainInterpreter.MessageExtraTextB = "]";
    Start(CommandListBuilder().Add(101, {}, {"Hi"}).Add(105).Build());
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_EQ(TheScreenState.messageText, "[Hi]");
    EXPECT_EQ(TheScreenState.lastMessageText, "[Hi]");
    EXPECT_TRUE(interpreter.messageWait);
    EXPECT_EQ(TheScreenState.messageLinkedInterpreter, &interpreter);
    EXPECT_EQ(TheScreenState.messageLinkMode, 1);
    // A second message waits while the first is shown.
    interpreter.line = 0;
    EXPECT_EQ(DispatchCommands(interpreter), 0);
    ReleaseMessageLink(TheScreenState);
    EXPECT_FALSE(interpreter.messageWait);
}

TEST_F(DispatchTest, AnEmptyMessageIsOneSpace) {
    Start(CommandListBuilder().Add(101, {}, {""}).Build());
    DispatchCommands(interpreter);
    EXPECT_EQ(TheScreenState.messageText, " ");
}

// The choice right after the message opens with it: each item ends in \n and the run stops on the
// choice line until a result comes back.
TEST_F(DispatchTest, AChoiceAfterAMessageOpensWithIt) {
    Start(CommandListBuilder()
              .Add(101, {}, {"Pick"})
              .Add(102, {0x0132}, {"yes", "no"}, 2)
              .Add(105)
              .Build());
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_EQ(interpreter.line, 1);
    EXPECT_EQ(TheScreenState.choiceText, "yes\nno\n");
    EXPECT_EQ(TheScreenState.systemStrings[1], "no");
    EXPECT_EQ(TheScreenState.choiceCount, 2);
    EXPECT_EQ(TheScreenState.choiceCancelValue, 1);
    EXPECT_EQ(TheScreenState.choiceOptions, 1);
    EXPECT_EQ(TheScreenState.messageOpen, 1);
    EXPECT_EQ(TheScreenState.choiceLinkSlot, 2);
    // The result goes to the branch at the choice's indent 2 and ends the wait.
    ReturnChoiceResult(TheScreenState, 1);
    EXPECT_EQ(interpreter.BranchResult(2), 1);
    EXPECT_FALSE(interpreter.messageWait);
}

// With every item empty the choice closes at once and stores 3, the message shows without a wait
// and no choice text is built.
TEST_F(DispatchTest, AnAllEmptyChoiceClosesAtOnceWithItsCancelValue) {
    Start(CommandListBuilder().Add(101, {}, {"Pick"}).Add(102, {0x0032}, {"", ""}, 1).Build());
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_EQ(interpreter.BranchResult(1), 3);
    EXPECT_EQ(TheScreenState.choiceCloseNow, 1);
    EXPECT_EQ(TheScreenState.messageOpen, 0);
    EXPECT_TRUE(TheScreenState.choiceText.empty());
    EXPECT_FALSE(interpreter.messageWait);
    EXPECT_EQ(TheScreenState.messageText, "Pick");
}

TEST_F(DispatchTest, AChoiceShowsTenItemsAtMost) {
    std::vector<std::string> items(12, "i");
    Start(CommandListBuilder().Add(102, {12}, items).Build());
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    // Twelve items are given, but only ten "i\n" of two bytes each are shown: 10 * 2 = 20.
    EXPECT_EQ(TheScreenState.choiceText.size(), 20u);
}

TEST_F(DispatchTest, SkipToBlockEndStopsBeforeTheNextLineOnTheSameIndent) {
    Start(CommandListBuilder()
              .Add(401, {}, {}, 1)
              .Add(0, {}, {}, 2)
              .Add(0, {}, {}, 2)
              .Add(499, {}, {}, 1)
              .Build());
    SkipToBlockEnd(interpreter);
    EXPECT_EQ(interpreter.line, 2);
    Start(CommandListBuilder().Add(401, {}, {}, 3).Add(0, {}, {}, 4).Build());
    SkipToBlockEnd(interpreter);  // no line closes the block: it stops before the end line
    EXPECT_EQ(interpreter.line, 1);
}

// -2 is the party and -3, -4 its members, with -5 past the two members; -1 is the interpreter's
// own event 8 (index 1), and a number finds the map event with that number.
TEST_F(DispatchTest, CharacterReferences) {
    TheParty.members.resize(2);
    TheMapState.mapData.events = {MapEvent(3), MapEvent(8)};
    TheMapState.eventCharacters.resize(2);
    interpreter.eventNumber = 8;
    EXPECT_EQ(ResolveCharacterRef(interpreter, -2), &TheParty);
    EXPECT_EQ(ResolveCharacterRef(interpreter, -3), &TheParty.members[0]);
    EXPECT_EQ(ResolveCharacterRef(interpreter, -4), &TheParty.members[1]);
    EXPECT_EQ(ResolveCharacterRef(interpreter, -5), nullptr);
    EXPECT_EQ(ResolveCharacterRef(interpreter, -1), &TheMapState.eventCharacters[1]);
    EXPECT_EQ(ResolveCharacterRef(interpreter, 3), &TheMapState.eventCharacters[0]);
    EXPECT_EQ(ResolveCharacterRef(interpreter, 4), nullptr);
    EXPECT_EQ(ResolveCharacterRef(interpreter, -2147483647 - 1), nullptr);
}

// The main interpreter's event 3 faced the hero while its direction was 4; the end line turns it
// back to 4 even though it is 2 now, and clears the open loops.
TEST_F(DispatchTest, TheEndTurnsTheMainInterpretersEventBack) {
    TheMapState.mapData.events = {MapEvent(3)};
    TheMapState.eventCharacters.resize(1);
    EventCharacter& event = TheMapState.eventCharacters[0];
    event.direction = 4;
    event.FaceHeroForEvent();
    event.direction = 2;
    interpreter.autoPick = true;
    interpreter.ownCommands = CommandListBuilder().Build();
    interpreter.StartInterpreter(CommandListRef::Own(), 3, -1);
    interpreter.loopIndents = {1};
    interpreter.loopCounts = {1};
    EXPECT_EQ(DispatchCommands(interpreter), 1);
    EXPECT_EQ(event.direction, 4);
    EXPECT_TRUE(interpreter.loopCounts.empty());
}

}  // namespace
}  // namespace game
