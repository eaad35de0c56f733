// Keys held into the window's focus and keys pressed after it, on an X server of the test's own
// (QVARN_XVFB names one), its keys pressed through its test extension and repeating quickly: the
// window system's own events, as SDL takes them in, in random orders of the focus coming back,
// the keys going down and the program taking the events in; and the text of a letter held into
// the focus. Built where libXtst is there.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#ifdef QVARN_X_INPUT
#include <SDL.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "platform/dbus_methods/bus_method.h"
#include "platform/window/input_events.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "platform/window/window.h"
#include "platform/x/game_window/x_window.h"
#include "tests/platform/dbus_methods/method_environment_with.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/environment_settings.h"
#include "tests/support/fake_ibus.h"
#include "tests/support/temp_tree.h"
#include "tests/support/virtual_screen.h"
#include "tests/support/x_input.h"
#include "tests/support/x_input_method.h"
#include "tests/support/x_windows.h"

namespace {

struct Key {
    const char* name;
    KeySym symbol;
    SDL_Scancode scancode;
    std::uint8_t code;
};

// Down repeats while held; Shift does not, and SDL finds it down as it takes the focus in.
constexpr Key kDown{"Down", XK_Down, SDL_SCANCODE_DOWN, 0xD0};
constexpr Key kShift{"Shift", XK_Shift_L, SDL_SCANCODE_LSHIFT, 0x2A};
constexpr Key kZ{"Z", XK_z, SDL_SCANCODE_Z, 0x2C};
constexpr Key kCtrl{"Ctrl", XK_Control_L, SDL_SCANCODE_LCTRL, 0x1D};

class FocusHoldOnAnXServer : public testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("QVARN_XVFB") == nullptr)
            GTEST_SKIP() << "no X server: QVARN_XVFB names none";
        ASSERT_FALSE(screen_.Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", screen_.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        window_ = platform::OpenWindow({});
        ASSERT_NE(window_, nullptr);
        own_ = platform::XWindowOf(platform::CurrentSdlWindow(), &display_);
        ASSERT_NE(own_, 0u);
        // Held keys repeat after 20 ms, every 10 ms.
        ASSERT_TRUE(XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, 20, 10));
        XSync(display_, False);
        platform::StartInputEvents();
        other_.emplace(screen_.Display(), test::WindowPlace{600, 400, 200, 100});
        ASSERT_NE(other_->Id(), 0u);
        ASSERT_TRUE(FocusOn(own_));
    }
    void TearDown() override {
        if (window_ == nullptr)
            return;
        platform::EndInputEvents();
        platform::CloseWindow(window_);
    }

    // The input focus given to a window, and the program's window taking the change in.
    bool FocusOn(unsigned long window) {
        if (!test::FocusWindow(screen_.Display(), window))
            return false;
        const bool active = window == own_;
        return test::WaitUntil([&] { return TakeIn() == active; });
    }

    // The program takes the window system's events in; true when its window has the focus. The
    // characters typed are kept.
    bool TakeIn() {
        platform::ReceiveSystemEvents();
        platform::Message message;
        while (platform::TakeWindowMessage(&message)) {
            if (message.kind == platform::MessageKind::kActivate)
                active_ = message.active != 0;
            if (message.kind == platform::MessageKind::kChar)
                typed_ += static_cast<char>(message.character);
        }
        return active_;
    }

    static bool Press(const Key& key, test::KeyStroke stroke) {
        return test::StrikeKey(std::getenv("DISPLAY"), key.symbol, stroke);
    }

    // The presses of a key the X server sent that the program has taken in.
    int PressesTakenIn(const Key& key) const {
        return test::XKeyPressesTakenIn(XKeysymToKeycode(display_, key.symbol));
    }

    // Letters typed as the keyboard types them, each pressed and let go; false when the server
    // cannot be reached.
    static bool Type(const std::string& letters) {
        for (const char letter : letters) {
            if (!Press(Letter(letter), test::KeyStroke::kPressAndRelease))
                return false;
        }
        return true;
    }
    static Key Letter(char letter) {
        return {"letter", static_cast<KeySym>(XK_a + (letter - 'a')),
                static_cast<SDL_Scancode>(SDL_SCANCODE_A + (letter - 'a')), 0};
    }

    // A read of a frame of its own: whether each key reads down.
    static std::array<std::uint8_t, 256> Read() {
        platform::ForgetReadKeyStrikes();
        return platform::ReadKeyboard();
    }

    // The presses of a key that wait in the program's queue of the window system's events, not
    // yet taken in: they are counted where they wait.
    int QueuedPresses(const Key& key) {
        struct Count {
            unsigned key;
            int presses;
        } count{XKeysymToKeycode(display_, key.symbol), 0};
        XEvent event;
        XCheckIfEvent(
            display_, &event,
            [](Display*, XEvent* queued, XPointer argument) {
                Count* counted = reinterpret_cast<Count*>(argument);
                if (queued->type == KeyPress && queued->xkey.keycode == counted->key)
                    ++counted->presses;
                return False;
            },
            reinterpret_cast<XPointer>(&count));
        return count.presses;
    }

    const test::VirtualScreen screen_;
    platform::Window* window_ = nullptr;
    Display* display_ = nullptr;
    unsigned long own_ = 0;
    std::optional<test::ShownXWindow> other_;
    bool active_ = true;
    std::string typed_;
};

