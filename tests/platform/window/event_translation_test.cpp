/*
 * Tests how SDL events become the program's window messages. Most cases push a hand-made
 * SDL_Event, then ReceiveSystemEvents translates the queue and TakeWindowMessage drains the
 * resulting messages in order. The input-method cases send through SendComposition,
 * SendCommittedText and SendCandidates instead, from this thread, another thread or around an
 * EventsSetAside. They check that text arrives in CP932 bytes, that clauses and candidate lists
 * keep their place, and that what is still queued is dropped when the window closes. A last test
 * checks the order of posted messages.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/method_events/input_method_events.h"
#include "platform/window/events_set_aside.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "platform/window/window.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/sjis.h"

namespace {

using platform::Message;
using platform::MessageKind;

class EventTranslation : public testing::Test {
  protected:
    void SetUp() override {
        window_ = platform::OpenWindow({});
        ASSERT_NE(window_, nullptr);
        // Opening the window can itself queue events; draining here keeps them out of the first
        // case's messages.
        Drain();
    }
    void TearDown() override { platform::CloseWindow(window_); }

    // Translates once, then takes every queued message, including any posted before the call.
    std::vector<Message> Drain() {
        platform::ReceiveSystemEvents();
        std::vector<Message> messages;
        Message message;
        while (platform::TakeWindowMessage(&message)) {
            messages.push_back(message);
        }
        return messages;
    }

    // Returns the messages this one event gave, since the fixture starts each test with an empty
    // queue.
    std::vector<Message> Translate(SDL_Event event) {
        SDL_PushEvent(&event);
        return Drain();
    }

    // Window events in these tests name this id, the SDL window behind the fixture's window.
    Uint32 WindowId() const { return SDL_GetWindowID(platform::CurrentSdlWindow()); }

    // Replaced when a test closes and reopens the window, so TearDown closes the latest one.
    platform::Window* window_ = nullptr;
};

// Builds a key press as SDL reports it; a nonzero repeat marks an auto-repeat, and the unused last
// keysym field is zero.
SDL_Event KeyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym = {scancode, sym, mod, 0};
    return event;
}

// One key press, the key_code its kKeyDown must carry and, if nonzero, the character of the kChar
// that follows it.
struct KeyCase {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint16 mod;
    int key_code;
    int character;  // 0: none follows
};

TEST_F(EventTranslation, KeysGiveTheirCodeThenTheirControlCharacter) {
    // Control characters follow Backspace, Tab, both Enters, Escape and Ctrl with a letter or '[';
    // Ctrl+V gives 0x16, 22, because V is the 22nd letter. A plain letter, Ctrl+Alt with a letter
    // and Delete give the key down alone.
    const KeyCase cases[] = {
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0x0E, 0x08},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, 0x0F, 0x09},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0x1C, 0x0D},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, 0x9C, 0x0D},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0x01, 0x1B},
        {SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL, 0x2F, 0x16},
        {SDL_SCANCODE_A, SDLK_a, KMOD_RCTRL, 0x1E, 0x01},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, 0x91, 0x1B},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_NONE, 0x91, 0},
        {SDL_SCANCODE_V, SDLK_v, KMOD_NONE, 0x2F, 0},
        {SDL_SCANCODE_V, SDLK_v, KMOD_LCTRL | KMOD_LALT, 0x2F, 0},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 0xD3, 0},
    };
    for (const KeyCase& key : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(key.scancode));
        const auto messages = Translate(KeyDown(key.scancode, key.sym, key.mod));
        // Exactly one or two messages: nothing stray may follow.
        ASSERT_EQ(messages.size(), key.character != 0 ? 2u : 1u);
        EXPECT_EQ(messages[0].kind, MessageKind::kKeyDown);
        EXPECT_EQ(messages[0].key_code, key.key_code);
        if (key.character != 0) {
            EXPECT_EQ(messages[1].kind, MessageKind::kChar);
            EXPECT_EQ(messages[1].character, key.character);
        }
    }
}

// An auto-repeat is not filtered out: it gives the key down and the character again.
TEST_F(EventTranslation, RepeatedKeysRepeatTheirMessages) {
    const auto messages =
        Translate(KeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, /*repeat=*/1));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].character, 0x08);
}

