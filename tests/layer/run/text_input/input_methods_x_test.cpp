// Japanese typed into a key-input string through the real input methods of a Linux desktop, each
// started headless on an X server of the test's own (QVARN_XVFB names one) with its own D-Bus
// session and home: ibus and fcitx5, which SDL reaches over D-Bus, and uim through the X input
// method protocol; and no method at all. The keys are struck through the server's test
// extension; the layer takes them in through its own pump, as the game's frames do.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#ifdef QVARN_X_INPUT
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_state.h"
#include "layer/run/text_input/ime.h"
#include "platform/dbus_methods/bus_method.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "platform/x/connection/x_connections.h"
#include "platform/x/game_window/x_window.h"
#include "platform/x/input_method/x_input_context.h"
#include "platform/x/input_method/x_key_filter.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/case_own_process.h"
#include "tests/support/environment_settings.h"
#include "tests/support/input_method_session.h"
#include "tests/support/locale_changes.h"
#include "tests/support/sjis.h"
#include "tests/support/typed_text_confirm_scope.h"
#include "tests/support/virtual_screen.h"
#include "tests/support/x_input.h"
#include "tests/support/x_windows.h"

namespace {

using Method = test::InputMethodSession::Method;
using test::Sjis;

constexpr int kReturnKey = 0x1C;
constexpr int kSpaceKey = 0x39;
constexpr int kZKey = 0x2C;

class InputMethodOnAnXServer : public test::LayerTest,
                               public testing::WithParamInterface<const char*> {
  protected:
    // One X server and one method serve every case of a process, repeated or not, to the
    // process's end, and a case of another method runs in a process of its own (as ctest runs
    // each case), which this one starts and waits for.
    void SetUp() override {
        if (std::getenv("QVARN_XVFB") == nullptr)
            GTEST_SKIP() << "no X server: QVARN_XVFB names none";
        if (session_ && session_name_ != GetParam()) {
            ran_in_its_own_process_ = true;
            test::RunCaseInItsOwnProcess();
            return;
        }
        if (!session_) {
            screen_.emplace();
            ASSERT_FALSE(screen_->Display().empty()) << "Xvfb did not start";
            session_name_ = GetParam();
            const bool autolaunched = std::string(GetParam()).ends_with("-autolaunched");
            const bool panel = std::string(GetParam()).ends_with("-panel");
            session_.emplace(test::MethodNamed(GetParam()), screen_->Display(),
                             autolaunched ? test::InputMethodSession::SessionBus::kAutolaunched
                                          : test::InputMethodSession::SessionBus::kNamed,
                             panel ? test::InputMethodSession::IbusPanel::kShown
                                   : test::InputMethodSession::IbusPanel::kNone);
        }
        method_ = test::MethodNamed(GetParam());
        ASSERT_EQ(session_->Failure(), "");
        PrepareScreen();
        SetEnvironment("DISPLAY=" + screen_->Display());
        SetEnvironment("SDL_VIDEODRIVER=x11");
        for (const std::string& entry : session_->ClientEnvironment())
            SetEnvironment(entry);
        LayerTest::SetUp();
        // As the game does: a game in a window runs while another program has the focus.
        layer::SetRunWhileInactive(1);
        layer_started_ = true;
        ASSERT_EQ(layer::InitializeLayer(), 0);
        own_ = platform::XWindowOf(platform::CurrentSdlWindow(), &display_);
        ASSERT_NE(own_, 0u);
        other_.emplace(screen_->Display(), test::WindowPlace{700, 600, 200, 100});
        ASSERT_NE(other_->Id(), 0u);
        ASSERT_TRUE(FocusOn(own_));
        if (IsBusMethod()) {
            ASSERT_TRUE(PumpUntil(platform::IsBusMethodReached)) << "the method is not reached";
        }
    }

    // What a case sets on the X server before the layer starts.
    virtual void PrepareScreen() {}

    void TearDown() override {
        if (layer_started_)
            LayerTest::TearDown();
    }

    // NAME=VALUE set for the test's run; an empty value unsets NAME.
    void SetEnvironment(const std::string& entry) {
        const std::size_t equals = entry.find('=');
        environment_.Set(entry.substr(0, equals), entry.substr(equals + 1));
    }

    static void Pump() {
        layer::RunMessagePump();
        while (platform::HasWindowMessage())
            layer::RunMessagePump();
    }

    // Pumps as the game's frames do until the condition holds; false when it never does. A
    // method on a machine at load 100 answers in seconds, and starts again in tens of them.
    template <typename Condition>
    static bool PumpUntil(Condition condition,
                          std::chrono::milliseconds limit = std::chrono::seconds(60)) {
        return test::WaitUntil(
            [&] {
                Pump();
                return condition();
            },
            limit);
    }

    // The input focus given to a window, and the layer taking the change in.
    bool FocusOn(unsigned long window) {
        if (!test::FocusWindow(screen_->Display(), window))
            return false;
        const int active = window == own_ ? 1 : 0;
        return PumpUntil([&] { return layer::window_state.active == active; });
    }

    static bool Strike(KeySym key) { return test::StrikeKey(screen_->Display(), key); }
    static bool StrikeWith(KeySym modifier, KeySym key) {
        return test::StrikeKey(screen_->Display(), modifier, test::KeyStroke::kPress) &&
               Strike(key) &&
               test::StrikeKey(screen_->Display(), modifier, test::KeyStroke::kRelease);
    }
    static bool Type(const std::string& letters) {
        for (const char letter : letters) {
            if (!Strike(static_cast<KeySym>(XK_a + (letter - 'a'))))
                return false;
        }
        return true;
    }

    // A key-input string made active (Esc cancels it), holding `text`; with the Japanese mode on,
    // once a letter typed is seen composed (and taken back). -1 when that failed.
    int Entry(bool japanese, const char* text = "") {
        const int entry = layer::CreateTextInput(64, 1, 0, 0);
        if (layer::ActivateTextInput(entry) != 0 || layer::SetTextInputString(text, entry) != 0)
            return -1;
        Pump();
        if (!japanese)
            return session_->SwitchJapanese(false) ? entry : -1;
        if (!session_->SwitchJapanese(true)) {
            ADD_FAILURE() << "the Japanese mode did not come on";
            return -1;
        }
        if (!Type("a") || !PumpUntil([] { return Composition() == Sjis(u8"あ"); })) {
            ADD_FAILURE() << "a letter is not composed: " << Composition();
            return -1;
        }
        if (!Strike(XK_BackSpace) || !PumpUntil([] { return Composition().empty(); })) {
            ADD_FAILURE() << "the letter composed is not taken back: " << Composition();
            return -1;
        }
        // The composition goes before the method answers the BackSpace: a method that quit
        // before its answer would leave the key acting as with no method, in the entry's text.
        if (!PumpUntil([] { return platform::KeysWithBusMethod().none(); })) {
            ADD_FAILURE() << "the method does not answer the BackSpace";
            return -1;
        }
        return entry;
    }

    using Kana = std::pair<const char*, const char8_t*>;
    // Each romaji composed as its kana and committed by Return, in turn: the entry holds each
    // commit after those before it.
    void CommitInTurn(int entry, std::span<const Kana> words) {
        std::string expected;
        for (const auto& [romaji, kana] : words) {
            SCOPED_TRACE(romaji);
            ASSERT_TRUE(Type(romaji));
            ASSERT_TRUE(PumpUntil([&] { return Composition() == Sjis(kana); })) << Composition();
            ASSERT_TRUE(Strike(XK_Return));
            expected += Sjis(kana);
            ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == expected; })) << Typed(entry);
        }
    }

    // "namae" composed as "なまえ", then converted to "名前" by a space.
    void ConvertTheName() {
        ASSERT_TRUE(Type("namae"));
        ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"なまえ"); })) << Composition();
        ASSERT_TRUE(Strike(XK_space));
        ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"名前"); })) << Composition();
    }

    static std::string Typed(int entry) {
        char typed[128] = {};
        layer::GetTextInputString(typed, sizeof typed, entry);
        return typed;
    }
    static std::string Composition() { return layer::ime_state.composition; }

    // The key reads down in one of the reads over a while (long enough for a key the game has to
    // show; a key it must not have is looked for so long).
    bool ReadsDown(int key_code) {
        bool down = false;
        PumpUntil(
            [&] {
                char state[256] = {};
                layer::ReadKeyboardState(state);
                down = down || state[key_code] != 0;
                return down;
            },
            std::chrono::seconds(10));
        return down;
    }

    bool Composes() const { return method_ != Method::kNone; }
    bool IsBusMethod() const { return method_ == Method::kIbus || method_ == Method::kFcitx5; }

    static inline std::optional<test::VirtualScreen> screen_;
    static inline std::optional<test::InputMethodSession> session_;
    static inline std::string session_name_;
    const test::TypedTextConfirmScope typing_{false};
    // The case ran in a process of its own: its body has nothing to do here.
    bool ran_in_its_own_process_ = false;
    bool layer_started_ = false;
    Method method_ = Method::kNone;
    test::EnvironmentSettings environment_;
    Display* display_ = nullptr;
    unsigned long own_ = 0;
    std::optional<test::ShownXWindow> other_;
};

