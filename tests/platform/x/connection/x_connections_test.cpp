// The program's own XOpenDisplay and XCloseDisplay note the connections open, so that a fault can
// be told to come from a broken one: a connection whose server ended is named broken, a live
// one is not. Run on an X server of the test's own where QVARN_XVFB names one.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/x/connection/x_connections.h"
#include "tests/support/virtual_screen.h"

namespace {

constexpr auto kServerEndPatience = std::chrono::seconds(30);

TEST(XConnections, ALibraryLoadedReachesTheProgramsOwnOpenAndClose) {
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "XOpenDisplay"), reinterpret_cast<void*>(&XOpenDisplay));
    EXPECT_EQ(dlsym(RTLD_DEFAULT, "XCloseDisplay"), reinterpret_cast<void*>(&XCloseDisplay));
}

TEST(XConnections, AConnectionToAServerThatEndedIsNamedBroken) {
    if (std::getenv("QVARN_XVFB") == nullptr)
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    Display* display = XOpenDisplay(screen.Display().c_str());
    ASSERT_NE(display, nullptr);
    XSync(display, False);
    EXPECT_EQ(platform::BrokenXConnection(), nullptr);

    ASSERT_EQ(kill(screen.Server(), SIGKILL), 0);
    const auto deadline = std::chrono::steady_clock::now() + kServerEndPatience;
    while (platform::BrokenXConnection() == nullptr && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const char* broken = platform::BrokenXConnection();
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(std::string(broken), screen.Display());
    // The connection is left open: closing it would meet the broken connection in Xlib.
}

}  // namespace