TEST_F(EventTranslation, TypedTextArrivesAsCp932BytesDroppingWhatCp932Lacks) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // "a", HIRAGANA A (82 A0), a character outside CP932, FULLWIDTH A (82 60).
    SDL_strlcpy(event.text.text, "a\xE3\x81\x82\xF0\x9F\x98\x80\xEF\xBC\xA1",
                sizeof event.text.text);
    std::vector<int> bytes;
    for (const Message& message : Translate(event)) {
        ASSERT_EQ(message.kind, MessageKind::kChar);
        bytes.push_back(message.character);
    }
    // Each CP932 byte arrives as its own kChar, a two-byte character as two with the lead first;
    // the emoji gives nothing at all, not a '?'.
    EXPECT_EQ(bytes, (std::vector<int>{'a', 0x82, 0xA0, 0x82, 0x60}));
}

TEST_F(EventTranslation, WheelGivesOneNotchBySignRespectingFlippedDirection) {
    struct WheelCase {
        int y;
        Uint32 direction;
        int wheel;
    };
    // Only the sign of y counts, so 3 and -7 each give one notch; SDL_MOUSEWHEEL_FLIPPED inverts
    // it, so y=2 gives -1.
    const WheelCase cases[] = {{3, SDL_MOUSEWHEEL_NORMAL, 1},
                               {-7, SDL_MOUSEWHEEL_NORMAL, -1},
                               {2, SDL_MOUSEWHEEL_FLIPPED, -1},
                               {-1, SDL_MOUSEWHEEL_FLIPPED, 1}};
    for (const WheelCase& wheel : cases) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = wheel.y;
        event.wheel.direction = wheel.direction;
        const auto messages = Translate(event);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, MessageKind::kMouseWheel);
        EXPECT_EQ(messages[0].wheel, wheel.wheel);
    }
    SDL_Event sideways{};
    sideways.type = SDL_MOUSEWHEEL;
    sideways.wheel.x = 4;
    // A purely sideways scroll, with y zero, gives no message.
    EXPECT_TRUE(Translate(sideways).empty());
}

TEST_F(EventTranslation, CloseAndQuitBothAskToClose) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = WindowId();
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A close on this window and an application-wide SDL_QUIT both give a single kClose.
    for (const SDL_Event& event : {close, quit}) {
        const auto messages = Translate(event);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, MessageKind::kClose);
    }
}

TEST_F(EventTranslation, FocusChangesGiveActivateAppThenActivate) {
    struct FocusCase {
        Uint8 event;
        int active;
        int minimized;
    };
    // Minimizing counts as losing focus and also sets minimized; restoring counts as gaining
    // focus.
    const FocusCase cases[] = {{SDL_WINDOWEVENT_FOCUS_GAINED, 1, 0},
                               {SDL_WINDOWEVENT_FOCUS_LOST, 0, 0},
                               {SDL_WINDOWEVENT_MINIMIZED, 0, 1},
                               {SDL_WINDOWEVENT_RESTORED, 1, 0}};
    for (const FocusCase& focus : cases) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = WindowId();
        event.window.event = focus.event;
        const auto messages = Translate(event);
        // Each change gives kActivateApp then kActivate, both with the same active flag.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].kind, MessageKind::kActivateApp);
        EXPECT_EQ(messages[0].active, focus.active);
        EXPECT_EQ(messages[1].kind, MessageKind::kActivate);
        EXPECT_EQ(messages[1].active, focus.active);
        EXPECT_EQ(messages[1].minimized, focus.minimized);
    }
}