// "namae", converted and committed: the word is in the entry, and only the next Return ends it.
// What the method learns from it is kept in the session's home, not in the user's.
TEST_P(InputMethodOnAnXServer, AWordComposedConvertedAndCommittedIsConfirmedByTheNextReturn) {
    if (ran_in_its_own_process_)
        return;
    if (!Composes())
        GTEST_SKIP() << "no input method composes";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_NO_FATAL_FAILURE(ConvertTheName());
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == Sjis(u8"名前") && Composition().empty(); }))
        << Typed(entry);
    EXPECT_EQ(layer::GetTextInputState(entry), 0) << "the committing Return is the method's";
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return layer::GetTextInputState(entry) == 1; }));
    EXPECT_EQ(Typed(entry), Sjis(u8"名前"));
    EXPECT_TRUE(test::WaitUntil([] {
        return std::filesystem::exists(session_->Home() / ".anthy/last-record2_default.utf8");
    })) << "the method's learning is not in the session's home";
}

// The method held still (stopped, as a busy machine holds it) as the committing Return is struck:
// the Return waits for its answer, however late; the word is committed whole, the Return is the
// method's, and only the next Return ends the entry.
TEST_P(InputMethodOnAnXServer, AMethodThatAnswersLateLosesNothing) {
    if (ran_in_its_own_process_)
        return;
    if (!IsBusMethod())
        GTEST_SKIP() << "the methods reached over D-Bus";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_NO_FATAL_FAILURE(ConvertTheName());
    ASSERT_TRUE(session_->PauseMethod(true));
    ASSERT_TRUE(Strike(XK_Return));
    const bool waited =
        PumpUntil([] { return platform::KeysWithBusMethod().test(SDL_SCANCODE_RETURN); });
    ASSERT_TRUE(session_->PauseMethod(false));
    ASSERT_TRUE(waited) << "the Return waits for the method";
    EXPECT_FALSE(ReadsDown(kReturnKey)) << "the method's Return is not the game's";
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == Sjis(u8"名前") && Composition().empty(); }))
        << Typed(entry);
    EXPECT_EQ(layer::GetTextInputState(entry), 0) << "the committing Return is the method's";
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return layer::GetTextInputState(entry) == 1; }));
    EXPECT_EQ(Typed(entry), Sjis(u8"名前"));
}

