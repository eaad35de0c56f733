// The demo played with keys a player presses: confirm through the title, type a name (a letter
// held as the focus comes back typing nothing), then walk the hero with the arrow keys; its
// title's choice taken with the mouse; and the keys an error box waits for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/input/input_state.h"
#include "game/core/messages/error_box.h"
#include "game/core/settings/display_scale.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/map_character.h"
#include "game/map/characters/party.h"
#include "game/presentation/windows/choice_window.h"
#include "platform/window/sdl_main_window.h"
#include "tests/game/program/demo_run_fixture.h"
#include "tests/support/input_events.h"
#include "tests/support/sjis.h"
#include "tests/support/typed_text_confirm_scope.h"
#include "tests/support/x_event_hand_over.h"

namespace game {
namespace {

class DemoKeys : public DemoRun {
  protected:
    static std::int32_t Variable(int index) {
        return TheVariableStore.ReadValueById(2000000 + index);
    }
    static MapCharacter& Hero() { return *GetPartyCharacter(TheParty, 0); }

    // Text as the desktop commits it, and keys pressed once.
    static void Type(const char8_t* text) { test::PushText(reinterpret_cast<const char*>(text)); }
    static void Tap(SDL_Scancode key, int times) {
        for (int i = 0; i < times; ++i) {
            test::PushKey(key, true);
            test::PushKey(key, false);
        }
    }
    // A key already down kept down for some frames, the desktop repeating it each frame; the
    // frames in which the game saw confirm newly pressed.
    int KeepDown(SDL_Scancode key, int frames) {
        int confirms = 0;
        for (int frame = 0; frame < frames; ++frame) {
            test::PushKeyRepeat(key);
            Run(1);
            confirms += TheInputState.confirmPressed != 0 ? 1 : 0;
        }
        return confirms;
    }

    // On the name entry, emptied of its "ゆうしゃ".
    void OpenTheEmptiedNameEntry() {
        Start(60);
        for (const SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_Z, SDL_SCANCODE_SPACE}) {
            if (Variable(0) == 0)
                Press(key, 3, 30);
        }
        ASSERT_EQ(Variable(0), 1);
        Tap(SDL_SCANCODE_BACKSPACE, 4);
        Run(5);
    }

    // The focus given to another program and back, as the X server tells it, with the letters
    // given held down there.
    static void ReturnFocusWithLettersHeld(const std::string& held) {
        test::HandOverFocusOut();
        test::HandOverFocusIn();
        std::vector<int> keys_down;
        for (const char letter : held)
            keys_down.push_back(XKeyNumber(letter));
        test::HandOverKeymap(keys_down);
    }

    // A letter's press as the desktop sends it: the X server's press, the key-down SDL makes of
    // it and its text; the first press of a key already down is not SDL's repeat.
    static void PressLetter(char letter, bool repeat) {
        test::HandOverKey(XKeyNumber(letter), true);
        const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a'));
        repeat ? test::PushKeyRepeat(scancode) : test::PushKey(scancode, true);
        test::PushText(std::string(1, letter).c_str());
    }
    static void ReleaseLetter(char letter) {
        test::HandOverKey(XKeyNumber(letter), false);
        test::PushKey(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a')), false);
    }
    static void TypeLetters(const std::string& letters) {
        for (const char letter : letters) {
            PressLetter(letter, false);
            ReleaseLetter(letter);
        }
    }

    // The X key numbers of the letters a to h.
    static int XKeyNumber(char letter) {
        constexpr int kNumbers[] = {38, 56, 54, 40, 26, 41, 42, 43};
        return kNumbers[letter - 'a'];
    }

    const test::TypedTextConfirmScope typing_{false};
};

TEST_F(DemoKeys, ConfirmStartsTheGameAndTheArrowsWalk) {
    Start(60);
    ASSERT_EQ(TheScreenState.SceneNumber, 1);
    // The welcome message waits for a key.
    EXPECT_EQ(Variable(0), 0);
    // Confirm the message, then the choice's first item, "はじめから", which sets V0.
    for (const SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_Z, SDL_SCANCODE_SPACE}) {
        if (Variable(0) == 0)
            Press(key, 3, 30);
    }
    ASSERT_EQ(Variable(0), 1);
    // The name field starts with "ゆうしゃ": four backspaces, a name, Enter; then the greeting
    // waits for a key.
    Tap(SDL_SCANCODE_BACKSPACE, 4);
    Type(u8"たろう");
    Run(5);
    Press(SDL_SCANCODE_RETURN, 3, 30);
    EXPECT_EQ(TheVariableStore.ReadStringById(3000002), test::Sjis(u8"たろう"));
    Press(SDL_SCANCODE_RETURN, 3, 30);