TEST_F(EventTranslation, PlacementEventsGiveMoveSizeAndPaint) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId();
    event.window.event = SDL_WINDOWEVENT_MOVED;
    // MOVED passes data1 and data2 through as x and y, negative values included.
    event.window.data1 = 30;
    event.window.data2 = -4;
    auto messages = Translate(event);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, MessageKind::kMove);
    EXPECT_EQ(messages[0].x, 30);
    EXPECT_EQ(messages[0].y, -4);

    // EXPOSED gives a paint of the window's size; these checks take 640 by 480 as the size of a
    // window opened with default settings.
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    messages = Translate(event);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, MessageKind::kPaint);
    EXPECT_EQ(messages[0].width, 640);
    EXPECT_EQ(messages[0].height, 480);
}

TEST_F(EventTranslation, CompositionStartsUpdatesAndEnds) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, "\xE3\x81\x82\xE3\x81\x84", sizeof event.edit.text);  // あい
    // Start counts characters: 1 character of two-byte kana becomes cursor 2 in CP932 bytes.
    event.edit.start = 1;
    auto messages = Translate(event);
    ASSERT_EQ(messages.size(), 2u);
    // The first editing event of a composition gives kImeStartComposition before its
    // kImeComposition.
    EXPECT_EQ(messages[0].kind, MessageKind::kImeStartComposition);
    EXPECT_EQ(messages[1].kind, MessageKind::kImeComposition);
    EXPECT_EQ(messages[1].text, "\x82\xA0\x82\xA2");
    EXPECT_EQ(messages[1].cursor, 2);

    // Editing with empty text ends the composition with a lone kImeEndComposition.
    event.edit.text[0] = '\0';
    messages = Translate(event);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, MessageKind::kImeEndComposition);
}

// u8 literals are char8_t arrays in C++20; this gives the same bytes as a std::string for SDL
// calls and comparisons.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

SDL_Event Editing(const char* utf8, int start, int length) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING;
    // SDL_strlcpy cuts text at the fixed field's size, so text longer than that is sent through
    // LongEditing.
    SDL_strlcpy(event.edit.text, utf8, sizeof event.edit.text);
    event.edit.start = start;
    event.edit.length = length;
    return event;
}

// Owned by the event: the translation frees it.
SDL_Event LongEditing(const std::string& utf8, int start, int length) {
    SDL_Event event{};
    event.type = SDL_TEXTEDITING_EXT;
    // Copied with SDL's allocator, because SDL_free is what releases editExt.text.
    event.editExt.text = SDL_strdup(utf8.c_str());
    event.editExt.start = start;
    event.editExt.length = length;
    return event;
}

// One editing event and the composition message it must end with: CP932 text, with the cursor and
// selection length in bytes.
struct CompositionCase {
    const char* label;
    SDL_Event event;
    std::string text;
    int cursor;
    int selection_length;
};

// Start and length count characters; the message counts CP932 bytes, and a character CP932
// lacks is left out of both.
TEST_F(EventTranslation, CompositionsArriveInCp932WithTheirSelectedPart) {
    const std::string nihongo = Utf8(u8"にほんご");
    const std::string nihongo_cp932 = test::Sjis(u8"にほんご");
    std::string twenty;
    std::string twenty_cp932;
    for (int i = 0; i < 20; ++i) {
        twenty += Utf8(u8"あ");
        twenty_cp932 += test::Sjis(u8"あ");
    }
    // Each kana is two CP932 bytes. Start 2 becomes cursor 4; start 1 with length 2 becomes cursor
    // 2 with selection 4; length 5 from 3 is cut to the one character left, 2 bytes. In a😀b the
    // emoji is dropped, so b at character 2 is byte 1.
    const CompositionCase cases[] = {
        {"cursor after two", Editing(nihongo.c_str(), 2, 0), nihongo_cp932, 4, 0},
        {"two selected from the second", Editing(nihongo.c_str(), 1, 2), nihongo_cp932, 2, 4},
        {"a selection past the end", Editing(nihongo.c_str(), 3, 5), nihongo_cp932, 6, 2},
        {"forty bytes whole", LongEditing(twenty, 20, 0), twenty_cp932, 40, 0},
        {"a character without CP932 form", Editing(Utf8(u8"a😀b").c_str(), 2, 1), "ab", 1, 1},
    };
    for (const CompositionCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto messages = Translate(c.event);
        ASSERT_FALSE(messages.empty());
        // The last message is taken because a composition's first editing event is preceded by
        // kImeStartComposition.
        const Message& composition = messages.back();
        EXPECT_EQ(composition.kind, MessageKind::kImeComposition);
        EXPECT_EQ(composition.text, c.text);
        EXPECT_EQ(composition.cursor, c.cursor);
        EXPECT_EQ(composition.selection_length, c.selection_length);
    }
}