// The method held still past its patience as the committing Return is struck: the Return acts as
// with no method (the entry ends, the composition is lost), and what the method makes of it when
// it goes on (the word committed) is typed nowhere: it is asked for a context anew only once it
// answered. The entry made next types only its own.
TEST_P(InputMethodOnAnXServer, AMethodSilentPastItsPatienceTypesNothingOfItAfter) {
    if (ran_in_its_own_process_)
        return;
    if (!IsBusMethod())
        GTEST_SKIP() << "the methods reached over D-Bus";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_NO_FATAL_FAILURE(ConvertTheName());
    // The conversion shows before the method answers its Space, which would act after its
    // patience.
    ASSERT_TRUE(PumpUntil([] { return platform::KeysWithBusMethod().none(); }));
    ASSERT_TRUE(session_->PauseMethod(true));
    ASSERT_TRUE(Strike(XK_Return));
    const bool ended = PumpUntil([&] { return layer::GetTextInputState(entry) == 1; });
    ASSERT_TRUE(session_->PauseMethod(false));
    ASSERT_TRUE(ended) << "the Return acts once the method is past its patience";
    EXPECT_EQ(Typed(entry), "");
    ASSERT_TRUE(PumpUntil(platform::IsBusMethodReached)) << "the method is not reached again";
    const int next = Entry(true);
    ASSERT_GE(next, 0);
    ASSERT_TRUE(Type("ka"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"か"); })) << Composition();
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return Typed(next) == Sjis(u8"か"); })) << Typed(next);
    EXPECT_EQ(Typed(entry), "");
}

// The method killed under the game: the keys type as with no method at once; started again, it
// is reached again without the game starting again, and composes.
TEST_P(InputMethodOnAnXServer, AMethodThatQuitsAndStartsAgainIsReachedAgain) {
    if (ran_in_its_own_process_)
        return;
    if (!IsBusMethod())
        GTEST_SKIP() << "the methods reached over D-Bus";
    const int entry = Entry(true, "ab");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(session_->KillMethod());
    ASSERT_TRUE(Type("xy"));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == "abxy"; })) << Typed(entry);
    ASSERT_TRUE(session_->StartMethodAgain()) << "the method did not start again";
    ASSERT_TRUE(PumpUntil(platform::IsBusMethodReached)) << "the method is not reached again";
    ASSERT_TRUE(session_->SwitchJapanese(true));
    ASSERT_TRUE(Type("ka"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"か"); })) << Composition();
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == "abxy" + Sjis(u8"か"); })) << Typed(entry);
}

// The candidates the method hands over (ibus's lookup table, fcitx5's panel) reach the game's
// list for the entry to draw: the word converted is among them, selected, and goes with the
// commit.
TEST_P(InputMethodOnAnXServer, TheCandidatesTheMethodHandsOverReachTheGame) {
    if (ran_in_its_own_process_)
        return;
    if (!IsBusMethod())
        GTEST_SKIP() << "the methods that hand their candidates over";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_NO_FATAL_FAILURE(ConvertTheName());
    ASSERT_TRUE(Strike(XK_space));
    const auto selected = [] {
        const std::optional<layer::ImeCandidateList>& list = layer::ime_state.candidate_list;
        return list && list->candidates.size() > 1 && list->selection >= 0 &&
                       list->selection < static_cast<int>(list->candidates.size())
                   ? list->candidates[static_cast<std::size_t>(list->selection)]
                   : std::string();
    };
    ASSERT_TRUE(PumpUntil([&] { return !selected().empty(); })) << "no candidate list";
    EXPECT_EQ(selected(), Composition()) << "the candidate selected is the one composed";
    const std::vector<std::string>& candidates = layer::ime_state.candidate_list->candidates;
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), Sjis(u8"名前")), candidates.end());
    const std::string chosen = Composition();
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == chosen; })) << Typed(entry);
    EXPECT_TRUE(PumpUntil([] { return !layer::ime_state.candidate_list; }))
        << "the list goes with the commit";
}

