// The method reached over D-Bus, served by a stand-in of ibus's daemon: what it takes, gives back,
// commits and composes reaches SDL's queue in the order of the keys, however late it answers;
// one that stays silent past its patience, or quits, leaves the keys acting as with no method,
// once each, and is reached again when it comes back.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include "platform/dbus_methods/bus_method.h"
#include "platform/method_events/candidate_events.h"

#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/platform/dbus_methods/method_environment_with.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/environment_settings.h"
#include "tests/support/fake_ibus.h"
#include "tests/support/temp_tree.h"

namespace platform {
namespace {

using test::FakeIbus;

// Patient enough for a machine at load 60; the method's own patience is 4 s.
constexpr auto kPatience = std::chrono::seconds(60);
// Long enough for what is not to happen to show where it would (a connection is made in
// milliseconds); at any load, its not showing is no failure.
constexpr auto kQuiet = std::chrono::seconds(2);

class BusMethodTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        // As while a text is typed: the method's text comes only then.
        SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
        SDL_EventState(SDL_TEXTEDITING, SDL_ENABLE);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        UnsetMethodVariables(environment_);
        environment_.Set("SDL_IM_MODULE", "ibus");
        environment_.Set("IBUS_ADDRESS_FILE", tree_.path("ibus-address").string());
        environment_.Set("DISPLAY", ":99");
    }

    void TearDown() override {
        EndBusMethod();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // The daemon's address file names `method`, as a daemon that runs writes it.
    void Publish(const FakeIbus& method) { tree_.write("ibus-address", method.AddressFile()); }

    // `method`, answering by `answerer`, published; the program started on it and focused.
    void StartOn(FakeIbus& method, FakeIbus::Answerer answerer) {
        method.SetAnswerer(std::move(answerer));
        Publish(method);
        StartBusMethod();
        SetBusMethodFocus(true);
    }

    static SDL_KeyboardEvent Key(SDL_Scancode scancode, bool down) {
        SDL_KeyboardEvent key{};
        key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        key.state = down ? SDL_PRESSED : SDL_RELEASED;
        key.keysym.scancode = scancode;
        return key;
    }

    // A key struck as SDL hands it on: its key-down with its text, then its key-up. False where
    // it is not kept for the method (it acts at once, as with no method).
    static bool Strike(SDL_Scancode scancode, std::uint32_t keysym, const char* text) {
        const std::optional<std::uint64_t> down =
            KeepKeyForBusMethod(Key(scancode, true), MethodKey{keysym, 38, 0, true, 0}, true);
        if (!down) {
            return false;
        }
        if (*text != '\0') {
            SDL_TextInputEvent typed{};
            typed.type = SDL_TEXTINPUT;
            std::snprintf(typed.text, sizeof typed.text, "%s", text);
            EXPECT_TRUE(KeepTextForBusMethod(*down, typed));
        }
        return KeepKeyForBusMethod(Key(scancode, false), MethodKey{keysym, 38, 0, false, 0}, true)
            .has_value();
    }

    // The method is reached and its context focused: a key goes to it.
    static bool ReachedWith(SDL_Scancode scancode, std::uint32_t keysym, const char* text) {
        return test::WaitUntil([&] { return Strike(scancode, keysym, text); }, kPatience);
    }

    // What reached SDL's queue, as "+A" (a key-down), "-A" (a key-up), "'text'" (typed),
    // "[text]" (a composition) and "{a b|0|7/208}" (a candidate list: its texts, the one selected
    // and where told, the selection's place in the method's whole list; "{}": the list closed).
    std::string Sent() {
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            sent_ += sent_.empty() ? "" : " ";
            switch (event.type) {
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    sent_ += event.key.state == SDL_PRESSED ? "+" : "-";
                    sent_ += SDL_GetScancodeName(event.key.keysym.scancode);
                    break;
                case SDL_TEXTINPUT:
                    sent_ += std::string("'") + event.text.text + "'";
                    break;
                case SDL_TEXTEDITING_EXT:
                    sent_ += std::string("[") + event.editExt.text + "]";
                    SDL_free(event.editExt.text);
                    break;
                default:
                    if (std::optional<MethodCandidates> candidates;
                        TakeCandidatesOfEvent(event, &candidates)) {
                        sent_ += "{" + Listed(candidates) + "}";
                        break;
                    }
                    sent_ += "?";
                    break;
            }
        }
        return sent_;
    }