// A key that comes while a composition stands is one the input method gave back (those it takes
// never come): it is the game's as always. A commit ends the composition before its characters.
TEST_F(EventTranslation, AKeyThatComesWhileComposingIsTheGamesAndACommitEndsIt) {
    // Starts a composition so the following keys arrive while it stands.
    Translate(Editing(Utf8(u8"あ").c_str(), 1, 0));
    std::vector<Message> keys =
        Translate(KeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].kind, MessageKind::kKeyDown);
    EXPECT_EQ(keys[1].character, 0x08);
    // Left has no character, so it gives a key down alone, composing or not.
    keys = Translate(KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].kind, MessageKind::kKeyDown);
    SDL_Event commit{};
    commit.type = SDL_TEXTINPUT;
    SDL_strlcpy(commit.text.text, Utf8(u8"日本").c_str(), sizeof commit.text.text);
    std::vector<Message> messages = Translate(commit);
    // The end of the composition, then four kChar bytes, two for each character.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0].kind, MessageKind::kImeEndComposition);
    std::string bytes;
    for (std::size_t i = 1; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].kind, MessageKind::kChar);
        bytes += static_cast<char>(messages[i].character);
    }
    EXPECT_EQ(bytes, "\x93\xFA\x96\x7B");  // 日本
    // The commit already ended the composition, so this empty editing event gives no second end.
    EXPECT_TRUE(Translate(Editing("", 0, 0)).empty());
    // Backspace after the composition gives its key down and character as before.
    messages = Translate(KeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].character, 0x08);
}

// One way of sending a composition, with clause_offsets being the clause starts the message must
// carry, in CP932 bytes.
struct ClausesCase {
    const char* label;
    std::function<void()> send;
    std::string text;
    int cursor;
    int selection_length;
    std::vector<int> clause_offsets;
};

// Clause ends at characters 3, 5 and 7 split the seven two-byte characters; the message carries 0
// and each end doubled: 0, 6, 10, 14.
platform::ComposedText ThreeClauses(int start, int length) {
    return {Utf8(u8"今日は雨が降る"), start, length, {3, 5, 7}};
}