// A word of many candidates, the selection moved on past the first page: the list's footer counts
// the method's whole list, where the method hands over all of it (ibus) and where it hands over
// the page alone and tells the page's place beside it (fcitx5).
TEST_P(InputMethodOnAnXServer, TheFooterCountsTheWholeListPastTheFirstPage) {
    if (ran_in_its_own_process_)
        return;
    if (!IsBusMethod())
        GTEST_SKIP() << "the methods that hand their candidates over";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(Type("ka"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"か"); })) << Composition();
    ASSERT_TRUE(Strike(XK_space));
    ASSERT_TRUE(PumpUntil([] { return Composition() != Sjis(u8"か"); })) << "no conversion";
    // The selection's place and the count the footer shows; 0 and 0 while no list is up.
    const auto footer = [] {
        const std::optional<layer::ImeCandidateList>& list = layer::ime_state.candidate_list;
        if (!list)
            return std::pair{0, 0};
        return list->list_count > 0
                   ? std::pair{list->list_selection + 1, list->list_count}
                   : std::pair{list->selection + 1, static_cast<int>(list->candidates.size())};
    };
    const auto past_the_first_page = [&] {
        return layer::ime_state.candidate_list &&
               footer().first > layer::ime_state.candidate_list->page_size;
    };
    // Each space selects the next candidate.
    for (int strikes = 0; strikes < 20 && !past_the_first_page(); ++strikes) {
        const int before = footer().first;
        ASSERT_TRUE(Strike(XK_space));
        ASSERT_TRUE(PumpUntil([&] { return footer().first != before; }))
            << "the selection stays at " << before;
    }
    ASSERT_TRUE(past_the_first_page()) << footer().first << "/" << footer().second;
    const layer::ImeCandidateList& list = *layer::ime_state.candidate_list;
    EXPECT_GT(footer().second, list.page_size);
    EXPECT_EQ(list.candidates[static_cast<std::size_t>(list.selection)], Composition());
}

// "kyouhaamegafuru" converted by a space and the first clause's candidates shown by another, as
// the method draws them in its own window: the clauses are those the method tells. fcitx5 tells
// each clause as a run of its own; ibus-anthy underlines the whole text and gives only the clause
// converted its background, so that the text after it is one clause.
TEST_P(InputMethodOnAnXServer, TheClausesOfAConversionAreTheOnesTheMethodTells) {
    if (!IsBusMethod())
        GTEST_SKIP() << "the methods reached over D-Bus";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(Type("kyouhaamegafuru"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"きょうはあめがふる"); }))
        << Composition();
    ASSERT_TRUE(Strike(XK_space));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"今日は雨が降る"); }))
        << Composition();
    ASSERT_TRUE(Strike(XK_space));
    ASSERT_TRUE(PumpUntil([] { return layer::ime_state.candidate_list.has_value(); }))
        << "no candidate list";
    ASSERT_TRUE(PumpUntil([] { return platform::KeysWithBusMethod().none(); }));
    // The first clause is whichever candidate the second space selected; the others stay.
    const std::string composition = Composition();
    const std::vector<int> clauses(layer::ime_state.clause_offsets,
                                   layer::ime_state.clause_offsets + layer::ime_state.clause_count);
    ASSERT_GE(clauses.size(), 3u) << composition;
    const auto clause = [&](std::size_t i) {
        return composition.substr(static_cast<std::size_t>(clauses[i]),
                                  static_cast<std::size_t>(clauses[i + 1] - clauses[i]));
    };
    EXPECT_EQ(layer::ime_state.cursor, 0);
    if (method_ == Method::kFcitx5) {
        ASSERT_EQ(clauses.size(), 4u) << composition;
        EXPECT_EQ(clause(1), Sjis(u8"雨が"));
        EXPECT_EQ(clause(2), Sjis(u8"降る"));
    } else {
        ASSERT_EQ(clauses.size(), 3u) << composition;
        EXPECT_EQ(clause(1), Sjis(u8"雨が降る"));
    }
    EXPECT_EQ(clauses.back(), static_cast<int>(composition.size()));
    // Taken back unconverted, so that the method learns nothing of it for the runs after.
    for (int strikes = 0; strikes < 4 && !Composition().empty(); ++strikes) {
        ASSERT_TRUE(Strike(XK_Escape));
        ASSERT_TRUE(PumpUntil([] { return platform::KeysWithBusMethod().none(); }));
    }
    EXPECT_EQ(Composition(), "");
    EXPECT_EQ(Typed(entry), "");
}

// Twelve and twenty kana committed at once arrive whole, in order.
TEST_P(InputMethodOnAnXServer, LongCommitsArriveWhole) {
    if (ran_in_its_own_process_)
        return;
    if (!Composes())
        GTEST_SKIP() << "no input method composes";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    const Kana commits[] = {
        {"aiueokakikukekosasi", u8"あいうえおかきくけこさし"},
        {"aiueokakikukekosasisusesotatituteto", u8"あいうえおかきくけこさしすせそたちつてと"},
    };
    ASSERT_NO_FATAL_FAILURE(CommitInTurn(entry, commits));
    EXPECT_EQ(layer::GetTextInputState(entry), 0);
}

// BackSpace and Esc inside a composition edit and cancel the composition, not the entry, whose
// Esc would cancel it.
TEST_P(InputMethodOnAnXServer, BackSpaceAndEscInsideACompositionAreTheMethods) {
    if (ran_in_its_own_process_)
        return;
    if (!Composes())
        GTEST_SKIP() << "no input method composes";
    const int entry = Entry(true, "ab");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(Type("kana"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"かな"); })) << Composition();
    ASSERT_TRUE(Strike(XK_BackSpace));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"か"); })) << Composition();
    EXPECT_EQ(Typed(entry), "ab");
    ASSERT_TRUE(Strike(XK_Escape));
    ASSERT_TRUE(PumpUntil([] { return Composition().empty(); })) << Composition();
    EXPECT_EQ(layer::GetTextInputState(entry), 0) << "the entry goes on";
    EXPECT_EQ(Typed(entry), "ab");
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return layer::GetTextInputState(entry) == 1; }));
    EXPECT_EQ(Typed(entry), "ab");
}

