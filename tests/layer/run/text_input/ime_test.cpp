// The composition and the candidate list as the layer mirrors them from SDL's text-editing
// events and the input method's lists, pushed on the dummy driver and pumped like the player's
// own.
#include "layer/run/text_input/ime.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_state.h"
#include "layer/run/text_input/text_input.h"
#include "layer/run/text_input/text_input_records.h"
#include "platform/display/presenter.h"
#include "platform/method_events/input_method_events.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/sjis.h"
#include "tests/support/typed_text_confirm_scope.h"

namespace {

using test::Sjis;

// Reinterprets a u8 literal's bytes as a std::string, unchanged: SDL events and the platform's
// sends take UTF-8, while the layer's state is compared with Sjis's CP932.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

// SDL_TEXTEDITING as SDL sends it, start being the cursor and length the selection, both in
// characters; strlcpy cuts text longer than the fixed field, so longer compositions go through
// LongEditing.
SDL_Event Editing(const std::string& utf8, int start, int length) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, utf8.c_str(), sizeof event.edit.text);
    event.edit.start = start;
    event.edit.length = length;
    return event;
}

// SDL_TEXTEDITING_EXT carries the text through a heap pointer of any length; start and length stay
// 0.
SDL_Event LongEditing(const std::string& utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    event.editExt.text = SDL_strdup(utf8.c_str());
    return event;
}

// A commit: SDL_TEXTINPUT, whose text is typed into the active input.
SDL_Event Commit(const std::string& utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8.c_str(), sizeof event.text.text);
    return event;
}

// A Backspace press as SDL delivers it, with no text attached.
SDL_Event Backspace() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym = {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0};
    return event;
}

// Carries the layer's own window ID, so the pump takes the focus change as the game window's.
SDL_Event Focus(Uint8 change) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(platform::CurrentSdlWindow());
    event.window.event = change;
    return event;
}

// Twenty あ: 60 bytes in UTF-8, past SDL_TEXTEDITING's 32-byte field, and 40 bytes in CP932.
std::string Twenty() {
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += Utf8(u8"あ");
    }
    return text;
}

// One scenario: the events pushed, then the composition expected in CP932, its cursor in
// characters, its clause offsets in bytes, and the input's text after one pump.
struct ImeCase {
    const char* label;
    // A generator, so that each run of the loop pushes freshly made events.
    std::function<std::vector<SDL_Event>()> events;
    std::string composition;
    int cursor;
    std::vector<int> clauses;
    std::string typed;
};

class Ime : public test::LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        // The pump after starting drains whatever the layer's start queued, so no case sees it.
        ASSERT_EQ(layer::InitializeLayer(), 0);
        Pump();
    }

    // One pump, then more while the platform queue still holds window messages, taking in those
    // that handling queued in turn.
    static void Pump() {
        layer::RunMessagePump();
        while (platform::HasWindowMessage()) {
            layer::RunMessagePump();
        }
    }

    test::TypedTextConfirmScope typing_{false};
};