// The clauses a method tells travel beside the composition, in CP932 bytes from 0; a single
// clause, and a composition an X input method sends, carry none, as do clauses sent for another
// text.
TEST_F(EventTranslation, TheClausesAMethodTellsArriveWithItsComposition) {
    // ThreeClauses(3, 2) selects the second clause: cursor 3 × 2 = 6 bytes, length 2 × 2 = 4. In
    // a😀bc the emoji is dropped, so ends 2, 3 and 9 become bytes 1, 2 and 3, the last cut to the
    // text's end.
    const ClausesCase cases[] = {
        {"three, the first converted",
         [] { platform::SendComposition(ThreeClauses(0, 3)); },
         test::Sjis(u8"今日は雨が降る"),
         0,
         6,
         {0, 6, 10, 14}},
        {"three, the second converted",
         [] { platform::SendComposition(ThreeClauses(3, 2)); },
         test::Sjis(u8"今日は雨が降る"),
         6,
         4,
         {0, 6, 10, 14}},
        {"sent from another thread",
         [] { std::thread([] { platform::SendComposition(ThreeClauses(0, 3)); }).join(); },
         test::Sjis(u8"今日は雨が降る"),
         0,
         6,
         {0, 6, 10, 14}},
        {"set aside and put back",
         [] {
             platform::SendComposition(ThreeClauses(0, 3));
             // Setting the queue aside and putting it back right after the send must keep the
             // clauses with their composition.
             const platform::EventsSetAside aside;
         },
         test::Sjis(u8"今日は雨が降る"),
         0,
         6,
         {0, 6, 10, 14}},
        {"a character without CP932 form, ends past the text",
         [] {
             platform::SendComposition({Utf8(u8"a😀bc"), 0, 0, {2, 3, 9}});
         },
         "abc",
         0,
         0,
         {0, 1, 2, 3}},
        {"a single clause",
         [] {
             // A single clause gives no offsets, though cursor 2 still becomes 4 bytes.
             platform::SendComposition({Utf8(u8"かな"), 2, 0, {2}});
         },
         test::Sjis(u8"かな"),
         4,
         0,
         {}},
        {"an X input method's",
         [] { platform::SendComposition(Utf8(u8"今日は雨が降る"), 3, 2); },
         test::Sjis(u8"今日は雨が降る"),
         6,
         4,
         {}},
        {"clauses of another text",
         [] {
             platform::SendComposition(ThreeClauses(0, 3));
             SDL_Event event{};
             // Takes the three-clause composition out unhandled, leaving its clauses waiting; the
             // next, shorter text must not take them.
             SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_TEXTEDITING_EXT, SDL_TEXTEDITING_EXT);
             SDL_free(event.editExt.text);
             platform::SendComposition(Utf8(u8"今日は雨"), 3, 1);
         },
         test::Sjis(u8"今日は雨"),
         6,
         2,
         {}},
    };
    // Text input is started before sending; the candidate test below shows that nothing is sent
    // while it is off.
    SDL_StartTextInput();
    for (const ClausesCase& c : cases) {
        SCOPED_TRACE(c.label);
        c.send();
        const std::vector<Message> messages = Drain();
        ASSERT_FALSE(messages.empty());
        const Message& composition = messages.back();
        EXPECT_EQ(composition.kind, MessageKind::kImeComposition);
        EXPECT_EQ(composition.text, c.text);
        EXPECT_EQ(composition.cursor, c.cursor);
        EXPECT_EQ(composition.selection_length, c.selection_length);
        EXPECT_EQ(composition.clause_offsets, c.clause_offsets);
        // An empty composition ends this one, and the drain removes its messages, so each case
        // starts with none standing.
        platform::SendComposition("", 0, 0);
        Drain();
    }
}

// Clauses still waiting as the window closes, for a composition not yet come or in the queue, go
// with the window: the next window's composition of the same text, from an X input method,
// carries none.
TEST_F(EventTranslation, ClausesWaitingAtTheWindowsCloseGoWithIt) {
    SDL_StartTextInput();
    platform::SendComposition(ThreeClauses(0, 3));
    SDL_Event editing{};
    // The composition's event is taken unhandled, leaving its clauses waiting with no message
    // given.
    ASSERT_EQ(SDL_PeepEvents(&editing, 1, SDL_GETEVENT, SDL_TEXTEDITING_EXT, SDL_TEXTEDITING_EXT),
              1);
    SDL_free(editing.editExt.text);
    EXPECT_TRUE(Drain().empty());
    // This send leaves both its event and its clauses queued as the window closes.
    platform::SendComposition(ThreeClauses(0, 3));
    platform::CloseWindow(window_);
    window_ = platform::OpenWindow({});
    ASSERT_NE(window_, nullptr);
    // Nothing queued for the old window reaches the new one.
    EXPECT_TRUE(Drain().empty());
    SDL_StartTextInput();
    // The same text, sent without clauses: selection 3 characters = 6 bytes, and no leftover
    // clauses may attach.
    platform::SendComposition(Utf8(u8"今日は雨が降る"), 0, 3);
    const std::vector<Message> messages = Drain();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().kind, MessageKind::kImeComposition);
    EXPECT_EQ(messages.back().selection_length, 6);
    EXPECT_TRUE(messages.back().clause_offsets.empty());
}