// With no entry up (the title) the method takes no key, its Japanese mode on: the title's keys
// are the game's, and so are the keys of the method's own toggle (uim's Shift+Space, fcitx5's
// Ctrl+Space), whose Space the game reads; the mode stays as it was.
TEST_P(InputMethodOnAnXServer, WithNoEntryUpEveryKeyIsTheGamesAndTheModeStays) {
    if (ran_in_its_own_process_)
        return;
    if (!Composes())
        GTEST_SKIP() << "no input method composes";
    const int first = Entry(true);
    ASSERT_GE(first, 0);
    ASSERT_EQ(layer::DeleteTextInput(first), 0);
    Pump();
    ASSERT_TRUE(Strike(XK_z));
    EXPECT_TRUE(ReadsDown(kZKey));
    ASSERT_TRUE(Strike(XK_Return));
    EXPECT_TRUE(ReadsDown(kReturnKey));
    if (method_ != Method::kIbus) {
        ASSERT_TRUE(StrikeWith(method_ == Method::kUim ? XK_Shift_L : XK_Control_L, XK_space));
        EXPECT_TRUE(ReadsDown(kSpaceKey)) << "the toggle's Space is the game's";
    }
    EXPECT_EQ(Composition(), "");
    const int entry = layer::CreateTextInput(64, 1, 0, 0);
    ASSERT_EQ(layer::ActivateTextInput(entry), 0);
    Pump();
    ASSERT_TRUE(Type("ka"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"か"); }))
        << "the Japanese mode on still: " << Composition();
}

// With the mode off, letters, arrows and Return act as keys, once each.
TEST_P(InputMethodOnAnXServer, WithTheModeOffLettersArrowsAndReturnAreKeys) {
    if (ran_in_its_own_process_)
        return;
    const int entry = Entry(false);
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(Type("abc"));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == "abc"; })) << Typed(entry);
    ASSERT_TRUE(Strike(XK_Left));
    ASSERT_TRUE(Type("d"));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == "abdc"; })) << Typed(entry);
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return layer::GetTextInputState(entry) == 1; }));
    EXPECT_EQ(Typed(entry), "abdc");
    EXPECT_EQ(Composition(), "");
}

// uim quits under the game in the middle of a composition (its server killed): the composition
// ends, and the keys type as with no method, the context the method took with it never used again,
// to the game's end.
TEST_P(InputMethodOnAnXServer, AnXInputMethodThatQuitsLeavesTheKeysTypingAsWithNone) {
    if (ran_in_its_own_process_)
        return;
    if (method_ != Method::kUim)
        GTEST_SKIP() << "the X input method's case";
    const int entry = Entry(true, "ab");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(Type("ka"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"か"); })) << Composition();
    ASSERT_TRUE(session_->KillMethod());
    ASSERT_TRUE(PumpUntil([] { return Composition().empty(); })) << Composition();
    ASSERT_TRUE(Type("xyz"));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == "abxyz"; })) << Typed(entry);
    ASSERT_TRUE(FocusOn(other_->Id()));
    ASSERT_TRUE(FocusOn(own_));
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return layer::GetTextInputState(entry) == 1; }));
    EXPECT_EQ(Typed(entry), "abxyz");
    ASSERT_TRUE(session_->StartMethodAgain()) << "uim-xim did not start again";
}

// uim quits under the game and starts again: the game reaches it again, as the X server tells of
// its start, without starting again itself; meanwhile the keys type as with no method.
TEST_P(InputMethodOnAnXServer, AnXInputMethodThatStartsAgainIsReachedAgain) {
    if (ran_in_its_own_process_)
        return;
    if (method_ != Method::kUim)
        GTEST_SKIP() << "the X input method's case";
    const int entry = Entry(true, "ab");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(PumpUntil([] { return platform::WindowContextsReachTheirMethods(); }));
    ASSERT_TRUE(session_->KillMethod());
    ASSERT_TRUE(PumpUntil([] { return !platform::WindowContextsReachTheirMethods(); }));
    ASSERT_TRUE(Type("xy"));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == "abxy"; })) << Typed(entry);
    ASSERT_TRUE(session_->StartMethodAgain()) << "uim-xim did not start again";
    ASSERT_TRUE(PumpUntil([] { return platform::WindowContextsReachTheirMethods(); }))
        << "the method that started again is not reached";
    ASSERT_TRUE(session_->SwitchJapanese(true));
    ASSERT_TRUE(Type("ka"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"か"); })) << Composition();
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == "abxy" + Sjis(u8"か"); })) << Typed(entry);
    EXPECT_EQ(layer::GetTextInputState(entry), 0) << "the committing Return is the method's";
    // The focus leaves and comes back: the context made anew takes it as SDL's did.
    ASSERT_TRUE(FocusOn(other_->Id()));
    ASSERT_TRUE(FocusOn(own_));
    ASSERT_TRUE(Type("ki"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"き"); })) << Composition();
}