TEST_F(Ime, CompositionsCommitsAndTheirEnds) {
    const std::string nihongo = Utf8(u8"にほんご");
    const ImeCase cases[] = {
        {"cursor after two",
         [&] { return std::vector{Editing(nihongo, 2, 0)}; },
         Sjis(u8"にほんご"),
         2,
         {0, 8},
         "x"},
        {"two selected from the second",
         [&] { return std::vector{Editing(nihongo, 1, 2)}; },
         Sjis(u8"にほんご"),
         1,
         {0, 2, 6, 8},
         "x"},
        {"the first selected",
         [&] { return std::vector{Editing(nihongo, 0, 1)}; },
         Sjis(u8"にほんご"),
         0,
         {0, 2, 8},
         "x"},
        {"forty bytes whole",
         [] { return std::vector{LongEditing(Twenty())}; },
         Sjis(u8"ああああああああああああああああああああ"),
         0,
         {0, 40},
         "x"},
        {"a character without CP932 form",
         [] { return std::vector{Editing(Utf8(u8"a😀b"), 2, 0)}; },
         "ab",
         1,
         {0, 2},
         "x"},
        {"a commit is typed",
         [&] {
             // The commit types 日本 after the input's x and ends the composition, so the cursor
             // goes back to 0 and no clauses remain.
             return std::vector{Editing(nihongo, 4, 0), Commit(Utf8(u8"日本"))};
         },
         "",
         0,
         {},
         "x" + Sjis(u8"日本")},
        {"an empty text ends",
         [&] {
             // An empty edit text ends the composition without typing anything.
             return std::vector{Editing(nihongo, 4, 0), Editing("", 0, 0)};
         },
         "",
         0,
         {},
         "x"},
        {"a backspace the input method gives back while composing is the game's",
         [&] {
             // The Backspace reaches the entry: it erases the x, and the composition stays as it
             // was.
             return std::vector{Editing(nihongo, 4, 0), Backspace()};
         },
         Sjis(u8"にほんご"),
         4,
         {0, 8},
         ""},
        {"reactivation drops the composition",
         [&] {
             // Losing and regaining the focus drops the composition without committing it; the x
             // is untouched.
             return std::vector{Editing(nihongo, 4, 0), Focus(SDL_WINDOWEVENT_FOCUS_LOST),
                                Focus(SDL_WINDOWEVENT_FOCUS_GAINED)};
         },
         "",
         0,
         {},
         "x"},
    };
    // Each case gets a fresh active input of 32 holding x.
    for (const ImeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const int input = layer::CreateTextInput(32, 0, 0, 0);
        ASSERT_EQ(layer::ActivateTextInput(input), 0);
        ASSERT_EQ(layer::SetTextInputString("x", input), 0);
        // All events are queued before one pump, so they are handled in order within it.
        for (SDL_Event event : c.events()) {
            SDL_PushEvent(&event);
        }
        Pump();
        // The cursor counts characters of what is kept: in a😀b with start 2 the emoji, which CP932
        // lacks, is dropped, so the cursor reads 1 and the text ab ends at byte 2.
        EXPECT_EQ(layer::ime_state.composition, c.composition);
        EXPECT_EQ(layer::ime_state.cursor, c.cursor);
        // Only the first clause_count entries of the array are compared. Worked: にほんご with start 1
        // and length 2 gives byte offsets 0, 2, 6, 8: the text before the selection, the
        // selection, and the rest, each character two bytes.
        EXPECT_EQ(std::vector<int>(layer::ime_state.clause_offsets,
                                   layer::ime_state.clause_offsets + layer::ime_state.clause_count),
                  c.clauses);
        char typed[64] = {};
        ASSERT_EQ(layer::GetTextInputString(typed, sizeof typed, input), 0);
        EXPECT_EQ(typed, c.typed);
        // An empty edit ends any composition left over, so none reaches the next case or the
        // deletion.
        SDL_Event end = Editing("", 0, 0);
        SDL_PushEvent(&end);
        Pump();
        ASSERT_EQ(layer::DeleteTextInput(input), 0);
    }
}

std::string Repeated(const char8_t* character, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += Utf8(character);
    }
    return text;
}

// Ends(300, 1) gives clause ends 1 through 300, one character apart, in characters as a method
// tells them.
std::vector<int> Ends(int count, int step) {
    std::vector<int> ends;
    for (int i = 1; i <= count; ++i) {
        ends.push_back(i * step);
    }
    return ends;
}