// Shift and Down held while another window has the focus, Down repeating, and the focus given
// back; Z pressed, and Ctrl struck or held, as Down repeats into the focus, before the program
// takes the focus-in in or after. Down and Shift stay out until let go, and Down is a press once
// pressed anew; Z and Ctrl are presses.
TEST_F(FocusHoldOnAnXServer, KeysHeldIntoTheFocusStayOutAndKeysPressedAfterItArePresses) {
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (int run = 0; run < 8; ++run) {
        const bool before_taken_in = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const bool ctrl_struck = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed) +
                     (before_taken_in ? ", pressed before the focus-in is taken in" : "") +
                     (ctrl_struck ? ", Ctrl struck" : ", Ctrl held"));
        ASSERT_TRUE(FocusOn(other_->Id()));
        // The key pressed last repeats.
        ASSERT_TRUE(Press(kShift, test::KeyStroke::kPress));
        ASSERT_TRUE(Press(kDown, test::KeyStroke::kPress));
        ASSERT_TRUE(test::FocusWindow(screen_.Display(), own_));
        if (before_taken_in) {
            ASSERT_TRUE(test::WaitUntil([&] { return QueuedPresses(kDown) >= 3; }));
        } else {
            const int downs = PressesTakenIn(kDown);
            ASSERT_TRUE(
                test::WaitUntil([&] { return TakeIn() && PressesTakenIn(kDown) >= downs + 3; }));
        }
        const int z_presses = PressesTakenIn(kZ);
        const int ctrl_presses = PressesTakenIn(kCtrl);
        ASSERT_TRUE(Press(kZ, test::KeyStroke::kPress));
        ASSERT_TRUE(Press(
            kCtrl, ctrl_struck ? test::KeyStroke::kPressAndRelease : test::KeyStroke::kPress));
        ASSERT_TRUE(test::WaitUntil([&] {
            return TakeIn() && PressesTakenIn(kZ) > z_presses &&
                   PressesTakenIn(kCtrl) > ctrl_presses;
        }));
        std::array<std::uint8_t, 256> read = Read();
        EXPECT_EQ(read[kDown.code], 0) << "Down held into the focus";
        EXPECT_EQ(read[kShift.code], 0) << "Shift held into the focus";
        EXPECT_NE(read[kZ.code], 0) << "Z pressed after the focus-in";
        EXPECT_NE(read[kCtrl.code], 0) << "Ctrl pressed after the focus-in";
        ASSERT_TRUE(Press(kDown, test::KeyStroke::kRelease));
        ASSERT_TRUE(Press(kDown, test::KeyStroke::kPress));
        const int again = PressesTakenIn(kDown);
        ASSERT_TRUE(test::WaitUntil([&] { return TakeIn() && PressesTakenIn(kDown) > again; }));
        read = Read();
        EXPECT_NE(read[kDown.code], 0) << "Down pressed anew";
        EXPECT_EQ(read[kShift.code], 0) << "Shift held into the focus";
        for (const Key& key : {kDown, kShift, kZ, kCtrl})
            ASSERT_TRUE(Press(key, test::KeyStroke::kRelease));
        ASSERT_TRUE(test::WaitUntil([&] {
            TakeIn();
            return Read() == std::array<std::uint8_t, 256>{};
        }));
    }
}

