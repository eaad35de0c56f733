// The program's own XGetWindowAttributes, which the libraries it loads reach before Xlib's: a
// read of a window that another client destroyed gives an unmapped window of no size with the
// screen's visual, where Xlib's leaves its outputs as they were; SDL, which makes a GL context
// for the visual it reads, then makes none. Run on an X server of the test's own where
// QVARN_XVFB names one.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/case_own_process.h"
#include "tests/support/virtual_screen.h"

namespace {

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// Fills the stack below the caller's frame, where the next call's outputs lie, as a caller's
// earlier work leaves it.
__attribute__((noinline)) void LeaveStackFilled() {
    volatile unsigned char filled[65536];
    for (unsigned char& byte : const_cast<unsigned char(&)[65536]>(filled))
        byte = 0xA5;
}

TEST(XAttributesRead, ALibraryLoadedReachesTheProgramsOwnRead) {
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "XGetWindowAttributes"),
              reinterpret_cast<void*>(&XGetWindowAttributes));
}

TEST(XAttributesRead, AWindowDestroyedByAnotherClientIsReadAsAnUnmappedWindowOfNoSize) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    Display* player = XOpenDisplay(screen.Display().c_str());
    Display* other = XOpenDisplay(screen.Display().c_str());
    ASSERT_NE(player, nullptr);
    ASSERT_NE(other, nullptr);
    const XErrorHandler earlier = XSetErrorHandler(IgnoreError);
    const ::Window window =
        XCreateSimpleWindow(player, DefaultRootWindow(player), 10, 20, 64, 48, 0, 0, 0);
    XMapWindow(player, window);
    XSync(player, False);

    XWindowAttributes there;
    std::memset(&there, 0xAB, sizeof there);
    EXPECT_NE(XGetWindowAttributes(player, window, &there), 0);
    EXPECT_EQ(there.width, 64);
    EXPECT_EQ(there.height, 48);
    EXPECT_NE(there.map_state, IsUnmapped);

    XDestroyWindow(other, window);
    XSync(other, False);
    XWindowAttributes gone;
    std::memset(&gone, 0xAB, sizeof gone);
    EXPECT_EQ(XGetWindowAttributes(player, window, &gone), 0);
    EXPECT_EQ(gone.x, 0);
    EXPECT_EQ(gone.y, 0);
    EXPECT_EQ(gone.width, 0);
    EXPECT_EQ(gone.height, 0);
    EXPECT_EQ(gone.map_state, IsUnmapped);
    EXPECT_EQ(gone.root, DefaultRootWindow(player));
    EXPECT_EQ(gone.screen, DefaultScreenOfDisplay(player));
    EXPECT_EQ(gone.visual, DefaultVisual(player, DefaultScreen(player)));
    EXPECT_EQ(gone.depth, DefaultDepth(player, DefaultScreen(player)));

    XSetErrorHandler(earlier);
    XCloseDisplay(other);
    XCloseDisplay(player);
}

// A GL context asked of SDL for a window that another client destroyed is not made, and SDL,
// which reads the window's visual to make it, does not fault on what the failed read left.
// SDL's video is left to the end of the process, so the case runs in a process of its own: its X
// server ends with the case, and a later case would find the video on that server's lost
// connection.
TEST(XAttributesRead, SdlMakesNoGlContextForAWindowAnotherClientDestroyed) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    if (!test::IsTheCasesOwnProcess()) {
        test::RunCaseInItsOwnProcess();
        return;
    }
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", screen.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 64, 48, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    XSetErrorHandler(IgnoreError);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE);
    Display* other = XOpenDisplay(screen.Display().c_str());
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);

    LeaveStackFilled();
    EXPECT_EQ(SDL_GL_CreateContext(window), nullptr);

    XCloseDisplay(other);
    // As the player does with a lost window, SDL's video is left to the end of the process: its
    // end would take in the errors of the GL library's own end on the destroyed window.
}

}  // namespace
