// The keys of the window's events kept for a method reached over D-Bus, through the program's own
// event filter, with the method's thread sending what it answered meanwhile: SDL makes a key's text
// right after its key-down, and whatever the method's thread puts in the queue between the two,
// the text goes with its key. The window system's events are those of an X server of the test's
// own, handed to SDL's queue as SDL hands them over; a stand-in of ibus answers.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbus_methods/bus_method.h"
#include "platform/system/session_bus.h"
#include "platform/window/input_events.h"
#include "tests/platform/dbus_methods/method_environment_with.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/environment_settings.h"
#include "tests/support/fake_ibus.h"
#include "tests/support/temp_tree.h"
#include "tests/support/virtual_screen.h"
#include "tests/support/x_event_hand_over.h"

namespace {

using test::FakeIbus;

constexpr auto kPatience = std::chrono::seconds(60);

class BusMethodKeysOnAnXServer : public testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("QVARN_XVFB") == nullptr)
            GTEST_SKIP() << "no X server: QVARN_XVFB names none";
        screen_.emplace();
        ASSERT_FALSE(screen_->Display().empty()) << "Xvfb did not start";
        display_ = XOpenDisplay(screen_->Display().c_str());
        ASSERT_NE(display_, nullptr);
        platform::UnsetMethodVariables(environment_);
        environment_.Set("SDL_IM_MODULE", "ibus");
        environment_.Set("IBUS_ADDRESS_FILE", tree_.path("ibus-address").string());
        environment_.Set("DISPLAY", screen_->Display());
        // As the program starts SDL: its own D-Bus would launch a session bus through the X
        // server, where none is named.
        platform::KeepSdlOffTheSessionBus();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_EventState(SDL_TEXTINPUT, SDL_ENABLE);
        SDL_EventState(SDL_TEXTEDITING, SDL_ENABLE);
        platform::StartInputEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void TearDown() override {
        platform::EndBusMethod();
        platform::EndInputEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }

    // The daemon's address file names `method`, as a daemon that runs writes it.
    void Publish(const FakeIbus& method) { tree_.write("ibus-address", method.AddressFile()); }

    // The X event of a key, then SDL's key event of it, as SDL takes the event in.
    void Key(KeySym keysym, SDL_Scancode scancode, bool down) {
        test::HandOverKey(XKeysymToKeycode(display_, keysym), down, ++time_, display_);
        SDL_Event event{};
        event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }

    static void Text(const char* text) {
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
        SDL_PushEvent(&event);
    }

    // What waits in SDL's queue, as "+X", "-X", "'x'" and "[x]" (a composition); left there.
    static std::string Waiting() {
        SDL_Event events[64];
        const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::string shown;
        for (int i = 0; i < count; ++i) {
            const SDL_Event& event = events[i];
            if (event.type == SDL_SYSWMEVENT)
                continue;
            shown += shown.empty() ? "" : " ";
            if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
                shown += std::string(event.key.state == SDL_PRESSED ? "+" : "-") +
                         SDL_GetScancodeName(event.key.keysym.scancode);
            else if (event.type == SDL_TEXTINPUT)
                shown += std::string("'") + event.text.text + "'";
            else if (event.type == SDL_TEXTEDITING_EXT)
                shown += std::string("[") + event.editExt.text + "]";
            else
                shown += "?";
        }
        return shown;
    }

    static bool WaitingBecomes(const std::string& expected) {
        return test::WaitUntil([&] { return Waiting() == expected; }, kPatience);
    }

    std::optional<test::VirtualScreen> screen_;
    Display* display_ = nullptr;
    test::TempTree tree_;
    test::EnvironmentSettings environment_;
    unsigned long time_ = 0;
};