// uim quits and starts again while the game runs: it is reached again with no change of the
// process's locale, which the game's other threads read meanwhile; the process's locale of
// characters is the one the environment names, which SDL opened the method in.
TEST_P(InputMethodOnAnXServer, AnXInputMethodThatComesBackChangesNoLocale) {
    if (ran_in_its_own_process_)
        return;
    if (method_ != Method::kUim)
        GTEST_SKIP() << "the X input method's case";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(PumpUntil([] { return platform::WindowContextsReachTheirMethods(); }));
    const int changes = test::LocaleChanges();
    ASSERT_TRUE(session_->KillMethod());
    ASSERT_TRUE(PumpUntil([] { return !platform::WindowContextsReachTheirMethods(); }));
    ASSERT_TRUE(session_->StartMethodAgain()) << "uim-xim did not start again";
    ASSERT_TRUE(PumpUntil([] { return platform::WindowContextsReachTheirMethods(); }))
        << "the method that started again is not reached";
    EXPECT_EQ(test::LocaleChanges(), changes);
    EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "ja_JP.UTF-8");
}

// Xlib's own XFilterEvent, asked by the program's in place of the stand-in below.
using FilterEvent = Bool (*)(XEvent*, ::Window);
FilterEvent XlibFilterEvent() {
    static const auto xlib = reinterpret_cast<FilterEvent>(dlsym(RTLD_NEXT, "XFilterEvent"));
    return xlib;
}

// While one lives, the method is told a new spot right as it took a letter, at random: before the
// program took in what the method answers to the letter (the composition's start, its caret), as
// a frame drawn at that moment tells it the cursor. On the program's X thread.
class SpotToldAsLettersGo {
  public:
    explicit SpotToldAsLettersGo(unsigned seed) {
        random_.seed(seed);
        platform::SetStandInInputMethod(Filter);
    }
    ~SpotToldAsLettersGo() { platform::SetStandInInputMethod(nullptr); }
    SpotToldAsLettersGo(const SpotToldAsLettersGo&) = delete;
    SpotToldAsLettersGo& operator=(const SpotToldAsLettersGo&) = delete;

  private:
    static int Filter(void* x_event, unsigned long window, bool to_method) {
        auto* event = static_cast<XEvent*>(x_event);
        const Bool taken = to_method ? XlibFilterEvent()(event, window) : False;
        if (taken == True && event->type == KeyPress && random_() % 2 == 0) {
            spot_x_ = spot_x_ % 400 + 7;
            platform::SetInputMethodSpot(spot_x_, 200);
        }
        return taken;
    }

    static inline std::mt19937 random_;
    static inline int spot_x_ = 0;
};

// The entry's cursor told to the method at random moments as the letters go to it, among them
// right as it took one: every word is composed and committed whole.
TEST_P(InputMethodOnAnXServer, TheCursorToldAsTheMethodTakesALetterStopsNoComposition) {
    if (ran_in_its_own_process_)
        return;
    if (method_ != Method::kUim)
        GTEST_SKIP() << "the X input method's case";
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    const SpotToldAsLettersGo telling(seed);
    const Kana words[] = {{"namae", u8"なまえ"},
                          {"kana", u8"かな"},
                          {"aiueo", u8"あいうえお"},
                          {"sakura", u8"さくら"}};
    ASSERT_NO_FATAL_FAILURE(CommitInTurn(entry, words));
}

// A composition under way as the focus goes to another window and comes back: ibus and uim drop
// it (ibus at once, uim without a word), and neither gives a way to set it again; fcitx5 commits
// it as the focus goes, as it does for every program that leaves it the commit. Nothing is shown
// after the return, and the first Return ends the entry.
TEST_P(InputMethodOnAnXServer, ACompositionUnderWayAsTheFocusGoesAndComesBack) {
    if (ran_in_its_own_process_)
        return;
    if (!Composes())
        GTEST_SKIP() << "no input method composes";
    const int entry = Entry(true, "ab");
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(Type("namae"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"なまえ"); })) << Composition();
    ASSERT_TRUE(FocusOn(other_->Id()));
    const std::string kept = method_ == Method::kFcitx5 ? "ab" + Sjis(u8"なまえ") : "ab";
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == kept; })) << Typed(entry);
    ASSERT_TRUE(FocusOn(own_));
    EXPECT_EQ(Composition(), "");
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return layer::GetTextInputState(entry) == 1; }))
        << "the first Return after the return is not swallowed";
    EXPECT_EQ(Typed(entry), kept);
    EXPECT_EQ(Composition(), "");
}

// The same with the game asking the method for its own window at the spot, as where the method
// draws no composition through the game (it offers no callbacks).
class SpotCompositionOnAnXServer : public InputMethodOnAnXServer {
  protected:
    void SetUp() override {
        platform::PreferSpotCompositionForTests(true);
        InputMethodOnAnXServer::SetUp();
    }
    void TearDown() override {
        InputMethodOnAnXServer::TearDown();
        platform::PreferSpotCompositionForTests(false);
    }

    // Where the method draws in the game's window, which the game leaves black here: the box
    // of the pixels that are not black, in the window's pixels; empty while it draws nothing.
    std::optional<test::PictureArea> MethodsDrawing(const std::string& file) const {
        Display* display = XOpenDisplay(screen_->Display().c_str());
        if (display == nullptr)
            return std::nullopt;
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, own_, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XCloseDisplay(display);
        const std::optional<test::RgbaImage> grab = screen_->Grab(x, y, 640, 480, file);
        if (!grab)
            return std::nullopt;
        test::PictureArea box{grab->width, grab->height, 0, 0};
        for (int row = 0; row < grab->height; ++row) {
            for (int column = 0; column < grab->width; ++column) {
                const std::size_t at = (static_cast<std::size_t>(row) * grab->width + column) * 4;
                if (grab->pixels[at] == 0 && grab->pixels[at + 1] == 0 && grab->pixels[at + 2] == 0)
                    continue;
                box = {std::min(box.left, column), std::min(box.top, row),
                       std::max(box.right, column + 1), std::max(box.bottom, row + 1)};
            }
        }
        if (box.right <= box.left)
            return std::nullopt;
        return box;
    }
};