// A letter pressed in another window and held as the focus comes back types nothing, though it
// repeats, until it is let go: the letters typed after it are all that arrives. Letters typed at
// once as the focus comes back, before the program takes the return in, all arrive, in order.
// So too where an input method takes the keys and gives them back.
TEST_F(FocusHoldOnAnXServer, ALetterHeldIntoTheFocusTypesNothing) {
    platform::SetTextInputEnabled(true);
    for (const bool given_back : {false, true}) {
        SCOPED_TRACE(given_back ? "an input method gives the keys back" : "no input method");
        std::optional<test::StandInInputMethod> method;
        if (given_back)
            method.emplace(test::StandInInputMethod::Takes::kGivingBack);
        ASSERT_TRUE(FocusOn(other_->Id()));
        ASSERT_TRUE(Press(Letter('a'), test::KeyStroke::kPress));
        const int repeats = PressesTakenIn(Letter('a'));
        ASSERT_TRUE(FocusOn(own_));
        ASSERT_TRUE(test::WaitUntil(
            [&] { return TakeIn() && PressesTakenIn(Letter('a')) >= repeats + 3; }));
        ASSERT_TRUE(Press(Letter('a'), test::KeyStroke::kRelease));
        const int last = PressesTakenIn(Letter('d'));
        ASSERT_TRUE(Type("bcd"));
        ASSERT_TRUE(
            test::WaitUntil([&] { return TakeIn() && PressesTakenIn(Letter('d')) > last; }));
        EXPECT_EQ(typed_, "bcd");

        ASSERT_TRUE(FocusOn(other_->Id()));
        typed_.clear();
        const int after_return = PressesTakenIn(Letter('h'));
        ASSERT_TRUE(test::FocusWindow(screen_.Display(), own_));
        ASSERT_TRUE(Type("abcdefgh"));
        ASSERT_TRUE(test::WaitUntil(
            [&] { return TakeIn() && PressesTakenIn(Letter('h')) > after_return; }));
        EXPECT_EQ(typed_, "abcdefgh");
        typed_.clear();
    }
    platform::SetTextInputEnabled(false);
}

