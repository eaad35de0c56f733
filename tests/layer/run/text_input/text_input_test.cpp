// Key-input strings on a started layer: their handles, the typed characters the pump applies,
// the clipboard, the colours and the test hook that confirms them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "layer/core/layer_api.h"
#include "layer/core/window/message_pump.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/run/text_input/clipboard.h"
#include "layer/run/text_input/text_input_records.h"
#include "layer/run/text_input/typed_char_buffer.h"
#include "platform/window/message_queue.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/input_events.h"
#include "tests/support/sjis.h"
#include "tests/support/typed_text_confirm_scope.h"

namespace {

using test::Sjis;

// Starts the layer and drains any queued window messages, so startup events never reach the
// typed-character path under test.
class TextInput : public test::LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_EQ(layer::InitializeLayer(), 0);
        while (platform::HasWindowMessage()) {
            layer::RunMessagePump();
        }
    }

    // An active input, typing as the player does.
    static int Active(int max_length, int escape_cancels = 0) {
        // The last two creation options are always passed as 0 here.
        const int handle = layer::CreateTextInput(max_length, escape_cancels, 0, 0);
        EXPECT_GE(handle, 0);
        EXPECT_EQ(layer::ActivateTextInput(handle), 0);
        return handle;
    }

    // Bytes go straight into the typed-character ring; nothing reaches an input until
    // RunMessagePump applies them.
    static void Push(const std::string& bytes) {
        for (const char byte : bytes) {
            layer::PushTypedChar(static_cast<unsigned char>(byte));
        }
    }

    // GetTextInputString returns 0 on success and writes a NUL-terminated copy into the 2048-byte
    // buffer.
    static std::string Text(int handle) {
        char text[2048] = {};
        EXPECT_EQ(layer::GetTextInputString(text, sizeof text, handle), 0);
        return text;
    }

    // Usable capacity is taken as kTypedCharBufferSize - 1, so when the free room equals that
    // value this returns 0 waiting bytes.
    static int RingBytes() {
        return layer::kTypedCharBufferSize - 1 - layer::TypedCharBufferRoom();
    }

    // Auto-confirm stays off by default; the auto-confirm test opens its own scope with true.
    test::TypedTextConfirmScope typing_{false};
};

// There are 256 slots, so the 257th creation fails with -1. A deleted handle goes stale, and its
// slot comes back under a handle whose low 16 bits are 7 but whose whole value differs, so the old
// handle is refused. Every handle's bits from 27 up equal 10.
TEST_F(TextInput, TheTableHolds256AndRefusesStaleHandles) {
    int handles[256];
    for (int& handle : handles) {
        handle = layer::CreateTextInput(4, 0, 0, 0);
        ASSERT_GE(handle, 0);
        EXPECT_EQ(handle >> 27, 10);
    }
    EXPECT_EQ(layer::CreateTextInput(4, 0, 0, 0), -1);
    EXPECT_EQ(layer::DeleteTextInput(handles[7]), 0);
    EXPECT_EQ(layer::GetTextInputState(handles[7]), -1);
    const int reused = layer::CreateTextInput(4, 0, 0, 0);
    EXPECT_EQ(reused & 0xFFFF, 7);
    EXPECT_NE(reused, handles[7]);
    EXPECT_EQ(layer::DeleteTextInput(handles[7]), -1);
    EXPECT_EQ(layer::GetTextInputState(reused), 0);
}

// Creating and deleting in the same slot 2048 times brings the handle back to the first value, so
// the check part cycles through 2048 values.
TEST_F(TextInput, TheCheckNumberWrapsAfter2048Creations) {
    const int first = layer::CreateTextInput(1, 0, 0, 0);
    ASSERT_EQ(layer::DeleteTextInput(first), 0);
    for (int i = 1; i < 2048; ++i) {
        ASSERT_EQ(layer::DeleteTextInput(layer::CreateTextInput(1, 0, 0, 0)), 0);
    }
    EXPECT_EQ(layer::CreateTextInput(1, 0, 0, 0), first);
}