    static std::string Listed(const std::optional<MethodCandidates>& candidates) {
        if (!candidates) {
            return "";
        }
        std::string listed;
        for (const std::string& text : candidates->texts) {
            listed += (listed.empty() ? "" : " ") + text;
        }
        listed += "|" + std::to_string(candidates->selected);
        if (candidates->list_count > 0) {
            listed += "|" + std::to_string(candidates->list_selection + 1) + "/" +
                      std::to_string(candidates->list_count);
        }
        return listed;
    }

    bool SentBecomes(const std::string& expected) {
        return test::WaitUntil([&] { return Sent() == expected; }, kPatience);
    }

    test::TempTree tree_;
    test::EnvironmentSettings environment_;
    std::string sent_;
};

FakeIbus::Signal Shown(FakeIbus::Signal::Kind kind, const char* text) {
    FakeIbus::Signal signal;
    signal.kind = kind;
    signal.text = text;
    signal.cursor = 1;
    return signal;
}

FakeIbus::Answer Composing(bool press, const std::vector<FakeIbus::Signal>& signals) {
    FakeIbus::Answer answer;
    if (press) {
        answer.taken = true;
        answer.before = signals;
    }
    return answer;
}

// "ka" composed, then Return commits it; "x" is no key of the method's. The method's commit comes
// where its Return was, and the keys it gave back in their places, once each.
FakeIbus::Answer Kana(std::uint32_t keysym, bool press) {
    using Kind = FakeIbus::Signal::Kind;
    switch (keysym) {
        case XK_k:
            return Composing(press, {Shown(Kind::kPreedit, "k")});
        case XK_a:
            return Composing(press, {Shown(Kind::kPreedit, "か")});
        case XK_Return:
            return Composing(press, {Shown(Kind::kCommit, "か"), Shown(Kind::kPreedit, "")});
        default:
            return {};
    }
}

TEST_F(BusMethodTest, KeysTakenAndGivenBackReachTheQueueInOrderWithTheMethodsText) {
    FakeIbus method(tree_.root().string());
    StartOn(method, Kana);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_K, XK_k, "k"));
    ASSERT_TRUE(Strike(SDL_SCANCODE_A, XK_a, "a"));
    ASSERT_TRUE(Strike(SDL_SCANCODE_RETURN, XK_Return, ""));
    ASSERT_TRUE(Strike(SDL_SCANCODE_X, XK_x, "x"));
    EXPECT_TRUE(SentBecomes("[k] -K [か] -A 'か' -Return +X 'x' -X")) << Sent();
    EXPECT_FALSE(KeysWithBusMethod().any());
    EXPECT_EQ(method.KeysGiven(), 8);
}

// A method that answers late (stopped meanwhile): the keys wait for it, and those struck after
// them too; nothing is lost, doubled or read as the game's.
TEST_F(BusMethodTest, KeysWaitForAMethodThatAnswersLate) {
    FakeIbus method(tree_.root().string());
    StartOn(method, Kana);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_K, XK_k, "k"));
    ASSERT_TRUE(Strike(SDL_SCANCODE_A, XK_a, "a"));
    ASSERT_TRUE(SentBecomes("[k] -K [か] -A"));
    method.Pause(true);
    ASSERT_TRUE(Strike(SDL_SCANCODE_RETURN, XK_Return, ""));
    ASSERT_TRUE(Strike(SDL_SCANCODE_X, XK_x, "x"));
    EXPECT_TRUE(KeysWithBusMethod().test(SDL_SCANCODE_RETURN));
    EXPECT_TRUE(KeysWithBusMethod().test(SDL_SCANCODE_X)) << "waits behind the Return";
    EXPECT_EQ(Sent(), "[k] -K [か] -A");
    method.Pause(false);
    EXPECT_TRUE(SentBecomes("[k] -K [か] -A 'か' -Return +X 'x' -X")) << Sent();
}

