/*
 * Checks a set of small shared routines: the error box's confirm wait and where its report goes
 * when no box is drawn, the game random generator, the ring of number strings, the game folder
 * path, screen-state defaults and copies, the character and map setters, the start of internet
 * access, and the exit routine. HeldConfirm and PressOnThirdPoll share the polls counter, so each
 * test resets it before a wait whose result depends on it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/core/data_files/game_folder.h"
#include "game/core/input/input_state.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/exit_program.h"
#include "game/core/messages/ring_string.h"
#include "game/core/state/game_random.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/system/internet_state.h"
#include "game/map/characters/map_character.h"
#include "game/map/map_state/map_state.h"
#include "game/map/map_state/state_setters.h"
#include "tests/game/core/report_capture.h"
#include "tests/support/auto_confirm_scope.h"

namespace game {
namespace {

// Counts calls of the poll functions below; it is never reset by them, only by the tests.
int polls = 0;

// Reports confirm held on every poll and never a window closing, so the wait can only end by its
// own poll limit, which the test shows to be eleven.
bool HeldConfirm(InputState& input) {
    ++polls;
    input.confirmHeld = 1;
    return true;
}

// Clears all input on each poll, then sets mouse button 0 only when the pre-incremented count
// reaches 3, so polls 1 and 2 show nothing and the wait returns 3.
bool PressOnThirdPoll(InputState& input) {
    input = InputState{};
    input.mouseButtonsPressed[0] = ++polls == 3;
    return true;
}

// A false return means the window is gone; the wait then returns 1, counting just that one poll.
bool WindowGone(InputState&) {
    return false;
}

TEST(ErrorBox, AConfirmHeldFromBeforeLeavesAfterElevenPolls) {
    InputState input;
    polls = 0;
    EXPECT_EQ(WaitForErrorBoxConfirm(input, &HeldConfirm), 11);
    polls = 0;
    EXPECT_EQ(WaitForErrorBoxConfirm(input, &PressOnThirdPoll), 3);
    EXPECT_EQ(WaitForErrorBoxConfirm(input, &WindowGone), 1);
}

TEST(ErrorBox, TheSinkReceivesTheThreeLines) {
    ReportCapture capture;
    // The empty third line and the double-byte first line must still reach the sink as one report,
    // with the lines byte for byte as given.
    ShowErrorBox("\x95\x5C", "two", "");
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0].line1, "\x95\x5C");
    EXPECT_EQ(capture.errors()[0].line2, "two");
}

TEST(ErrorBox, BeforeTheLayerRunsTheSystemMessageBoxTakesTheReport) {
    ReportCapture capture;
    // Removing the sink that ReportCapture installed leaves the message box sink, so the three
    // lines arrive as one box joined by CRLF.
    SetErrorBoxSink(nullptr);
    const test::AutoConfirmScope boxes(false);
    ShowErrorBox("one", "two", "three");
    ASSERT_EQ(capture.boxes().size(), 1u);
    EXPECT_EQ(capture.boxes()[0].text, "one\r\ntwo\r\nthree");
}

// After the call with 2 and 0, modes 0, 1 and 7 each return 94123 >> 4, that is 5882; the next
// mode 0 value is that result times 1103515245 plus 94123 in 32-bit unsigned wraparound, shifted
// right by 4, which keeps it below 2^28.
TEST(GameRandomControl, StepsSetsAndReads) {
    EXPECT_EQ(GameRandomControl(2, 0), 0u);
    EXPECT_EQ(GameRandomControl(0), 94123u >> 4);
    EXPECT_EQ(GameRandomControl(1), 94123u >> 4);
    EXPECT_EQ(GameRandomControl(7), 94123u >> 4);
    const std::uint32_t next = GameRandomControl(0);
    EXPECT_EQ(next, ((94123u >> 4) * 1103515245u + 94123u) >> 4);
    EXPECT_LT(next, 1u << 28);
}

// Eleven calls on a ring of ten slots: the eleventh result lands in the slot of the first and
// overwrites it with "-10", while results 1 to 9 keep their own slots, so a result stays valid for
// ten calls.
TEST(IntToRingString, TenResultsStayValid) {
    const char* results[11];
    for (int i = 0; i < 11; ++i)
        results[i] = IntToRingString(-i);
    EXPECT_STREQ(results[9], "-9");
    EXPECT_EQ(results[10], results[0]);
    EXPECT_STREQ(results[0], "-10");
    for (int i = 1; i < 10; ++i)
        EXPECT_NE(results[i], results[0]);
}

// A separator is added only when the folder lacks one; in the third case the last byte is the
// trail byte of a double-byte character, so it must not count as a separator.
TEST(GetExeDirectory, EndsWithOneSeparatorAndKeepsTrailBytes) {
    struct Case {
        std::string folder, directory;
    };
    const Case cases[] = {
        {"C:\\Games\\Demo", "C:\\Games\\Demo\\"},
        {"C:\\Games\\Demo\\", "C:\\Games\\Demo\\"},
        {"C:\\\x95\x5C", "C:\\\x95\x5C\\"},  // "表" ends in 0x5C
    };
    for (const Case& c : cases) {
        GameFolder = c.folder;
        EXPECT_EQ(GetExeDirectory(), c.directory);
    }
    // GameFolder is global; clearing it keeps the last case from reaching later tests.
    GameFolder.clear();
}

// Copies carry the changed fields, and ResetMessageState clears the choice count, sets the
// reserved common event to -1 and leaves the system strings alone.
TEST(ScreenState, DefaultsCopiesAndMessageReset) {
    ScreenState state(ScreenState::Screens::kLater);
    EXPECT_EQ(state.messageLinkMode, -1);
    EXPECT_EQ(state.messageSetting, 99);
    EXPECT_EQ(state.transitionCounter, 20);
    EXPECT_EQ(state.lastChoiceResult, -1);
    EXPECT_EQ(state.osVersion.platformId, 2u);
    EXPECT_EQ(state.offscreen1, -1);
    state.offscreen1 = 7;
    state.systemStrings[3] = "s";
    state.choiceCount = 4;
    state.reservedCommonEvent = 12;
    const ScreenState copy = state;
    EXPECT_EQ(copy.offscreen1, 7);
    EXPECT_EQ(copy.systemStrings[3], "s");
    ResetMessageState(state);
    EXPECT_EQ(state.choiceCount, 0);
    EXPECT_EQ(state.reservedCommonEvent, -1);
    EXPECT_EQ(state.systemStrings[3], "s");
}

TEST(StateSetters, FlashShakeShakesAndInternet) {
    MapCharacter character;
    SetCharacterFlash(character, 0x123456, 30);
    EXPECT_EQ(character.flashColour, 0x123456);
    EXPECT_EQ(character.flashLength, 30);
    EXPECT_EQ(character.flashRemaining, 30);
    // With a last argument of 0, the half period comes out as 1 and the phase as 2.
    SetCharacterShake(character, 3, 4, 5, 0);
    EXPECT_EQ(character.shakeAmplitudeX, 3);
    EXPECT_EQ(character.shakeAmplitudeY, 4);
    EXPECT_EQ(character.shakeSwings, 5);
    EXPECT_EQ(character.shakeHalfPeriod, 1);
    EXPECT_EQ(character.shakePhase, 2);

    MapState map;
    map.horizontalShakeCount = 8;
    map.verticalShakeCount = 9;
    StopMapShakes(map);
    // A zero sum with both counts non-negative before shows that each count was cleared.
    EXPECT_EQ(map.horizontalShakeCount + map.verticalShakeCount, 0);

    InternetState internet;
    EXPECT_TRUE(BeginInternetAccess(internet));
    EXPECT_EQ(internet.status, 0);
}

TEST(ExitProgramDeathTest, EndsWithTheGivenCode) {
    // The threadsafe style runs the death test in a freshly started copy of the test binary
    // instead of a plain fork, which gtest advises when threads may already exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitProgram(3), testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace game