// Where an input method takes the key events (the tests' stand-in, keeping them or giving them
// back), SDL sends the keys by itself, with no X event of their own. A key the method gives back
// is judged by what was down at the focus-in: a key struck at once after the focus comes back is
// read, and a key held into the focus stays out, though the pointer moves over the window before
// it repeats, until it is let go and pressed anew. So too with no input method. A key the method
// keeps is never read, struck or held.
TEST_F(FocusHoldOnAnXServer, WhereAnInputMethodTakesTheKeysTheyAreJudgedByWhatWasDownAtTheFocusIn) {
    using Takes = test::StandInInputMethod::Takes;
    // The method sees the keys while text input is on.
    platform::SetTextInputEnabled(true);
    // Held keys repeat slowly: the pointer's move comes before the next repeat.
    ASSERT_TRUE(XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, 20, 300));
    XSync(display_, False);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(display_, own_, DefaultRootWindow(display_), 10, 10, &x, &y, &child);
    for (const std::optional<Takes> takes : {std::optional<Takes>(), std::optional(Takes::kKeeping),
                                             std::optional(Takes::kGivingBack)}) {
        SCOPED_TRACE(!takes                     ? "no input method"
                     : takes == Takes::kKeeping ? "an input method keeps the keys"
                                                : "an input method gives the keys back");
        std::optional<test::StandInInputMethod> method;
        if (takes)
            method.emplace(*takes);
        ASSERT_TRUE(FocusOn(other_->Id()));
        ASSERT_TRUE(FocusOn(own_));
        const bool read = takes != Takes::kKeeping;
        const int z_presses = PressesTakenIn(kZ);
        ASSERT_TRUE(Press(kZ, test::KeyStroke::kPressAndRelease));
        ASSERT_TRUE(test::WaitUntil([&] { return TakeIn() && PressesTakenIn(kZ) > z_presses; }));
        EXPECT_EQ(Read()[kZ.code] != 0, read) << "Z struck at once after the focus-in";

        ASSERT_TRUE(FocusOn(other_->Id()));
        ASSERT_TRUE(Press(kDown, test::KeyStroke::kPress));
        const int downs = PressesTakenIn(kDown);
        ASSERT_TRUE(test::FocusWindow(screen_.Display(), own_));
        ASSERT_TRUE(test::MovePointerTo(screen_.Display(), x, y));
        ASSERT_TRUE(
            test::WaitUntil([&] { return TakeIn() && PressesTakenIn(kDown) >= downs + 2; }));
        EXPECT_EQ(Read()[kDown.code], 0) << "Down held into the focus";
        ASSERT_TRUE(Press(kDown, test::KeyStroke::kRelease));
        ASSERT_TRUE(Press(kDown, test::KeyStroke::kPress));
        const int again = PressesTakenIn(kDown);
        ASSERT_TRUE(test::WaitUntil([&] { return TakeIn() && PressesTakenIn(kDown) > again; }));
        EXPECT_EQ(Read()[kDown.code] != 0, read) << "Down pressed anew";
        ASSERT_TRUE(Press(kDown, test::KeyStroke::kRelease));
        ASSERT_TRUE(test::WaitUntil([&] {
            TakeIn();
            return Read() == std::array<std::uint8_t, 256>{};
        }));
    }
    platform::SetTextInputEnabled(false);
}

// A key the method reached over D-Bus took (a committing Return), held as the focus goes: SDL lets
// every key go as the focus goes, and the key-up never reaches the method. Back in the window and
// out of the entry, the key struck again reads down.
class FocusHoldWithABusMethod : public FocusHoldOnAnXServer {
  protected:
    void SetUp() override {
        platform::UnsetMethodVariables(environment_);
        environment_.Set("SDL_IM_MODULE", "ibus");
        environment_.Set("IBUS_ADDRESS_FILE", tree_.path("ibus-address").string());
        method_.SetAnswerer(test::FakeIbus::TakingReturnCommitting("namae"));
        tree_.write("ibus-address", method_.AddressFile());
        FocusHoldOnAnXServer::SetUp();
    }

    test::TempTree tree_;
    test::EnvironmentSettings environment_;
    test::FakeIbus method_{tree_.root().string()};
};

TEST_F(FocusHoldWithABusMethod, AKeyTheMethodTookHeldAsTheFocusGoesIsTheGamesOnceLetGo) {
    constexpr Key kReturn{"Return", XK_Return, SDL_SCANCODE_RETURN, 0x1C};
    platform::SetTextInputEnabled(true);
    ASSERT_TRUE(test::WaitUntil(
        [&] {
            TakeIn();
            return platform::IsBusMethodReached();
        },
        std::chrono::seconds(60)));
    ASSERT_TRUE(Press(kReturn, test::KeyStroke::kPress));
    ASSERT_TRUE(test::WaitUntil([&] { return TakeIn() && typed_.rfind("namae", 0) == 0; },
                                std::chrono::seconds(60)))
        << "the method commits with the Return (and its repeats): " << typed_;
    ASSERT_TRUE(FocusOn(other_->Id()));
    ASSERT_TRUE(Press(kReturn, test::KeyStroke::kRelease));
    platform::SetTextInputEnabled(false);
    ASSERT_TRUE(FocusOn(own_));
    ASSERT_TRUE(Press(kReturn, test::KeyStroke::kPress));
    EXPECT_TRUE(test::WaitUntil([&] { return TakeIn() && Read()[kReturn.code] == 0x80; }))
        << "Return held down in the window, out of the entry, reads up";
    ASSERT_TRUE(Press(kReturn, test::KeyStroke::kRelease));
}

}  // namespace
#endif
