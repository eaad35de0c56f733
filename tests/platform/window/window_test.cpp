/*
 * Checks that only one window opens at a time, at the asked place and size, that the mouse warps
 * in client coordinates, and that the dummy desktop's mode is read back. A second OpenWindow
 * returns null while one is open, and after CloseWindow a default request opens again.
 */
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/window/message_queue.h"

namespace {

TEST(Window, OpensOneWindowAtTheAskedPlaceAndSize) {
    // The title is raw bytes; the fields after it are x 12, y 34, width 320 and height 200, as the
    // checks below read them back.
    platform::Window* window = platform::OpenWindow({"\x83\x51\x81\x5B\x83\x80", 12, 34, 320, 200});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(platform::OpenWindow({}), nullptr);
    int x = 0;
    int y = 0;
    platform::GetClientOrigin(window, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    int width = 0;
    int height = 0;
    platform::GetClientSize(window, &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    platform::CloseWindow(window);
    // Closing the window must leave no message queued for the program.
    EXPECT_FALSE(platform::HasWindowMessage());

    window = platform::OpenWindow({});
    ASSERT_NE(window, nullptr);
    platform::CloseWindow(window);
}

TEST(Window, WarpedMouseReadsBackInClientCoordinates) {
    platform::Window* window = platform::OpenWindow({"", 100, 50, 640, 480});
    ASSERT_NE(window, nullptr);
    // The point (5, 470) lies inside the 640 x 480 client area. It must read back as given, not
    // offset by the window's origin of (100, 50).
    platform::WarpMouse(window, 5, 470);
    int x = -1;
    int y = -1;
    platform::ReadMouse(window, &x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 470);
    platform::CloseWindow(window);
}

TEST(Window, DummyDesktopCountsFourBytePixelsAs32Bits) {
    const platform::DesktopMode desktop = platform::ReadDesktopMode();
    EXPECT_EQ(desktop.width, 1024);
    EXPECT_EQ(desktop.height, 768);
    // The dummy desktop's four-byte pixels must be counted as 32 bits.
    EXPECT_EQ(desktop.bits, 32);
}

}  // namespace