// The composition is the method's to draw, at the entry's cursor (the baseline of the text's
// line there) in the game's window; the game draws none, and the commit is typed as ever.
TEST_P(SpotCompositionOnAnXServer, TheMethodDrawsTheCompositionAtTheEntrysCursor) {
    if (ran_in_its_own_process_)
        return;
    if (std::getenv("QVARN_IMPORT") == nullptr)
        GTEST_SKIP() << "no screen grabber: QVARN_IMPORT names none";
    const int entry = layer::CreateTextInput(64, 1, 0, 0);
    ASSERT_EQ(layer::ActivateTextInput(entry), 0);
    ASSERT_EQ(layer::DrawTextInput(100, 200, entry), 0);
    Pump();
    const layer::Rect cursor = layer::ime_state.input_rect;
    ASSERT_GT(cursor.bottom, cursor.top) << "the cursor told to the method";
    ASSERT_TRUE(session_->SwitchJapanese(true));
    ASSERT_TRUE(Type("namae"));
    std::optional<test::PictureArea> drawn;
    const std::string grab = tree.path("grab.png").string();
    ASSERT_TRUE(PumpUntil([&] { return (drawn = MethodsDrawing(grab)).has_value(); }))
        << "the method draws no composition";
    EXPECT_NEAR(drawn->left, cursor.left, 2);
    EXPECT_LT(drawn->top, cursor.bottom);
    EXPECT_GE(drawn->bottom, cursor.bottom - 2);
    EXPECT_EQ(Composition(), "") << "the game draws none";
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == Sjis(u8"なまえ"); })) << Typed(entry);
}

// X's own input method (no method's server) on the us(intl) layout, with Compose on the right Alt:
// dead keys and Compose sequences compose in it.
class XsOwnMethodOnAnXServer : public InputMethodOnAnXServer {
  protected:
    // The layout is the X server's: set before SDL reads it, and put back for the cases after.
    void PrepareScreen() override {
        ASSERT_TRUE(SetLayout("-layout us -variant intl -option compose:ralt"))
            << "setxkbmap (x11-xkb-utils) did not set the us(intl) layout";
        layout_set_ = true;
    }
    void TearDown() override {
        InputMethodOnAnXServer::TearDown();
        if (layout_set_)
            SetLayout("-layout us -option");
    }
    static bool SetLayout(const std::string& arguments) {
        const std::string command =
            "setxkbmap -display " + screen_->Display() + " " + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    bool layout_set_ = false;
};

// The key that ends a dead-key or Compose sequence is the method's, as the keys before it: the
// composed character is typed and the game reads no key of the sequence. A key that composes
// nothing is the game's, and types itself.
TEST_P(XsOwnMethodOnAnXServer, TheKeyThatEndsASequenceIsTheMethods) {
    if (ran_in_its_own_process_)
        return;
    // The key of the apostrophe (and of dead_acute on us(intl)) is read as a Japanese layout's
    // colon.
    constexpr int kApostropheKey = 0x92;
    constexpr int kOKey = 0x18;
    constexpr int kRightAltKey = 0xB8;
    constexpr int kEKey = 0x12;
    struct Case {
        const char* name;
        std::vector<KeySym> keys;
        const char8_t* typed;
        std::vector<int> key_codes;
        bool read;
    };
    const Case cases[] = {
        {"dead acute twice", {XK_dead_acute, XK_dead_acute}, u8"´", {kApostropheKey}, false},
        {"Compose o o", {XK_Multi_key, XK_o, XK_o}, u8"°", {kRightAltKey, kOKey}, false},
        {"a plain e", {XK_e}, u8"e", {kEKey}, true},
    };
    const int entry = Entry(false);
    ASSERT_GE(entry, 0);
    std::string expected;
    for (const Case& sequence : cases) {
        SCOPED_TRACE(sequence.name);
        for (const KeySym key : sequence.keys)
            ASSERT_TRUE(Strike(key));
        // Z after it: once it is typed, every key before it has been taken in.
        ASSERT_TRUE(Strike(XK_z));
        expected += Sjis(sequence.typed) + "z";
        std::vector<bool> read(sequence.key_codes.size(), false);
        ASSERT_TRUE(PumpUntil([&] {
            char state[256] = {};
            layer::ReadKeyboardState(state);
            for (std::size_t i = 0; i < read.size(); ++i)
                read[i] = read[i] || state[sequence.key_codes[i]] != 0;
            return Typed(entry) == expected;
        })) << Typed(entry);
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i], sequence.read) << "key code " << sequence.key_codes[i];
    }
    EXPECT_EQ(layer::GetTextInputState(entry), 0);
}