// Creating an input empties the ring of leftover bytes and turns on SDL text input. Text input
// stays on while any input exists and goes off when the last one is deleted.
TEST_F(TextInput, CreatingFlushesTheRingAndStartsTextInputUntilTheLastIsDeleted) {
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE);
    Push("left over");
    const int one = layer::CreateTextInput(8, 0, 0, 0);
    EXPECT_EQ(RingBytes(), 0);
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE);
    const int two = layer::CreateTextInput(8, 0, 0, 0);
    EXPECT_EQ(layer::DeleteTextInput(one), 0);
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_TRUE);
    EXPECT_EQ(layer::DeleteTextInput(two), 0);
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE);
}

// A negative maximum is refused, while a maximum of 0 creates an input that accepts no bytes.
TEST_F(TextInput, ANegativeMaximumFailsAndZeroTakesNothing) {
    EXPECT_EQ(layer::CreateTextInput(-1, 0, 0, 0), -1);
    const int empty = Active(0);
    Push("ab");
    layer::RunMessagePump();
    EXPECT_EQ(Text(empty), "");
}

// From "ab\rcd", the pump applies bytes up to Enter, ends the input with state 1, and leaves "cd"
// in the ring. The ended input takes nothing on the next pump, and drawing it fails with -1.
TEST_F(TextInput, EnterEndsAndLeavesTheBytesBehindIt) {
    const int handle = Active(16);
    Push("ab\rcd");
    EXPECT_EQ(layer::GetTextInputState(handle), 0);
    layer::RunMessagePump();
    EXPECT_EQ(layer::GetTextInputState(handle), 1);
    EXPECT_EQ(Text(handle), "ab");
    EXPECT_EQ(RingBytes(), 2);
    layer::RunMessagePump();
    EXPECT_EQ(RingBytes(), 2);
    EXPECT_EQ(layer::DrawTextInput(0, 0, handle), -1);

    // Reactivating an ended handle leaves state 1; activating -1 first and then the handle
    // restarts it at state 0.
    EXPECT_EQ(layer::ActivateTextInput(handle), 0);
    EXPECT_EQ(layer::GetTextInputState(handle), 1);
    EXPECT_EQ(layer::ActivateTextInput(-1), 0);
    EXPECT_EQ(layer::ActivateTextInput(handle), 0);
    EXPECT_EQ(layer::GetTextInputState(handle), 0);
}

// State 2 marks an Escape cancel; the bytes typed before it stay in place.
TEST_F(TextInput, EscapeCancelsWithItsOption) {
    const int handle = Active(16, 1);
    Push("ab\x1B");
    layer::RunMessagePump();
    EXPECT_EQ(layer::GetTextInputState(handle), 2);
    EXPECT_EQ(Text(handle), "ab");
}

// A lone lead byte waits in the ring until its second byte arrives, and only then is the pair
// applied as one character.
TEST_F(TextInput, ATwoByteCharacterWaitsForItsSecondByte) {
    const int handle = Active(16);
    Push("a\x82");
    layer::RunMessagePump();
    EXPECT_EQ(Text(handle), "a");
    Push("\xA0");
    layer::RunMessagePump();
    EXPECT_EQ(Text(handle), "a" + Sjis(u8"あ"));
}

TEST_F(TextInput, OnlyTheActiveInputTakesTypedCharacters) {
    const int first = Active(16);
    const int second = layer::CreateTextInput(16, 0, 0, 0);
    Push("x");
    layer::RunMessagePump();
    ASSERT_EQ(layer::ActivateTextInput(second), 0);
    Push("y");
    layer::RunMessagePump();
    EXPECT_EQ(Text(first), "x");
    EXPECT_EQ(Text(second), "y");
}