    const int startX = Hero().x;
    const int startY = Hero().y;
    Press(SDL_SCANCODE_RIGHT, 40, 30);
    EXPECT_GT(Hero().x, startX);
    EXPECT_EQ(Hero().y, startY);
    const int rightX = Hero().x;
    Press(SDL_SCANCODE_DOWN, 20, 30);
    EXPECT_EQ(Hero().x, rightX);
    EXPECT_GT(Hero().y, startY);
}

// Return pressed on the title's choice and held over the name entry's opening, the desktop
// repeating it: the repeats are no new presses, and the entry takes nothing from them until
// Return is pressed anew. The arrows pressed in the entry repeat there.
TEST_F(DemoKeys, AKeyHeldFromBeforeTheNameEntryOpenedActsThereOnlyWhenPressedAnew) {
    Start(1);
    for (int frame = 0; frame < 600 && TheScreenState.lastChoiceResult < 0; ++frame)
        Run(1);
    ASSERT_EQ(TheScreenState.lastChoiceResult, 0) << "the title's choice is open";
    test::PushKey(SDL_SCANCODE_RETURN, true);
    EXPECT_EQ(KeepDown(SDL_SCANCODE_RETURN, 60), 1) << "one press, however long it repeats";
    ASSERT_EQ(Variable(0), 1) << "the choice is taken";
    EXPECT_EQ(TheMainInterpreter.TextInputState, 1) << "the name entry is still open";
    test::PushKey(SDL_SCANCODE_RETURN, false);
    test::PushKey(SDL_SCANCODE_LEFT, true);
    test::PushKeyRepeat(SDL_SCANCODE_LEFT);
    test::PushKeyRepeat(SDL_SCANCODE_LEFT);
    test::PushKey(SDL_SCANCODE_LEFT, false);
    Type(u8"x");
    Run(5);
    Press(SDL_SCANCODE_RETURN, 3, 30);
    EXPECT_EQ(TheVariableStore.ReadStringById(3000002), test::Sjis(u8"ゆxうしゃ"));
}

// "a" pressed in another program and held as the focus comes back to the name entry, the desktop
// repeating it for a while: the entry takes nothing of it. Let go, then "bcd" typed: the entry
// reads "bcd".
TEST_F(DemoKeys, ALetterHeldIntoTheFocusTypesNothingInTheNameEntry) {
    OpenTheEmptiedNameEntry();
    ReturnFocusWithLettersHeld("a");
    for (int repeat = 0; repeat < 20; ++repeat) {
        PressLetter('a', repeat > 0);
        Run(1);
    }
    ReleaseLetter('a');
    TypeLetters("bcd");
    Run(5);
    Press(SDL_SCANCODE_RETURN, 3, 30);
    EXPECT_EQ(TheVariableStore.ReadStringById(3000002), "bcd");
}

// Letters typed at once as the focus comes back, before the game takes the return in, all arrive
// in the entry, in order.
TEST_F(DemoKeys, LettersTypedAtOnceAfterTheFocusComesBackAllArriveInOrder) {
    OpenTheEmptiedNameEntry();
    ReturnFocusWithLettersHeld("");
    TypeLetters("abcdefgh");
    Run(5);
    Press(SDL_SCANCODE_RETURN, 3, 30);
    EXPECT_EQ(TheVariableStore.ReadStringById(3000002), "abcdefgh");
}

// The demo turns mouse operation on: the title's choice follows the pointer and a left click
// takes the item under it. "つづきから" finds no slot and says so.
TEST_F(DemoKeys, AClickTakesTheChoiceUnderTheMouse) {
    Start(60);
    for (int press = 0; press < 5 && TheScreenState.lastChoiceResult < 0; ++press)
        Press(SDL_SCANCODE_RETURN, 3, 30);
    ASSERT_EQ(TheScreenState.lastChoiceResult, 0) << "the choice is open on its first item";
    const ChoiceWindow& choice = scene_->choiceWindow;
    const TextState& items = choice.TextLayout;
    ASSERT_GE(items.LineTops.size(), 2u);
    const int inset = TileSize * 4 / 10;
    SDL_WarpMouseInWindow(platform::CurrentSdlWindow(), choice.WindowX + choice.WindowWidth / 2,
                          choice.WindowY + items.LineTops[1] + items.LineHeights[1] / 2 + inset);
    Run(3);
    EXPECT_EQ(TheScreenState.lastChoiceResult, 1) << "the cursor is on the item pointed at";
    test::PushMouseButton(SDL_BUTTON_LEFT, true);
    Run(3);
    test::PushMouseButton(SDL_BUTTON_LEFT, false);
    Run(30);
    EXPECT_EQ(TheScreenState.lastMessageText, test::Sjis(u8"セーブデータがありません"));
    EXPECT_EQ(Variable(0), 0);
}

// The error boxes' polls read the player's keys through the input reads the start hands down to
// them: the game's own, and the devices alone for a report raised while a replay plays.
TEST_F(DemoKeys, TheErrorBoxesPollsTakeTheConfirmThePlayerPresses) {
    Start(5);
    for (const ErrorBoxPoll poll : {&PollErrorBox, &PollErrorBoxLive}) {
        InputState input;
        test::PushKey(SDL_SCANCODE_RETURN, true);
        ASSERT_TRUE(poll(input));
        EXPECT_NE(input.confirmPressed, 0);
        test::PushKey(SDL_SCANCODE_RETURN, false);
        ASSERT_TRUE(poll(input));
        EXPECT_EQ(input.confirmHeld, 0);
    }
}

}  // namespace
}  // namespace game
