/*
 * Tests RunInterpreter, which runs one interpreter for one update. The tests cover the order of
 * its waits, wait counts scaled by FramesPerUpdate, child interpreters holding their caller, the
 * 500000-step limit per frame, the scene checks, the main interpreter picking a new event when
 * idle, and stopping on a load. They also test EvaluateKeyInput, which stores a key code, and
 * FinishTextEntry, which stores typed text. The fixture runs each test in scene 1 at one frame per
 * update.
 */
#include "game/interpreter/running/run_interpreter.h"

#include <gtest/gtest.h>

#include "game/core/settings/play_settings.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "tests/game/core/fresh_game_state.h"
#include "tests/game/core/report_capture.h"
#include "tests/support/sjis.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace game {
namespace {

using tools::CommandListBuilder;

class RunInterpreterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FreshGameState();
        // Scene 1 lets lines run; scenes -1 and 0 behave differently, as tested below.
        TheScreenState.SceneNumber = 1;
        FramesPerUpdate = 1;
    }
    // One test raises FramesPerUpdate, so it is put back to 1.
    void TearDown() override { FramesPerUpdate = 1; }

    // Installs the commands as the interpreter's own list, as event 1 of common -1, the numbers
    // the step-limit report prints.
    void Start(std::vector<EventCommand> commands) {
        interpreter.ownCommands = std::move(commands);
        interpreter.StartInterpreter(CommandListRef::Own(), 1, -1);
    }

    ReportCapture reports;
    EventInterpreter interpreter;
};