// A method silent past its patience is taken as gone: the keys that waited act as with no method,
// once each and in order, and the method is reached anew once it answers again, its late answers
// on the connection given up lost.
TEST_F(BusMethodTest, AMethodSilentPastItsPatienceGivesTheKeysBackOnce) {
    FakeIbus method(tree_.root().string());
    StartOn(method, Kana);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_X, XK_x, "x"));
    ASSERT_TRUE(SentBecomes("+X 'x' -X"));
    method.Pause(true);
    ASSERT_TRUE(Strike(SDL_SCANCODE_K, XK_k, "k"));
    ASSERT_TRUE(Strike(SDL_SCANCODE_A, XK_a, "a"));
    EXPECT_TRUE(SentBecomes("+X 'x' -X +K 'k' -K +A 'a' -A")) << Sent();
    EXPECT_FALSE(KeysWithBusMethod().any());
    method.Pause(false);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_K, XK_k, "k"));
    ASSERT_TRUE(Strike(SDL_SCANCODE_A, XK_a, "a"));
    EXPECT_TRUE(SentBecomes("+X 'x' -X +K 'k' -K +A 'a' -A [k] -K [か] -A")) << Sent();
}

// A method silent past its patience is asked for no context anew until it has answered the keys
// it was given: a method that shares one composition among its contexts would hand the new
// context what it makes of them. Once it answered, it is reached again.
TEST_F(BusMethodTest, AMethodSilentPastItsPatienceIsAskedNothingAnewUntilItAnswers) {
    FakeIbus method(tree_.root().string());
    StartOn(method, Kana);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_X, XK_x, "x"));
    method.Pause(true);
    ASSERT_TRUE(Strike(SDL_SCANCODE_K, XK_k, "k"));
    ASSERT_TRUE(SentBecomes("+X 'x' -X +K 'k' -K")) << Sent();
    EXPECT_FALSE(test::WaitUntil([&] { return method.ConnectionWaits(); }, kQuiet))
        << "a context asked for anew while the method had not answered";
    method.Pause(false);
    ASSERT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
    EXPECT_EQ(method.Connections(), 2);
}

// A context given up when its method went silent is gone for good: what the method sends after it
// came back, before the program gave the new context a key (a commit of the composition left
// over, which a method that shares one composition among its contexts sends to the context
// focused next), never reaches the game.
TEST_F(BusMethodTest, WhatAContextGivenUpLeftOverNeverReachesTheGame) {
    FakeIbus method(tree_.root().string());
    StartOn(method, Kana);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_X, XK_x, "x"));
    method.Pause(true);
    ASSERT_TRUE(Strike(SDL_SCANCODE_K, XK_k, "k"));
    ASSERT_TRUE(SentBecomes("+X 'x' -X +K 'k' -K"))
        << "given back once the method is silent: " << Sent();
    method.Pause(false);
    ASSERT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
    FakeIbus::Signal left_over;
    left_over.kind = FakeIbus::Signal::Kind::kCommit;
    left_over.text = "なまえ";
    method.Send(left_over);
    ASSERT_TRUE(Strike(SDL_SCANCODE_X, XK_x, "x"));
    EXPECT_TRUE(SentBecomes("+X 'x' -X +K 'k' -K +X 'x' -X")) << Sent();
}

// A method that quits leaves the keys acting at once, as with no method; started again (a new
// daemon, its address file written anew), it is reached without the game starting again.
TEST_F(BusMethodTest, AMethodThatQuitsAndStartsAgainIsReachedAgain) {
    std::optional<FakeIbus> method(tree_.root().string());
    method->SetAnswerer(Kana);
    Publish(*method);
    StartBusMethod();
    SetBusMethodFocus(true);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_K, XK_k, "k"));
    ASSERT_TRUE(SentBecomes("[k] -K"));
    method->Close();
    ASSERT_TRUE(SentBecomes("[k] -K []")) << "the composition goes with the method";
    EXPECT_FALSE(Strike(SDL_SCANCODE_X, XK_x, "x")) << "keys act at once while the method is away";
    method.reset();
    std::filesystem::create_directories(tree_.path("again"));
    FakeIbus again(tree_.path("again").string());
    again.SetAnswerer(Kana);
    Publish(again);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_K, XK_k, "k"));
    EXPECT_TRUE(SentBecomes("[k] -K [] [k] -K")) << Sent();
    EXPECT_TRUE(again.Focused());
}