// What a method does: a commit, a list opened, changed and closed, a commit between.
void SendCommitsAndLists() {
    platform::SendCommittedText("a");
    // The emoji inside a candidate is dropped, and the empty candidate stays as an empty entry.
    platform::SendCandidates(
        platform::MethodCandidates{{Utf8(u8"漢字"), Utf8(u8"感😀じ"), ""}, 2, 0});
    // A second list while one is open gives a change, not a second open; selection -1 and page
    // size 7 pass through.
    platform::SendCandidates(platform::MethodCandidates{{"x"}, -1, 7});
    platform::SendCommittedText("b");
    // Of the two closes, only the first, of an open list, gives a message.
    platform::SendCandidates(std::nullopt);
    platform::SendCandidates(std::nullopt);
}

// The lists keep their places among the commits however they are sent and whatever waits with
// them; a close of no open list gives nothing.
TEST_F(EventTranslation, CandidateListsArriveInTheirOrderAmongCommits) {
    struct Case {
        const char* label;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"sent here", SendCommitsAndLists},
        {"sent from another thread", [] { std::thread(SendCommitsAndLists).join(); }},
        {"set aside and put back",
         [] {
             SendCommitsAndLists();
             const platform::EventsSetAside aside;
         }},
    };
    SDL_StartTextInput();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.send();
        const std::vector<Message> messages = Drain();
        // a, open, change, b, close: the second close adds nothing.
        ASSERT_EQ(messages.size(), 5u);
        EXPECT_EQ(messages[0].kind, MessageKind::kChar);
        EXPECT_EQ(messages[0].character, 'a');
        EXPECT_EQ(messages[1].kind, MessageKind::kImeOpenCandidate);
        EXPECT_EQ(messages[1].candidates,
                  (std::vector<std::string>{test::Sjis(u8"漢字"), test::Sjis(u8"感じ"), ""}));
        EXPECT_EQ(messages[1].candidate_selection, 2);
        EXPECT_EQ(messages[1].candidate_page_size, 0);
        EXPECT_EQ(messages[2].kind, MessageKind::kImeChangeCandidate);
        EXPECT_EQ(messages[2].candidates, std::vector<std::string>{"x"});
        EXPECT_EQ(messages[2].candidate_selection, -1);
        EXPECT_EQ(messages[2].candidate_page_size, 7);
        EXPECT_EQ(messages[3].kind, MessageKind::kChar);
        EXPECT_EQ(messages[3].character, 'b');
        EXPECT_EQ(messages[4].kind, MessageKind::kImeCloseCandidate);
    }
}