// A key already down when the input opens, Enter from the title's choice say, does nothing
// there through the desktop's key repeat, its typed text and editing code included; pressed
// anew it acts.
TEST_F(TextInput, AKeyHeldFromBeforeTheInputOpenedActsOnlyWhenPressedAnew) {
    struct Case {
        SDL_Scancode key;
        const char* text;  // the text the key types, or null
        // After the new press and a "c" typed.
        std::string typed;
        int state;
    };
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, nullptr, "ab", 1},
        {SDL_SCANCODE_Z, "z", "abzc", 0},
        {SDL_SCANCODE_BACKSPACE, nullptr, "ac", 0},
        {SDL_SCANCODE_LEFT, nullptr, "acb", 0},
    };
    const auto press = [](const Case& c, bool repeat) {
        if (repeat) {
            test::PushKeyRepeat(c.key);
        } else {
            test::PushKey(c.key, true);
        }
        if (c.text != nullptr) {
            test::PushText(c.text);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        // The key goes down and is pumped before any input exists, so the input sees it as already
        // held.
        press(c, false);
        layer::RunMessagePump();
        const int handle = Active(16);
        ASSERT_EQ(layer::SetTextInputString("ab", handle), 0);
        for (int repeat = 0; repeat < 3; ++repeat) {
            press(c, true);
        }
        layer::RunMessagePump();
        EXPECT_EQ(Text(handle), "ab");
        EXPECT_EQ(layer::GetTextInputState(handle), 0);
        // Releasing and then pressing again is what lets the key act.
        test::PushKey(c.key, false);
        press(c, false);
        test::PushText("c");
        layer::RunMessagePump();
        EXPECT_EQ(Text(handle), c.typed);
        EXPECT_EQ(layer::GetTextInputState(handle), c.state);
        // Releasing the key and deleting the input before the next case leaves no key held or
        // input left over.
        test::PushKey(c.key, false);
        layer::RunMessagePump();
        ASSERT_EQ(layer::DeleteTextInput(handle), 0);
    }
}

// The keys pressed once the input is open repeat there: Left moves two characters, Backspace
// removes two.
TEST_F(TextInput, AKeyPressedInTheInputRepeats) {
    // The cursor ends after "abcd". Left plus a repeat moves it to 2, and Backspace plus a repeat
    // removes b and then a, so x lands at 0, giving "xcd".
    const int handle = Active(16);
    ASSERT_EQ(layer::SetTextInputString("abcd", handle), 0);
    for (const SDL_Scancode key : {SDL_SCANCODE_LEFT, SDL_SCANCODE_BACKSPACE}) {
        test::PushKey(key, true);
        test::PushKeyRepeat(key);
        test::PushKey(key, false);
    }
    test::PushText("x");
    layer::RunMessagePump();
    EXPECT_EQ(Text(handle), "xcd");
}

TEST_F(TextInput, ShiftSelectsAndCopyPutsTheSelectionOnTheClipboard) {
    const int handle = Active(16);
    Push(Sjis(u8"日本") + "a");
    layer::RunMessagePump();
    // With Shift held, Home (0x1A) selects from the end back to the start, and 0x03 puts all 5
    // bytes on the clipboard.
    test::PushKey(SDL_SCANCODE_RSHIFT, true);
    Push("\x1A\x03");
    layer::RunMessagePump();
    test::PushKey(SDL_SCANCODE_RSHIFT, false);
    char copied[16] = {};
    ASSERT_EQ(layer::GetClipboardText(copied, sizeof copied), 0);
    EXPECT_EQ(copied, Sjis(u8"日本") + "a");
    Push("\x18");
    layer::RunMessagePump();
    EXPECT_EQ(Text(handle), "");
}

// The "\r" and the 0x16 inside the clipboard text are dropped, so the input neither ends nor
// pastes again. The pasted bytes go in after those still waiting, so "z" lands before "日本語".
TEST_F(TextInput, PasteTypesTheClipboardsWholeCharactersWithoutControlBytes) {
    ASSERT_EQ(layer::SetClipboardText((Sjis(u8"日本") + "\r\x16" + Sjis(u8"語")).c_str()), 0);
    const int handle = Active(16);
    Push("a\x16z");
    layer::RunMessagePump();
    EXPECT_EQ(Text(handle), "az" + Sjis(u8"日本語"));
    EXPECT_EQ(layer::GetTextInputState(handle), 0);
}