// The method takes "k" (composing it) and gives "x" back. The key-down of "k" waits behind that of
// "x"; the method's thread sends "x" on after it, in the middle of the key event SDL is making of
// "k": the text of "k" still goes with "k", and is dropped with it.
TEST_F(BusMethodKeysOnAnXServer, ATextGoesWithItsKeyWhateverTheMethodSendsMeanwhile) {
    FakeIbus method(tree_.root().string());
    method.SetAnswerer([](std::uint32_t keysym, bool press) {
        FakeIbus::Answer answer;
        if (keysym == XK_k && press) {
            FakeIbus::Signal composing;
            composing.kind = FakeIbus::Signal::Kind::kPreedit;
            composing.text = "k";
            composing.cursor = 1;
            answer.taken = true;
            answer.before.push_back(composing);
        }
        return answer;
    });
    Publish(method);
    platform::StartBusMethod();
    platform::SetBusMethodFocus(true);
    ASSERT_TRUE(test::WaitUntil(platform::IsBusMethodReached, kPatience));

    method.Pause(true);
    Key(XK_x, SDL_SCANCODE_X, true);
    Text("x");
    Key(XK_x, SDL_SCANCODE_X, false);
    Key(XK_k, SDL_SCANCODE_K, true);
    EXPECT_EQ(Waiting(), "") << "the keys wait for the method";
    method.Pause(false);
    ASSERT_TRUE(WaitingBecomes("+X 'x' -X [k]")) << Waiting();
    Text("k");
    Key(XK_k, SDL_SCANCODE_K, false);
    EXPECT_TRUE(WaitingBecomes("+X 'x' -X [k] -K")) << Waiting();
}

// A key the method took (a committing Return) is the method's until its key-up, whichever way that
// key-up comes: to the method, or past it because the text input ended, the focus went or the
// method quit between the key-down and the key-up. Struck again outside any entry, it reads down.
enum class Between { kNothing, kTextInputEnds, kFocusLost, kMethodQuits };

struct TakenKeyCase {
    const char* name;
    Between between;
};

void PrintTo(const TakenKeyCase& taken, std::ostream* out) {
    *out << taken.name;
}

class TakenKeyUp : public BusMethodKeysOnAnXServer,
                   public testing::WithParamInterface<TakenKeyCase> {
  protected:
    static int Queued(Uint32 type) { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type); }
};

TEST_P(TakenKeyUp, LeavesTheKeyTheGamesOnceLetGo) {
    constexpr int kReturnCode = 0x1C;
    FakeIbus method(tree_.root().string());
    method.SetAnswerer(FakeIbus::TakingReturnCommitting("namae"));
    Publish(method);
    platform::StartBusMethod();
    platform::SetBusMethodFocus(true);
    ASSERT_TRUE(test::WaitUntil(platform::IsBusMethodReached, kPatience));

    Key(XK_Return, SDL_SCANCODE_RETURN, true);
    // "x" is given back after the Return: once its key-down is queued, the Return was answered.
    Key(XK_x, SDL_SCANCODE_X, true);
    Key(XK_x, SDL_SCANCODE_X, false);
    ASSERT_TRUE(WaitingBecomes("'namae' +X -X")) << Waiting();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_TRUE(platform::KeysWithBusMethod().test(SDL_SCANCODE_RETURN));

    switch (GetParam().between) {
        case Between::kNothing:
            break;
        case Between::kTextInputEnds:
            SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
            break;
        case Between::kFocusLost:
            platform::SetBusMethodFocus(false);
            break;
        case Between::kMethodQuits:
            method.Close();
            ASSERT_TRUE(test::WaitUntil([] { return !platform::IsBusMethodReached(); }, kPatience));
            break;
    }
    Key(XK_Return, SDL_SCANCODE_RETURN, false);
    ASSERT_TRUE(test::WaitUntil([] { return Queued(SDL_KEYUP) == 1; }, kPatience));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(platform::KeysWithBusMethod().test(SDL_SCANCODE_RETURN));

    platform::ForgetReadKeyStrikes();
    SDL_EventState(SDL_TEXTINPUT, SDL_DISABLE);
    Key(XK_Return, SDL_SCANCODE_RETURN, true);
    ASSERT_TRUE(test::WaitUntil([] { return Queued(SDL_KEYDOWN) == 1; }, kPatience));
    EXPECT_EQ(platform::ReadKeyboard()[kReturnCode], 0x80)
        << "Return is held down outside the entry, yet the game reads it up";
    Key(XK_Return, SDL_SCANCODE_RETURN, false);
}

INSTANTIATE_TEST_SUITE_P(Ways, TakenKeyUp,
                         testing::Values(TakenKeyCase{"ToTheMethod", Between::kNothing},
                                         TakenKeyCase{"TextInputEnded", Between::kTextInputEnds},
                                         TakenKeyCase{"FocusLost", Between::kFocusLost},
                                         TakenKeyCase{"MethodQuit", Between::kMethodQuits}),
                         [](const testing::TestParamInfo<TakenKeyCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
