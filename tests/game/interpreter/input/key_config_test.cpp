/*
 * Tests the key configuration of actions 0 to 2, held as ConfirmKey, CancelKey and SubKey and as
 * pad masks in MainInterpreter; it also covers the display names of keys and actions and the
 * polling that turns held keys or pad bits into codes. In these tests a keyboard key answers as
 * its index plus 100 and a pad button as a code in the 300s. A remembered value makes the poll
 * ignore an input held since the wait began until it is released. KeyboardPoll writes
 * TheInputState.keys directly and clears it around each test.
 */
#include "game/interpreter/input/key_config.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/input/input_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "tests/support/sjis.h"

namespace {

using game::MainInterpreter;

TEST(KeyConfig, TakingAnotherActionsKeySwapsThem) {
    MainInterpreter interpreter;
    // The defaults are 144, 145 and 146; giving Confirm 145, Cancel's key, moves Confirm's old 144
    // to Cancel.
    game::SetKeyConfig(145, 0, true, interpreter);
    EXPECT_EQ(interpreter.ConfirmKey, 145);
    EXPECT_EQ(interpreter.CancelKey, 144);
    EXPECT_EQ(interpreter.SubKey, 146);

    // 130 belongs to no other action, so only Sub changes.
    game::SetKeyConfig(130, 2, true, interpreter);
    EXPECT_EQ(interpreter.SubKey, 130);
    EXPECT_EQ(interpreter.ConfirmKey, 145);
}

TEST(KeyConfig, PadCodesAreStoredAsBitsAndSwapLikeKeys) {
    MainInterpreter interpreter;
    // 302 is stored as mask 32, and Confirm's old button, 301 as mask 16, moves to Cancel; later
    // 315 is stored as 0x40000.
    game::SetKeyConfig(302, 0, false, interpreter);
    EXPECT_EQ(interpreter.ConfirmPadMask, 32);
    EXPECT_EQ(interpreter.CancelPadMask, 16);
    EXPECT_EQ(game::GetKeyConfig(0, false, interpreter), 302);
    EXPECT_EQ(game::GetKeyConfig(1, false, interpreter), 301);

    game::SetKeyConfig(315, 2, false, interpreter);
    EXPECT_EQ(interpreter.SubPadMask, 0x40000);
    EXPECT_EQ(game::GetKeyConfig(2, false, interpreter), 315);
    // A raw 7, which is no single button, is stored as it is but reads back as code 0.
    game::SetKeyConfig(7, 2, false, interpreter);
    EXPECT_EQ(interpreter.SubPadMask, 7);
    EXPECT_EQ(game::GetKeyConfig(2, false, interpreter), 0);
}

TEST(KeyConfig, ActionsOutsideTheThreeChangeAndGiveNothing) {
    MainInterpreter interpreter;
    // For -1, 3 and 1000 the set changes nothing and the get gives 0, so all three keys keep their
    // defaults.
    for (const int action : {-1, 3, 1000}) {
        game::SetKeyConfig(150, action, true, interpreter);
        EXPECT_EQ(game::GetKeyConfig(action, true, interpreter), 0);
    }
    EXPECT_EQ(interpreter.ConfirmKey, 144);
    EXPECT_EQ(interpreter.CancelKey, 145);
    EXPECT_EQ(interpreter.SubKey, 146);
}

TEST(KeyNames, KeysHaveTheirDisplayNames) {
    struct NameCase {
        int code;
        std::string name;
    };
    for (const NameCase& key :
         {NameCase{2, "1"}, NameCase{10, "9"}, NameCase{11, "0"}, NameCase{1, "ESC"},
          NameCase{44, "Z"}, NameCase{57, "SPACE"}, NameCase{68, "F10"}, NameCase{43, "\\"},
          NameCase{29, test::Sjis(u8"左Ctrl")}, NameCase{200, test::Sjis(u8"↑")},
          NameCase{146, test::Sjis(u8"：")}, NameCase{211, "DEL"}, NameCase{0, ""},
          NameCase{55, ""}, NameCase{255, ""}, NameCase{-3, ""}}) {
        // text starts as "old" so each case shows the name replacing it; codes with no name, 0,
        // 55, 255 and -3, leave it empty.
        std::string text = "old";
        game::GetKeyNameText(text, key.code);
        EXPECT_EQ(text, key.name) << key.code;
    }
}

TEST(KeyNames, ActionNamesComeFromTheConfiguration) {
    // Reset before and after because the three-argument SetKeyConfig below changes this global and
    // GetKeyName reads from it.
    game::TheMainInterpreter = MainInterpreter{};
    std::string text;
    game::GetKeyName(text, 1, true);
    EXPECT_EQ(text, "X");
    game::GetKeyName(text, 2, false);
    EXPECT_EQ(text, test::Sjis(u8"ボタン3"));
    // Confirm's pad button becomes 315, so its name ends in 15.
    game::SetKeyConfig(315, 0, false);
    game::GetKeyName(text, 0, false);
    EXPECT_EQ(text, test::Sjis(u8"ボタン15"));
    game::GetKeyName(text, 5, true);
    EXPECT_EQ(text, "");
    game::TheMainInterpreter = MainInterpreter{};
}

class KeyboardPoll : public testing::Test {
  protected:
    // Cleared before and after each test so a held key cannot carry over.
    void SetUp() override { game::TheInputState.keys.fill(0); }
    void TearDown() override { game::TheInputState.keys.fill(0); }
    static void Hold(int key, bool held = true) { game::TheInputState.keys[key] = held ? 1 : 0; }
};

TEST_F(KeyboardPoll, RightCtrlReportsItsCode) {
    int remembered = 0;
    Hold(157);
    // Right Ctrl at index 157 answers 257, the index plus 100, as key 30 answers 130 below.
    EXPECT_EQ(game::PollKeyboardCode(false, false, remembered, 0), 257);
}

TEST_F(KeyboardPoll, OneKeyIsAskedByItsCode) {
    int remembered = 9;
    Hold(200);
    // Asking 300 checks key 200 alone, and 301 names key 201, which is not held; with both flags
    // false, remembered stays 9.
    EXPECT_EQ(game::PollKeyboardCode(false, false, remembered, 300), 300);
    EXPECT_EQ(game::PollKeyboardCode(false, false, remembered, 301), 0);
    EXPECT_EQ(remembered, 9);
}

TEST_F(KeyboardPoll, ScanSkipsTheGamesOwnKeys) {
    int remembered = 0;
    // Every key in this list is held, yet the scan finds nothing until key 30 gives 130.
    for (const int key : {1, 14, 28, 42, 54, 57, 58, 125, 200}) {
        Hold(key);
    }
    EXPECT_EQ(game::PollKeyboardCode(false, false, remembered, 0), 0);
    Hold(30);
    EXPECT_EQ(game::PollKeyboardCode(false, false, remembered, 0), 130);
}

TEST_F(KeyboardPoll, KeyHeldWhenTheWaitBeganIsIgnored) {
    int remembered = 0;
    Hold(30);
    // The first call, with both flags set, answers 130 and remembers key 30; while 30 stays held
    // later calls give 0, its release resets remembered to 0, and the next press is answered.
    EXPECT_EQ(game::PollKeyboardCode(true, true, remembered, 0), 130);
    EXPECT_EQ(remembered, 30);
    EXPECT_EQ(game::PollKeyboardCode(false, true, remembered, 0), 0);
    Hold(30, false);
    EXPECT_EQ(game::PollKeyboardCode(false, true, remembered, 0), 0);
    EXPECT_EQ(remembered, 0);
    Hold(30);
    EXPECT_EQ(game::PollKeyboardCode(false, true, remembered, 0), 130);
}

TEST(PadPoll, ButtonsAreAskedOneByOneOrScanned) {
    struct PadCase {
        int bits;
        int code;
        int answer;
    };
    // 0x20 answers 302 and 0x40000 answers 315; 0x30 holds 301 and 302 and the scan answers 301;
    // 300, 316 and 320 match nothing, and 0x0F holds no button.
    for (const PadCase pad :
         {PadCase{0x20, 302, 302}, PadCase{0x20, 301, 0}, PadCase{0x40000, 0, 315},
          PadCase{0x30, 0, 301}, PadCase{0x20, 300, 0}, PadCase{0x20, 316, 0},
          PadCase{0x20, 320, 0}, PadCase{0x0F, 0, 0}}) {
        int remembered = 0;
        EXPECT_EQ(game::MatchPadCode(pad.bits, false, false, remembered, pad.code), pad.answer)
            << pad.bits << " " << pad.code;
    }
}

TEST(PadPoll, ButtonHeldWhenTheWaitBeganIsIgnored) {
    int remembered = 0;
    // As with keys, the button held at the start is remembered as its code 301 and ignored until
    // released.
    EXPECT_EQ(game::MatchPadCode(0x10, true, true, remembered, 0), 301);
    EXPECT_EQ(remembered, 301);
    EXPECT_EQ(game::MatchPadCode(0x10, false, true, remembered, 0), 0);
    EXPECT_EQ(game::MatchPadCode(0, false, true, remembered, 0), 0);
    EXPECT_EQ(remembered, 0);
    EXPECT_EQ(game::MatchPadCode(0x10, false, true, remembered, 0), 301);
}

}  // namespace