// With two bytes of room, "a" fits and the two bytes of 日 after it do not: nothing of 日 is
// pushed, so no lead byte waits at the ring's end.
TEST_F(TextInput, PasteIntoAFullRingStopsBeforeACharacterThatDoesNotFit) {
    ASSERT_EQ(layer::SetClipboardText(("a" + Sjis(u8"日")).c_str()), 0);
    const int handle = Active(2000);
    // The paste byte is read while the 1022 x's still wait, so the clipboard text can only take
    // the room left behind them.
    Push("\x16" + std::string(1022, 'x'));
    layer::RunMessagePump();
    EXPECT_EQ(Text(handle), std::string(1022, 'x') + "a");
    EXPECT_EQ(RingBytes(), 0);
}

// A 4-byte buffer cannot hold "ab表" plus its NUL, so the copy stops before 表 rather than keep its
// lead byte alone. Size 1 gives "", and size 0 fails with -1.
TEST_F(TextInput, TheStringIsCopiedCutAtACharacterBoundary) {
    const int handle = Active(16);
    ASSERT_EQ(layer::SetTextInputString(("ab" + Sjis(u8"表")).c_str(), handle), 0);
    char text[4] = {};
    ASSERT_EQ(layer::GetTextInputString(text, 4, handle), 0);
    EXPECT_STREQ(text, "ab");
    ASSERT_EQ(layer::GetTextInputString(text, 1, handle), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(layer::GetTextInputString(text, 0, handle), -1);
}

// With auto-confirm on, once the pump has emptied the ring the input ends with state 1, holding
// the preset plus the typed "x", and a confirmation line is printed to stderr.
TEST_F(TextInput, AutoConfirmEndsWithThePresetOnceTheRingIsEmpty) {
    const test::TypedTextConfirmScope confirm(true);
    const int handle = Active(16);
    ASSERT_EQ(layer::SetTextInputString(Sjis(u8"たろう").c_str(), handle), 0);
    Push("x");
    testing::internal::CaptureStderr();
    layer::RunMessagePump();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(layer::GetTextInputState(handle), 1);
    EXPECT_EQ(Text(handle), Sjis(u8"たろうx"));
    EXPECT_NE(printed.find("qvarn: typed text \"たろうx\" (confirmed)"), std::string::npos)
        << printed;
}

// Slot 11 given as "keep" follows slot 3 of the same call; slots 12 to 15 go back to their
// defaults; the others keep theirs.
TEST_F(TextInput, ColoursKeepFollowOrReturnToTheirDefaults) {
    // An all-ones value stands for keeping a slot's current colour.
    constexpr std::uint64_t kKeep = ~std::uint64_t{0};
    // Slots are numbered from 1 and map to index slot - 1 in the colours array.
    const auto colour = [](int slot) { return layer::text_input_state.colours[slot - 1]; };
    ASSERT_EQ(layer::SetTextInputColors(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), 0);
    ASSERT_EQ(layer::SetTextInputColors(kKeep, 20, 30, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep,
                                        kKeep, kKeep, kKeep, kKeep, kKeep, kKeep),
              0);
    EXPECT_EQ(colour(1), 1u);
    EXPECT_EQ(colour(2), 20u);
    EXPECT_EQ(colour(3), 30u);
    EXPECT_EQ(colour(10), 10u);
    EXPECT_EQ(colour(11), 30u);
    EXPECT_EQ(colour(12), static_cast<std::uint32_t>(layer::RgbToPixel(0, 0, 0)));
    EXPECT_EQ(colour(13), static_cast<std::uint32_t>(layer::RgbToPixel(255, 255, 255)));
    EXPECT_EQ(colour(15), static_cast<std::uint32_t>(layer::RgbToPixel(128, 128, 128)));
    // An all-keep call still leaves slot 11 at 30, because it follows slot 3, which kept 30.
    ASSERT_EQ(layer::SetTextInputColors(kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep,
                                        kKeep, kKeep, kKeep, kKeep, kKeep, kKeep, kKeep),
              0);
    EXPECT_EQ(colour(11), 30u);
}

}  // namespace
