// The string command's key input on a started layer: text typed as SDL events, as a player's
// desktop sends it, reaches the target variable in CP932.
#include <SDL.h>

#include <cstdint>
#include <string>

#include "game/interpreter/running/main_interpreter.h"
#include "layer/core/layer_api.h"
#include "tests/game/core/game_folder_scope.h"
#include "tests/game/interpreter/family_fixture.h"
#include "tests/support/sjis.h"
#include "tests/support/typed_text_confirm_scope.h"

namespace game {
namespace {

using test::Sjis;

// Starts command 122 into string variable 1, inside a fixture that brings the layer up and pushes
// SDL text and key events. NextFrame pumps the layer and then runs the interpreter, so events must
// be pushed before it is called. Start asserts that the first run opened a text input, shown by a
// nonzero textInputHandle. Enter or Escape later closes the input and sets
// TheMainInterpreter.TextInputState, which reads 1 while typing is still going on.
constexpr int kKeyInputSource = 3;
// The option bits sit above the operation, which Start shifts left by 8 over the source. For
// example, Start(16, kAppend, kEscapeCancels) passes 3 | 0x100 | 0x1000, which is 0x1103.
constexpr std::int32_t kEscapeCancels = 0x1000;
constexpr std::int32_t kStartWithTarget = 0x2000;
constexpr int kAssign = 0;
constexpr int kAppend = 1;

class TypedKeyInput : public FamilyTest {
  protected:
    void SetUp() override {
        FamilyTest::SetUp();
        // Logging is off only while the layer is alive; TearDown turns it back on.
        layer::SetLogEnabled(0);
        ASSERT_EQ(layer::InitializeLayer(), 0);
        layer::PumpMessages();
    }
    void TearDown() override {
        layer::ShutdownLayer();
        layer::SetLogEnabled(1);
    }

    // Starts the key input into string variable 1 in an interpreter of its own.
    void Start(std::int32_t maxLength, int operation = kAssign, std::int32_t options = 0) {
        SetCommon(0,
                  tools::CommandListBuilder().Add(
                      122, {Str(1), kKeyInputSource | operation << 8 | options, maxLength}),
                  false);
        interpreter.SetUpInterpreter(0, false);
        interpreter.StartInterpreter(CommandListRef::Common(0), -1, 0);
        RunInterpreter(interpreter);
        ASSERT_NE(interpreter.textInputHandle, 0);
    }

    // Text as the desktop commits it, in events of at most 30 bytes.
    static void Type(const std::u8string& text) {
        for (std::size_t at = 0; at < text.size();) {
            std::size_t length = std::min<std::size_t>(30, text.size() - at);
            // Backs off while the byte after the cut is a UTF-8 continuation byte, so no character
            // is split across two events. For "ab" followed by three-byte あ characters, byte 30
            // falls inside the tenth あ and byte 29 starts it, so the first event carries 29 bytes.
            while (at + length < text.size() && (text[at + length] & 0xC0) == 0x80)
                --length;
            // The zeroed event keeps a terminating zero after at most 30 copied bytes.
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            std::copy_n(text.data() + at, length, event.text.text);
            SDL_PushEvent(&event);
            at += length;
        }
    }

    static void Press(SDL_Scancode scancode, SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym = {scancode, key, KMOD_NONE, 0};
        SDL_PushEvent(&event);
    }

    // The pump applies what was typed; the next frame collects the text.
    void NextFrame() {
        layer::PumpMessages();
        RunInterpreter(interpreter);
    }

    GameFolderScope folder;
    test::TypedTextConfirmScope typing{false};
    EventInterpreter interpreter;
};

TEST_F(TypedKeyInput, TypedJapaneseAndEnterArriveInCp932) {
    Start(16);
    Type(u8"たろう");
    NextFrame();
    EXPECT_NE(interpreter.textInputHandle, 0);
    EXPECT_EQ(TheMainInterpreter.TextInputState, 1);
    // Enter ends the input, writes the text, and lets the one-line list finish.
    Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    NextFrame();
    EXPECT_EQ(interpreter.textInputHandle, 0);
    EXPECT_EQ(S(1), Sjis(u8"たろう"));
    EXPECT_EQ(TheMainInterpreter.TextInputState, 0);
    EXPECT_FALSE(interpreter.IsInterpreterRunning());
}

TEST_F(TypedKeyInput, ABackslashTypedIsDoubled) {
    Start(16);
    Type(u8"a\\b");
    Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    NextFrame();
    EXPECT_EQ(S(1), "a\\\\b");
}

TEST_F(TypedKeyInput, EscapeWithTheCancelOptionKeepsTheText) {
    S(1) = "kept";
    Start(16, kAppend, kEscapeCancels);
    Type(u8"xyz");
    // Escape under kEscapeCancels drops the typed xyz and leaves the appended-to text unchanged,
    // with the state set to -1.
    Press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    NextFrame();
    EXPECT_EQ(S(1), "kept");
    EXPECT_EQ(TheMainInterpreter.TextInputState, -1);
}

TEST_F(TypedKeyInput, APresetLongerThanTheMaximumIsCutAtACharacterBoundary) {
    struct PresetCase {
        std::int32_t maxLength;
        const char8_t* typed;
    };
    // The maximum counts CP932 bytes, and 表 takes two of them. A maximum of 3 keeps one 表, since
    // the second would end at byte 4. A maximum of 1 keeps nothing, and 4 keeps both 表 and drops
    // the x.
    for (const PresetCase& c :
         {PresetCase{3, u8"表"}, PresetCase{1, u8""}, PresetCase{4, u8"表表"}}) {
        // S1 is set again in each round, because the previous round's Enter overwrote it.
        S(1) = Sjis(u8"表表x");
        // kStartWithTarget opens the input with S1's text, so pressing Enter alone commits the cut
        // preset.
        Start(c.maxLength, kAssign, kStartWithTarget);
        Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
        NextFrame();
        EXPECT_EQ(S(1), Sjis(c.typed)) << c.maxLength;
    }
}

// The game reads at most 255 bytes: "ab" and 126 of the 149 あ typed into a maximum of 300.
TEST_F(TypedKeyInput, AFullTextOverTheGamesBufferArrivesCutAtACharacterBoundary) {
    Start(300);
    std::u8string text = u8"ab";
    for (int i = 0; i < 149; ++i)
        text += u8"あ";
    Type(text);
    Press(SDL_SCANCODE_RETURN, SDLK_RETURN);
    NextFrame();
    std::string expected = "ab";
    // 2 + 126 × 2 = 254 bytes; a 127th あ would reach 256, past the 255 bytes the game reads.
    for (int i = 0; i < 126; ++i)
        expected += Sjis(u8"あ");
    EXPECT_EQ(S(1), expected);
}

}  // namespace
}  // namespace game
