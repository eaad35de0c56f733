// The window watch on an X server of the test's own (QVARN_XVFB names one): a library that reads
// the size of the watched window, destroyed by another client, past the program's own read
// (loaded with RTLD_DEEPBIND, it finds Xlib's read first, which leaves the outputs as they were)
// ends the process there as the window's close; a library loaded as libraries are reaches the
// program's read and goes on with a window of no size.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/x/game_window/window_loss.h"
#include "platform/x/game_window/x_window.h"
#include "tests/support/virtual_screen.h"

namespace {

// What the process ends with when the read past the program's ends it, and when the read gives
// no size.
constexpr int kEndedAsAClose = 0;
constexpr int kReadAsNoSize = 3;
// What the process ends with when a request on a window gone let it go on.
constexpr int kWentOn = 5;

void SayEndedAsAClose() {
    std::fputs("ended as a close\n", stderr);
}

// Makes a window under the watch, destroys it from another client, reads its width through the
// size reader loaded with `flags`, and ends with kReadAsNoSize for a width of 0.
[[noreturn]] void ReadDestroyedWindow(const std::string& display_name, int flags) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        _exit(2);
    platform::PrepareWindowLossWatch();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    platform::WatchWindowLoss(window);
    platform::EndOnWindowReadPastTheProgram(&SayEndedAsAClose, kEndedAsAClose);
    Display* display = nullptr;
    const ::Window x_window = platform::XWindowOf(window, &display);
    Display* other = XOpenDisplay(display_name.c_str());
    void* reader = dlopen(QVARN_TEST_X_SIZE_READER, RTLD_NOW | flags);
    if (x_window == 0 || other == nullptr || reader == nullptr)
        _exit(2);
    XDestroyWindow(other, x_window);
    XSync(other, False);
    const auto read =
        reinterpret_cast<unsigned (*)(Display*, ::Window)>(dlsym(reader, "ReadWindowWidth"));
    _exit(read(display, x_window) == 0 ? kReadAsNoSize : 4);
}

// The cases' SDL on an X server of their own.
class WindowLossDeathTest : public testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("QVARN_XVFB") == nullptr)
            GTEST_SKIP() << "no X server: QVARN_XVFB names none";
        screen_.emplace();
        ASSERT_FALSE(screen_->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", screen_->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

    std::optional<test::VirtualScreen> screen_;
};

TEST_F(WindowLossDeathTest, ALostWindowReadPastTheProgramsReadEndsTheProcessAsAClose) {
    EXPECT_EXIT(ReadDestroyedWindow(screen_->Display(), RTLD_LOCAL),
                testing::ExitedWithCode(kReadAsNoSize), "");
#ifndef QVARN_SANITIZED
    // The sanitizers' runtime refuses libraries loaded with RTLD_DEEPBIND.
    EXPECT_EXIT(ReadDestroyedWindow(screen_->Display(), RTLD_LOCAL | RTLD_DEEPBIND),
                testing::ExitedWithCode(kEndedAsAClose), "ended as a close");
#endif
}

// Makes a window under the watch, then makes a second window from another client and destroys
// it, asks for `request` on that gone window and ends with kWentOn once the answer's round trip
// has taken the error in.
[[noreturn]] void RequestOnAGoneWindow(const std::string& display_name,
                                       void (*request)(Display*, ::Window)) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        _exit(2);
    platform::PrepareWindowLossWatch();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    platform::WatchWindowLoss(window);
    Display* display = nullptr;
    platform::XWindowOf(window, &display);
    Display* other = XOpenDisplay(display_name.c_str());
    if (display == nullptr || other == nullptr)
        _exit(2);
    const ::Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(other, gone);
    XSync(other, False);
    request(display, gone);
    XSync(display, False);
    _exit(kWentOn);
}

void SendAnEvent(Display* display, ::Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_XIM_PROTOCOL", False);
    event.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &event);
}

void MapIt(Display* display, ::Window window) {
    XMapWindow(display, window);
}

// An event sent to a window that has gone (an input method's server window after the method
// quit) is dropped and the game goes on; another request on a window that is not the game's
// still meets X's own rule for its errors.
TEST_F(WindowLossDeathTest, AnEventSentToAWindowThatHasGoneIsDropped) {
    EXPECT_EXIT(RequestOnAGoneWindow(screen_->Display(), SendAnEvent),
                testing::ExitedWithCode(kWentOn), "");
    EXPECT_EXIT(RequestOnAGoneWindow(screen_->Display(), MapIt), testing::ExitedWithCode(1),
                "BadWindow");
}

}  // namespace