INSTANTIATE_TEST_SUITE_P(Methods, XsOwnMethodOnAnXServer, testing::Values("none"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// Where SDL loads libX11 for itself, its X11 calls reach libX11's own functions, not the
// program's (the program's XOpenDisplay counting no connection makes it seem so): one line says
// at the start that the X input method is SDL's own, and SDL is kept to X's own method. uim is not
// reached: its toggle switches nothing, the keys type as with no method, and its end ends nothing.
class SdlsOwnXlibOnAnXServer : public InputMethodOnAnXServer {
  protected:
    void PrepareScreen() override {
        platform::CountNoXConnectionsForTests(true);
        testing::internal::CaptureStderr();
        capturing_ = true;
    }
    void TearDown() override {
        Said();
        InputMethodOnAnXServer::TearDown();
        platform::CountNoXConnectionsForTests(false);
    }
    // What the start wrote on stderr.
    std::string Said() {
        if (!capturing_)
            return "";
        capturing_ = false;
        return testing::internal::GetCapturedStderr();
    }

    bool capturing_ = false;
    // The line is said once a run, at the first start.
    static inline bool line_said_ = false;
};

TEST_P(SdlsOwnXlibOnAnXServer, OneLineSaysSoAndNoMethodsServerIsReached) {
    if (ran_in_its_own_process_)
        return;
    const std::string said = Said();
    constexpr const char* kLine = "the X input method is SDL's own";
    const std::size_t first = said.find(kLine);
    EXPECT_EQ(said.find(kLine, first == std::string::npos ? 0 : first + 1), std::string::npos)
        << said;
    line_said_ = line_said_ || first != std::string::npos;
    EXPECT_TRUE(line_said_) << said;
    const int entry = layer::CreateTextInput(64, 1, 0, 0);
    ASSERT_EQ(layer::ActivateTextInput(entry), 0);
    Pump();
    ASSERT_TRUE(session_->SwitchJapanese(true));
    ASSERT_TRUE(Type("ka"));
    // The toggle's Space types itself.
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == " ka"; })) << Typed(entry);
    EXPECT_EQ(Composition(), "");
    ASSERT_TRUE(session_->KillMethod());
    ASSERT_TRUE(Type("b"));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == " kab"; })) << Typed(entry);
    ASSERT_TRUE(session_->StartMethodAgain()) << "uim-xim did not start again";
}

INSTANTIATE_TEST_SUITE_P(Methods, SdlsOwnXlibOnAnXServer, testing::Values("uim"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Methods, SpotCompositionOnAnXServer, testing::Values("uim"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// fcitx5 on a session bus only X's autolaunch knows of is reached all the same.
class InputMethodOnAnAutolaunchedBus : public InputMethodOnAnXServer {};

TEST_P(InputMethodOnAnAutolaunchedBus, AWordIsComposedAndCommitted) {
    if (ran_in_its_own_process_)
        return;
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_TRUE(Type("namae"));
    ASSERT_TRUE(PumpUntil([] { return Composition() == Sjis(u8"なまえ"); })) << Composition();
    ASSERT_TRUE(Strike(XK_Return));
    ASSERT_TRUE(PumpUntil([&] { return Typed(entry) == Sjis(u8"なまえ"); })) << Typed(entry);
}

INSTANTIATE_TEST_SUITE_P(Methods, InputMethodOnAnAutolaunchedBus,
                         testing::Values("fcitx5-autolaunched"),
                         [](const testing::TestParamInfo<const char*>&) {
                             return std::string("fcitx5_autolaunched");
                         });

// ibus with its panel on the display, as a desktop runs it: the game shows the composition, the
// candidates and the text the method shows beside them (its place in the list) itself, so the
// panel shows no window of its own, from the list's coming through the selection's moves.
class IbusPanelOnAnXServer : public InputMethodOnAnXServer {};

TEST_P(IbusPanelOnAnXServer, ThePanelShowsNoWindowBesideTheGamesList) {
    if (ran_in_its_own_process_)
        return;
    const int entry = Entry(true);
    ASSERT_GE(entry, 0);
    ASSERT_NO_FATAL_FAILURE(ConvertTheName());
    std::vector<unsigned long> others;
    // Pumps until the game's list shows a selection that `wanted` takes, noting every window
    // shown meanwhile beside the game's and the test's own; the selection, -1 where none came.
    const auto list_shows = [&](auto wanted) {
        int selection = -1;
        PumpUntil([&] {
            for (const unsigned long window : test::TopLevelWindowsShown(screen_->Display())) {
                if (window != own_ && window != other_->Id() &&
                    std::find(others.begin(), others.end(), window) == others.end())
                    others.push_back(window);
            }
            const std::optional<layer::ImeCandidateList>& list = layer::ime_state.candidate_list;
            selection = list && wanted(list->selection) ? list->selection : -1;
            return selection >= 0;
        });
        return selection;
    };
    ASSERT_TRUE(Strike(XK_space));
    const int first = list_shows([](int selection) { return selection >= 0; });
    ASSERT_GE(first, 0) << "no candidate list";
    for (const int moves : {1, 2}) {
        ASSERT_TRUE(Strike(XK_space));
        ASSERT_GE(list_shows([&](int selection) { return selection == first + moves; }), 0);
    }
    EXPECT_TRUE(others.empty()) << others.size() << " windows beside the game's";
    // Esc takes the conversion back: the method learns no other candidate for the name.
    ASSERT_TRUE(Strike(XK_Escape));
    ASSERT_TRUE(PumpUntil([] { return !layer::ime_state.candidate_list; }));
}

INSTANTIATE_TEST_SUITE_P(Methods, IbusPanelOnAnXServer, testing::Values("ibus-panel"),
                         [](const testing::TestParamInfo<const char*>&) {
                             return std::string("ibus_panel");
                         });

INSTANTIATE_TEST_SUITE_P(Methods, InputMethodOnAnXServer,
                         testing::Values("ibus", "fcitx5", "uim", "none"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
#endif