// The clauses a method tells, sent from its thread, are kept as byte offsets from 0 to the
// composition's end: at most 256 offsets, the last the end, none past the end of what is kept of
// the composition. A single clause, and an X input method's composition, keep the part being
// converted and the text around it as the clauses.
TEST_F(Ime, TheClausesAMethodTellsAreKeptWithTheComposition) {
    struct Case {
        const char* label;
        platform::ComposedText composition;
        std::string text;
        int cursor;
        std::vector<int> clauses;
    };
    // Expected for 300 one-character clauses: 0, then 2 through 508, then the end 600, 256 offsets
    // in all, so the clause ends past the 255th are dropped and the last is the composition's end.
    std::vector<int> many{0};
    for (int i = 1; i < 255; ++i) {
        many.push_back(2 * i);
    }
    many.push_back(600);
    // Worked: the ends 3, 5, 7 in characters of 今日は雨が降る become bytes 6, 10, 14 after a 0. Of 600
    // characters 511 are kept, 1022 bytes: the end at 300 becomes 600 bytes, while the one at 600
    // lies beyond and becomes the kept end 1022.
    const Case cases[] = {
        {"three, the first converted",
         {Utf8(u8"今日は雨が降る"), 0, 3, {3, 5, 7}},
         Sjis(u8"今日は雨が降る"),
         0,
         {0, 6, 10, 14}},
        {"three, the last converted",
         {Utf8(u8"今日は雨が降る"), 5, 2, {3, 5, 7}},
         Sjis(u8"今日は雨が降る"),
         5,
         {0, 6, 10, 14}},
        {"a single clause", {Utf8(u8"かな"), 1, 0, {2}}, Sjis(u8"かな"), 1, {0, 4}},
        {"three hundred, one character each",
         {Repeated(u8"あ", 300), 0, 1, Ends(300, 1)},
         Sjis(reinterpret_cast<const char8_t*>(Repeated(u8"あ", 300).c_str())),
         0,
         many},
        {"past what is kept of the composition",
         {Repeated(u8"あ", 600), 0, 300, {300, 600}},
         Sjis(reinterpret_cast<const char8_t*>(Repeated(u8"あ", 511).c_str())),
         0,
         {0, 600, 1022}},
    };
    const int input = layer::CreateTextInput(32, 0, 0, 0);
    ASSERT_EQ(layer::ActivateTextInput(input), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Sent from another thread and joined before pumping: the message waits in the queue until
        // this thread pumps.
        std::thread([&] { platform::SendComposition(c.composition); }).join();
        Pump();
        EXPECT_EQ(layer::ime_state.composition, c.text);
        EXPECT_EQ(layer::ime_state.cursor, c.cursor);
        EXPECT_EQ(std::vector<int>(layer::ime_state.clause_offsets,
                                   layer::ime_state.clause_offsets + layer::ime_state.clause_count),
                  c.clauses);
    }
    // Sent without clauses: the part being converted, characters 0 to 3, ends at byte 6, and the
    // rest runs to 14.
    platform::SendComposition(Utf8(u8"今日は雨が降る"), 0, 3);
    Pump();
    EXPECT_EQ(std::vector<int>(layer::ime_state.clause_offsets,
                               layer::ime_state.clause_offsets + layer::ime_state.clause_count),
              (std::vector<int>{0, 6, 14}));
    // An empty composition ends this one before the input is deleted.
    platform::SendComposition("", 0, 0);
    Pump();
    ASSERT_EQ(layer::DeleteTextInput(input), 0);
}

TEST_F(Ime, TheLastInputsDeletionSwitchesItOffAndClearsTheComposition) {
    const int input = layer::CreateTextInput(8, 0, 0, 0);
    // Creating an input, not yet activated, already switches the method on.
    EXPECT_EQ(layer::IsImeSwitchedOn(), 1);
    SDL_Event event = Editing(Utf8(u8"かな"), 1, 0);
    SDL_PushEvent(&event);
    Pump();
    EXPECT_EQ(layer::ime_state.composing, 1);
    // Deleting the only input switches the method off and clears the composition within the call,
    // with no pump between.
    ASSERT_EQ(layer::DeleteTextInput(input), 0);
    EXPECT_EQ(layer::IsImeSwitchedOn(), 0);
    EXPECT_EQ(layer::ime_state.composing, 0);
    EXPECT_STREQ(layer::ime_state.composition, "");
    // With no composition left, drawing it returns -1.
    EXPECT_EQ(layer::DrawImeComposition(0, 0, 5), -1);
}

// The input method opens its candidates under the composition cursor: game pixels scaled to
// the window, then placed where the frame is shown, bars included.
TEST_F(Ime, TheInputRectangleFollowsTheWindowScaleAndTheFramesPlace) {
    const int input = layer::CreateTextInput(8, 0, 0, 0);
    ASSERT_EQ(layer::ActivateTextInput(input), 0);
    ASSERT_EQ(layer::SetWindowScale(2.0), 0);
    ASSERT_EQ(layer::ChangeDrawTarget(-2), 0);
    Pump();
    // Presenting fits the frame to the client area, as every frame of the game does.
    ASSERT_EQ(layer::ShowFrame(), 0);
    ASSERT_EQ(layer::DrawTextInput(50, 30, input), 0);
    // At scale 2 the game's x 50 and y 30 become 100 and 60, and the cursor's 2 by 16 game pixels
    // become 4 by 32, giving right 104 and bottom 92.
    EXPECT_EQ(layer::ime_state.input_rect, (layer::Rect{100, 60, 104, 92}));

    // Full screen on a desktop wider than the screen: the frame stands between bars.
    layer::window_state.window_mode = 0;
    platform::ConfigureRetainedFrame(
        640, 480, {32, platform::kPixelFormatRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0});
    SDL_SetWindowSize(platform::CurrentSdlWindow(), 1000, 600);
    ASSERT_EQ(layer::DrawTextInput(50, 30, input), 0);
    // The 640x480 frame fits 600 rows at 1.25 to the pixel, 800 wide, with bars of 100 each side:
    // x 100+50*1.25=162.5 reads 162, y 30*1.25=37.5 reads 37, right 100+52*1.25=165, and bottom
    // 46*1.25=57.5 reads 57.
    EXPECT_EQ(layer::ime_state.input_rect, (layer::Rect{162, 37, 165, 57}));
    layer::window_state.window_mode = 1;
}