// The context asks to show the composition, the candidates and the auxiliary text beside them
// itself, so that ibus's panel shows none of them in a window of its own.
TEST_F(BusMethodTest, TheContextShowsTheAuxiliaryTextWithTheCandidatesThroughTheProgram) {
    FakeIbus method(tree_.root().string());
    StartOn(method, Kana);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_X, XK_x, "x"));
    // The method answers the key after what the program asked before it.
    ASSERT_TRUE(SentBecomes("+X 'x' -X"));
    constexpr std::uint32_t kPreedit = 1u << 0;
    constexpr std::uint32_t kAuxiliaryText = 1u << 1;
    constexpr std::uint32_t kLookupTable = 1u << 2;
    constexpr std::uint32_t kFocus = 1u << 3;
    EXPECT_EQ(method.Capabilities(), kPreedit | kAuxiliaryText | kLookupTable | kFocus);
}

FakeIbus::Signal Auxiliary(FakeIbus::Signal::Kind kind, const char* text = "") {
    FakeIbus::Signal signal;
    signal.kind = kind;
    signal.text = text;
    return signal;
}

FakeIbus::Signal Table(std::vector<std::string> candidates, std::uint32_t cursor,
                       std::uint32_t page_size) {
    FakeIbus::Signal signal;
    signal.kind = FakeIbus::Signal::Kind::kLookupTable;
    signal.candidates = std::move(candidates);
    signal.cursor = cursor;
    signal.page_size = page_size;
    return signal;
}

// The auxiliary text is taken and nothing of it is typed or composed. Where the lookup table
// holds a page at most, the place it tells is the page's in the method's whole list, told with
// the list as it changes; a table of more than a page is the whole list, which counts itself.
TEST_F(BusMethodTest, TheAuxiliaryTextOnlyPlacesAPageOfCandidatesInTheMethodsList) {
    using Kind = FakeIbus::Signal::Kind;
    const std::vector<std::string> page = {"a", "b", "c"};
    const std::vector<std::string> whole = {"a", "b", "c", "d", "e", "f",
                                            "g", "h", "i", "j", "k", "l"};
    struct Case {
        const char* name;
        std::vector<FakeIbus::Signal> signals;
        const char* sent;
    };
    const Case cases[] = {
        {"a page at the place told",
         {Auxiliary(Kind::kAuxiliaryText, "( 7 / 208 )"), Table(page, 0, 3)},
         "{a b c|0|7/208}"},
        {"the place told after the page",
         {Table(page, 1, 3), Auxiliary(Kind::kAuxiliaryText, "(8/208)")},
         "{a b c|1|7/208} {a b c|1|8/208}"},
        {"the text hidden", {Auxiliary(Kind::kHideAuxiliaryText)}, "{a b c|1}"},
        {"the text shown again", {Auxiliary(Kind::kShowAuxiliaryText)}, "{a b c|1|8/208}"},
        {"a place the page does not lie at",
         {Auxiliary(Kind::kAuxiliaryText, "( 1 / 208 )")},
         "{a b c|1}"},
        {"the whole list",
         {Table(whole, 6, 9), Auxiliary(Kind::kAuxiliaryText, "( 7 / 12 )")},
         "{a b c d e f g h i j k l|6}"},
        {"no list shown",
         {Table({}, 0, 9), Auxiliary(Kind::kAuxiliaryText, "( 1 / 3 )"),
          Auxiliary(Kind::kHideAuxiliaryText)},
         "{}"},
    };
    FakeIbus method(tree_.root().string());
    StartOn(method, Kana);
    ASSERT_TRUE(ReachedWith(SDL_SCANCODE_X, XK_x, "x"));
    ASSERT_TRUE(SentBecomes("+X 'x' -X"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent_.clear();
        method.SetAnswerer([&](std::uint32_t, bool press) { return Composing(press, c.signals); });
        ASSERT_TRUE(Strike(SDL_SCANCODE_SPACE, XK_space, " "));
        EXPECT_TRUE(SentBecomes(std::string(c.sent) + " -Space")) << Sent();
    }
}

}  // namespace
}  // namespace platform