// Senders on several threads race between keeping their lists and reaching SDL's queue, in
// random orders while the lists are taken: each list arrives once, as it was sent, and each
// thread's in the order it sent them.
TEST_F(EventTranslation, ListsFromSeveralThreadsArriveOnceEachInTheirThreadsOrder) {
    // 4 threads each send 50 lists, 200 in all; each list names its thread and number, so order
    // can be checked thread by thread.
    constexpr int kThreads = 4;
    constexpr int kLists = 50;
    // A fresh seed varies the interleaving each run; the trace shows it in any failure.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(seed);
    SDL_StartTextInput();
    std::vector<std::thread> senders;
    for (int thread = 0; thread < kThreads; ++thread) {
        senders.emplace_back([thread, seed] {
            std::mt19937 random(seed + static_cast<unsigned>(thread));
            for (int n = 0; n < kLists; ++n) {
                platform::SendCandidates(platform::MethodCandidates{
                    {std::to_string(thread), std::to_string(n)}, n % 2, n});
                // Zero to three yields between sends vary how the threads interleave.
                for (unsigned yields = random() % 4; yields > 0; --yields) {
                    std::this_thread::yield();
                }
            }
        });
    }
    std::vector<int> next(kThreads, 0);
    int arrived = 0;
    // Drains repeatedly for up to 60 seconds, ending once 200 lists have arrived, or at once on a
    // list of the wrong size, which has already failed.
    const bool all_arrived = test::WaitUntil(
        [&] {
            for (const Message& message : Drain()) {
                if (message.candidates.size() != 2) {
                    ADD_FAILURE() << "a list of " << message.candidates.size();
                    return true;
                }
                const int thread = std::stoi(message.candidates[0]);
                const int n = std::stoi(message.candidates[1]);
                // next holds each thread's expected number, so a lost, repeated or reordered list
                // makes n differ from it.
                EXPECT_EQ(n, next[static_cast<std::size_t>(thread)]++) << "thread " << thread;
                EXPECT_EQ(message.candidate_selection, n % 2);
                EXPECT_EQ(message.candidate_page_size, n);
                ++arrived;
            }
            return arrived >= kThreads * kLists;
        },
        std::chrono::seconds(60));
    for (std::thread& sender : senders) {
        sender.join();
    }
    EXPECT_TRUE(all_arrived);
    // More than 200 would mean a list came twice; WaitUntil stops at the first count of 200 or
    // more, so this equality catches it.
    EXPECT_EQ(arrived, kThreads * kLists);
    // With all senders joined and 200 arrived, nothing more may be queued.
    EXPECT_TRUE(Drain().empty());
}

// A list still waiting as the window closes goes with its events, and the next window's first
// list opens anew. Text input off sends none.
TEST_F(EventTranslation, ListsWaitingAtTheWindowsCloseGoWithIt) {
    SDL_StartTextInput();
    platform::SendCandidates(platform::MethodCandidates{{"w"}, 0, 0});
    // The first list opens one: a single message.
    ASSERT_EQ(Drain().size(), 1u);
    // This list is still queued when the window closes and must be dropped with it.
    platform::SendCandidates(platform::MethodCandidates{{"x"}, 0, 0});
    platform::CloseWindow(window_);
    window_ = platform::OpenWindow({});
    ASSERT_NE(window_, nullptr);
    EXPECT_TRUE(Drain().empty());
    SDL_StopTextInput();
    // With text input off, the list is not sent at all.
    platform::SendCandidates(platform::MethodCandidates{{"x"}, 0, 0});
    EXPECT_TRUE(Drain().empty());
    SDL_StartTextInput();
    platform::SendCandidates(platform::MethodCandidates{{"y"}, 0, 0});
    const std::vector<Message> messages = Drain();
    ASSERT_EQ(messages.size(), 1u);
    // The old window's open list does not carry over: the first list here opens instead of
    // changing.
    EXPECT_EQ(messages[0].kind, MessageKind::kImeOpenCandidate);
    EXPECT_EQ(messages[0].candidates, std::vector<std::string>{"y"});
}

TEST(MessageQueue, PostsFromOtherThreadsArriveInOrder) {
    // Empties whatever an earlier test left, so only these three posts are taken.
    platform::DiscardWindowMessages();
    Message message;
    message.kind = MessageKind::kF10Report;
    for (int value = 0; value < 3; ++value) {
        // One Message is reused, so getting 0, 1 and 2 back shows each post kept its own value.
        message.value = value;
        platform::PostWindowMessage(message);
    }
    for (int value = 0; value < 3; ++value) {
        ASSERT_TRUE(platform::TakeWindowMessage(&message));
        EXPECT_EQ(message.value, value);
    }
    EXPECT_FALSE(platform::TakeWindowMessage(&message));
}

}  // namespace