TEST_F(RunInterpreterTest, RunsToTheEndInOneFrame) {
    // All three lines run and the list ends within one call.
    Start(CommandListBuilder().Add(0).Add(212).Add(0).Build());
    RunInterpreter(interpreter);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

// The message wait holds even the frame count. The move wait then holds while the party follows a
// forced route, and the scroll wait holds until scrollLeftX reaches 0. Only then does waitFrames
// count from 3 to 2, with the line still at 0.
TEST_F(RunInterpreterTest, WaitsInTheirOrder) {
    Start(CommandListBuilder().Add(105).Build());
    interpreter.messageWait = true;
    interpreter.waitFrames = 3;
    RunInterpreter(interpreter);
    EXPECT_EQ(interpreter.waitFrames, 3);  // the message wait comes first
    interpreter.messageWait = false;
    interpreter.moveWait = true;
    TheParty.forcedRoute = 1;
    RunInterpreter(interpreter);
    EXPECT_TRUE(interpreter.moveWait);
    EXPECT_EQ(interpreter.waitFrames, 3);
    TheParty.forcedRoute = 0;
    TheScreenState.scrollWait = 1;
    TheMapState.scrollLeftX = 4;
    RunInterpreter(interpreter);
    EXPECT_FALSE(interpreter.moveWait);  // cleared once nothing moves along a route
    EXPECT_EQ(TheScreenState.scrollWait, 1);
    TheMapState.scrollLeftX = 0;
    RunInterpreter(interpreter);
    EXPECT_EQ(TheScreenState.scrollWait, 0);
    EXPECT_EQ(interpreter.waitFrames, 2);
    EXPECT_EQ(interpreter.line, 0);
}

// At two frames per update each run takes 2 off the wait, so 10 frames last 5 runs; the sixth run
// executes code 105, which sets messageHold.
TEST_F(RunInterpreterTest, ATenFrameWaitAtTwoFramesPerUpdateLastsFiveUpdates) {
    FramesPerUpdate = 2;
    Start(CommandListBuilder().Add(105).Build());
    interpreter.waitFrames = 10;
    int updates = 0;
    while (interpreter.waitFrames > 0) {
        RunInterpreter(interpreter);
        ++updates;
    }
    EXPECT_EQ(updates, 5);
    RunInterpreter(interpreter);
    EXPECT_EQ(TheScreenState.messageHold, 1);
}

TEST_F(RunInterpreterTest, AChildEndingInItsFirstFrameLetsTheCallerGoOn) {
    CommonEvents.events[0].commands = CommandListBuilder().Add(0).Build();
    Start(CommandListBuilder().Add(0).Add(105).Build());
    interpreter.children.resize(1);
    interpreter.children[0].StartInterpreter(CommandListRef::Common(0), -1, 0);
    interpreter.line = 1;
    RunInterpreter(interpreter);
    EXPECT_TRUE(interpreter.children.empty());
    EXPECT_EQ(TheScreenState.messageHold, 1);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

// The child's message "hi" keeps it running, so the caller's 105 does not run and messageHold
// stays 0.
TEST_F(RunInterpreterTest, ARunningChildHoldsItsCaller) {
    CommonEvents.events[0].commands = CommandListBuilder().Add(101, {}, {"hi"}).Build();
    Start(CommandListBuilder().Add(0).Add(105).Build());
    interpreter.children.resize(1);
    interpreter.children[0].StartInterpreter(CommandListRef::Common(0), -1, 0);
    RunInterpreter(interpreter);
    ASSERT_EQ(interpreter.children.size(), 1u);
    EXPECT_EQ(TheScreenState.messageText, "hi");
    EXPECT_EQ(TheScreenState.messageHold, 0);
}

// After 500000 steps a single error names the event, common number and line, the step count
// restarts at 0, and the interpreter keeps running.
TEST_F(RunInterpreterTest, TooManyStepsAreReportedThenPaused) {
    // An endless fast jump onto itself.
    std::vector<EventCommand> commands = CommandListBuilder().Add(498000).Build();
    commands[0].preparedInts = {0, -1};
    Start(commands);
    RunInterpreter(interpreter);
    ASSERT_EQ(ReportCapture::errors().size(), 1u);
    EXPECT_EQ(
        ReportCapture::errors()[0].line1,
        test::Sjis(u8"1フレームあたりの処理が500000個を越えました！ イベント1 (コモン-1) 0行"));
    EXPECT_EQ(interpreter.waitFrames, 4);         // the pass that reports already waits a frame
    EXPECT_EQ(interpreter.commandsThisFrame, 0);  // the report starts the count again
    EXPECT_TRUE(interpreter.IsInterpreterRunning());
}

// Counts the reports whose first line starts with the step-limit message; rfind with position 0 is
// a prefix test.
int StepLimitReports() {
    const std::string report = test::Sjis(u8"1フレームあたりの処理が500000個を越えました！");
    int count = 0;
    for (const ReportCapture::ErrorLines& lines : ReportCapture::errors())
        count += lines.line1.rfind(report, 0) == 0 ? 1 : 0;
    return count;
}

// An automatic event that never switches itself off is picked again at once: the count goes
// on across the picks, so the frame ends with the report and a new frame counts afresh.
TEST_F(RunInterpreterTest, AnEventPickedAgainAndAgainEndsTheFrame) {
    // Common event 3 is automatic and its condition holds, so it is picked again each time its one
    // line ends. The first run reports once; the second run counts the wait down from 4 to 3.
    CommonEvents.events[3].trigger = 0x21;
    CommonEvents.events[3].commands = CommandListBuilder().Add(0x7FFF).Build();
    TheMainInterpreter.SetUpInterpreter(0, true);
    RunInterpreter(TheMainInterpreter);
    EXPECT_EQ(StepLimitReports(), 1);
    EXPECT_EQ(TheMainInterpreter.waitFrames, 4);
    RunInterpreter(TheMainInterpreter);
    EXPECT_EQ(TheMainInterpreter.waitFrames, 3);
    EXPECT_EQ(TheMainInterpreter.commandsThisFrame, 1);
}

// A loop calling an event of 200000 steps three times: the frame's steps add up past the limit
// but no interpreter passes it on its own, since a called event counts its own steps from the
// start of its own run; the whole loop runs in the one frame without a report.
TEST_F(RunInterpreterTest, EachCalledEventCountsItsOwnSteps) {
    // Afterward no children are left and the caller has ended, so all three calls finished inside
    // the one RunInterpreter call.
    CommonEvents.events[1].commands =
        CommandListBuilder().Add(179, {100000}).Add(0x7FFF, {}, {}, 1).Add(498).Build();
    Start(CommandListBuilder().Add(179, {3}).Add(210, {500001}, {}, 1).Add(498).Build());
    RunInterpreter(interpreter);
    EXPECT_EQ(StepLimitReports(), 0);
    EXPECT_TRUE(interpreter.children.empty());
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

// In scene -1 the current line runs but the line number does not advance; in scene 0 nothing runs.
TEST_F(RunInterpreterTest, ALineDoneWhileTheSceneIsLeftStaysPut) {
    Start(CommandListBuilder().Add(105).Add(105).Build());
    TheScreenState.SceneNumber = -1;
    RunInterpreter(interpreter);
    EXPECT_EQ(TheScreenState.messageHold, 1);
    EXPECT_EQ(interpreter.line, 0);
    TheScreenState.SceneNumber = 0;  // back to the title: nothing runs
    TheScreenState.messageHold = 0;
    RunInterpreter(interpreter);
    EXPECT_EQ(TheScreenState.messageHold, 0);
}

// The idle main interpreter picks automatic common event 3 and runs its message line in the same
// call, leaving the message wait set.
TEST_F(RunInterpreterTest, TheMainInterpreterPicksWhenIdle) {
    CommonEvents.events[3].trigger = 0x21;
    CommonEvents.events[3].commands = CommandListBuilder().Add(101, {}, {"auto"}).Build();
    TheMainInterpreter.SetUpInterpreter(0, true);
    RunInterpreter(TheMainInterpreter);
    EXPECT_EQ(TheScreenState.messageText, "auto");
    EXPECT_EQ(TheMainInterpreter.commonNumber, 3);
    EXPECT_TRUE(TheMainInterpreter.messageWait);
}

// With a load flagged this frame, the 105 line does not run.
TEST_F(RunInterpreterTest, ALoadStopsEveryInterpreter) {
    Start(CommandListBuilder().Add(105).Build());
    SaveLoadedThisFrame = 1;
    RunInterpreter(interpreter);
    SaveLoadedThisFrame = 0;
    EXPECT_EQ(TheScreenState.messageHold, 0);
}

// One key case: the option bits, whether the command is waiting for a key, and the value expected
// in variable 1.
struct KeyCase {
    const char* name;
    int option;
    bool wait;
    std::int32_t stored;  // -1: nothing stored
};

class KeyInputEvaluation : public ::testing::TestWithParam<KeyCase> {};

// All four directions and confirm are held; variable 1 (ID 2000001) is preset to -1 so that
// "nothing stored" shows.
TEST_P(KeyInputEvaluation, StoresTheKeyCode) {
    FreshGameState();
    TheInputState.upHeld = 1;
    TheInputState.downHeld = 1;
    TheInputState.leftHeld = 1;
    TheInputState.rightHeld = 1;
    TheInputState.confirmHeld = 1;
    EventInterpreter interpreter;
    // From the cases: option 7 with up and down held stores 8, option 8 with left and right stores
    // 6, 0x10 stores 10 for confirm, and 0x17 stores confirm before the directions. Option 0x40
    // stores 0, and so does 0x317, whose unknown device group skips the keys.
    interpreter.ownCommands = CommandListBuilder().Add(123, {2000001, GetParam().option}).Build();
    interpreter.StartInterpreter(CommandListRef::Own(), -1, -1);
    TheVariableStore.StoreValueById(2000001, -1);
    interpreter.keyWait = GetParam().wait;
    interpreter.line = GetParam().wait ? 1 : 0;
    EvaluateKeyInput(interpreter);
    EXPECT_EQ(TheVariableStore.ReadValueById(2000001), GetParam().stored);
    // keyWait stays set only while waiting with nothing stored; a held key is not taken as new
    // while waiting.
    EXPECT_EQ(interpreter.keyWait, GetParam().wait && GetParam().stored == -1);
}

INSTANTIATE_TEST_SUITE_P(Groups, KeyInputEvaluation,
                         ::testing::Values(KeyCase{"UpOrDownPrefersUp", 7, false, 8},
                                           KeyCase{"LeftOrRightPrefersRight", 8, false, 6},
                                           KeyCase{"HeldConfirmWithoutWait", 0x10, false, 10},
                                           KeyCase{"ConfirmBeforeDirections", 0x17, false, 10},
                                           KeyCase{"HeldIsNotNewWhileWaiting", 0x17, true, -1},
                                           KeyCase{"NothingWithoutWaitStoresZero", 0x40, false, 0},
                                           KeyCase{"UnknownDeviceGroupSkipsTheKeys", 0x317, false,
                                                   0}),
                         [](const auto& info) { return std::string(info.param.name); });

// One text-entry ending: whether it was cancelled, the typed text, the string expected in the
// target, and the resulting input state.
struct TextEntryCase {
    const char* name;
    bool cancelled;
    std::string typed;
    std::string stored;
    int state;
};

class TextEntryFinish : public ::testing::TestWithParam<TextEntryCase> {};

TEST_P(TextEntryFinish, StoresTheKeptAndTypedText) {
    FreshGameState();
    EventInterpreter interpreter;
    interpreter.textTarget = 3000002;
    interpreter.textBuffer = "kept:";
    // The state starts at 1 so the test can see FinishTextEntry set it to -1 on cancel or 0 on
    // confirm.
    TheMainInterpreter.TextInputState = 1;
    FinishTextEntry(interpreter, GetParam().cancelled, GetParam().typed);
    // Cancel keeps only the kept text "kept:". Confirm appends the typed text and doubles each
    // backslash, except a backslash right after byte 0x95, which the case names as a trail byte
    // and which stays single.
    EXPECT_EQ(TheVariableStore.ReadStringById(3000002), GetParam().stored);
    EXPECT_EQ(TheMainInterpreter.TextInputState, GetParam().state);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TextEntryFinish,
    ::testing::Values(TextEntryCase{"Cancelled", true, "typed", "kept:", -1},
                      TextEntryCase{"Confirmed", false, "typed", "kept:typed", 0},
                      TextEntryCase{"BackslashDoubled", false, "a\\b", "kept:a\\\\b", 0},
                      TextEntryCase{"TrailByteKept", false, "\x95\\", "kept:\x95\\", 0},
                      TextEntryCase{"Empty", false, "", "kept:", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
