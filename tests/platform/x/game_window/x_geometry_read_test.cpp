// The program's own XGetGeometry, which the libraries it loads reach before Xlib's: a read of a
// window that another client destroyed gives a window of no size at no place, where Xlib's
// leaves its outputs as they were. Run on an X server of the test's own where QVARN_XVFB names
// one.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/virtual_screen.h"

namespace {

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

struct Geometry {
    Status status = 0;
    ::Window root = 0xABABABAB;
    int x = -77;
    int y = -77;
    unsigned width = 0xABABABAB;
    unsigned height = 0xABABABAB;
    unsigned border = 0xABABABAB;
    unsigned depth = 0xABABABAB;
};

Geometry ReadGeometry(Display* display, ::Window window) {
    Geometry read;
    read.status = XGetGeometry(display, window, &read.root, &read.x, &read.y, &read.width,
                               &read.height, &read.border, &read.depth);
    return read;
}

TEST(XGeometryRead, ALibraryLoadedReachesTheProgramsOwnRead) {
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "XGetGeometry"), reinterpret_cast<void*>(&XGetGeometry));
}

TEST(XGeometryRead, AWindowDestroyedByAnotherClientIsReadAsAWindowOfNoSize) {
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
    XSync(player, False);

    const Geometry there = ReadGeometry(player, window);
    EXPECT_NE(there.status, 0);
    EXPECT_EQ(there.root, DefaultRootWindow(player));
    EXPECT_EQ(there.width, 64u);
    EXPECT_EQ(there.height, 48u);

    XDestroyWindow(other, window);
    XSync(other, False);
    const Geometry gone = ReadGeometry(player, window);
    EXPECT_EQ(gone.status, 0);
    EXPECT_EQ(gone.root, static_cast<::Window>(None));
    EXPECT_EQ(gone.x, 0);
    EXPECT_EQ(gone.y, 0);
    EXPECT_EQ(gone.width, 0u);
    EXPECT_EQ(gone.height, 0u);
    EXPECT_EQ(gone.border, 0u);
    EXPECT_EQ(gone.depth, 0u);

    XSetErrorHandler(earlier);
    XCloseDisplay(other);
    XCloseDisplay(player);
}

// A library that loaded libX11 for itself alone, in a program that does not link it, reads an
// existing window's size through the program's read, which finds that libX11's own.
TEST(XGeometryRead, ALibraryThatBroughtLibX11ForItselfAloneReadsTheSizeOfAWindow) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    const pid_t host = fork();
    if (host == 0) {
        setenv("DISPLAY", screen.Display().c_str(), 1);
        execl(QVARN_TEST_PRIVATE_XLIB_HOST, QVARN_TEST_PRIVATE_XLIB_HOST, QVARN_TEST_X_SIZE_READER,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(host, &status, 0), host);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