// A list sent from another thread between two commits arrives with them, each candidate in
// CP932 (a character CP932 lacks left out, as in a composition), with the place in the method's
// whole list it told.
TEST_F(Ime, ACandidateListSentBetweenCommitsArrivesWithThem) {
    const int input = layer::CreateTextInput(32, 0, 0, 0);
    ASSERT_EQ(layer::ActivateTextInput(input), 0);
    // The thread is joined before the pump, so the commit, the list and the second commit are all
    // queued and taken in by one pump, in the order sent.
    std::thread method([] {
        platform::SendCommittedText(Utf8(u8"あ"));
        // Candidates, selection 1, page size 9, and place 100 in a whole list of 208, as the
        // checks below read them.
        platform::SendCandidates(platform::MethodCandidates{
            {Utf8(u8"漢字"), Utf8(u8"感じ"), Utf8(u8"幹😀事")}, 1, 9, 100, 208});
        platform::SendCommittedText(Utf8(u8"い"));
    });
    method.join();
    Pump();
    char typed[64] = {};
    ASSERT_EQ(layer::GetTextInputString(typed, sizeof typed, input), 0);
    EXPECT_EQ(typed, Sjis(u8"あい"));
    ASSERT_TRUE(layer::ime_state.candidate_list);
    EXPECT_EQ(layer::ime_state.candidate_list->candidates,
              (std::vector{Sjis(u8"漢字"), Sjis(u8"感じ"), Sjis(u8"幹事")}));
    EXPECT_EQ(layer::ime_state.candidate_list->selection, 1);
    EXPECT_EQ(layer::ime_state.candidate_list->page_size, 9);
    EXPECT_EQ(layer::ime_state.candidate_list->list_selection, 100);
    EXPECT_EQ(layer::ime_state.candidate_list->list_count, 208);

    // No list at all: the candidate list closes.
    platform::SendCandidates(std::nullopt);
    Pump();
    EXPECT_FALSE(layer::ime_state.candidate_list);
    ASSERT_EQ(layer::DeleteTextInput(input), 0);
}

// The list is the input method's while it serves a text: it goes when the method is switched
// off, starts anew or the layer ends, and one handed over while it is off is left out, as are
// an empty list and a selection outside the list.
TEST_F(Ime, TheCandidateListGoesWithTheInputMethod) {
    // Builds the open message and hands it straight to HandleImeMessage, bypassing the queue, so
    // no pump is needed.
    const auto open = [](std::vector<std::string> candidates, int selection) {
        platform::Message message;
        message.kind = platform::MessageKind::kImeOpenCandidate;
        message.candidates = std::move(candidates);
        message.candidate_selection = selection;
        layer::HandleImeMessage(message);
    };
    const std::vector<std::string> two{"a", "b"};
    struct Case {
        const char* label;
        std::function<void()> after_open;
    };
    const Case cases[] = {
        {"the last input deleted", [] { layer::DeleteTextInput(layer::text_input_state.active); }},
        {"the window reactivated",
         [] {
             for (const Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
                 SDL_Event focus = Focus(change);
                 SDL_PushEvent(&focus);
             }
             Pump();
         }},
        {"the layer's end", [] { layer::EndTextInput(); }},
        {"an empty list", [&] { open({}, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a new active input, so the method is on when the list opens.
        ASSERT_EQ(layer::ActivateTextInput(layer::CreateTextInput(8, 0, 0, 0)), 0);
        open(two, 1);
        ASSERT_TRUE(layer::ime_state.candidate_list);
        c.after_open();
        EXPECT_FALSE(layer::ime_state.candidate_list);
        // Ends every input, so that the next case starts with none.
        layer::EndTextInput();
    }

    // After EndTextInput no input exists and the method is off, so this list is ignored.
    open(two, 0);
    EXPECT_FALSE(layer::ime_state.candidate_list);
    // Creating an input switches the method back on.
    const int input = layer::CreateTextInput(8, 0, 0, 0);
    // Selection 2 lies past the last index 1: the list is kept, but its selection reads -1.
    open(two, 2);
    ASSERT_TRUE(layer::ime_state.candidate_list);
    EXPECT_EQ(layer::ime_state.candidate_list->selection, -1);
    ASSERT_EQ(layer::DeleteTextInput(input), 0);
}

}  // namespace
