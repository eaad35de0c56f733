/*
 * Tests the window-mode entries: requests to change mode, the window scale, placing the client
 * area on the desktop, the wait for the display notice, and tracking client moves. ExpectClient
 * checks the layer's client rectangle and the SDL window size together. The positions are worked
 * against the test desktop, which the centred cases show to be 1024 x 768.
 */
#include "layer/run/window/window_mode.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "layer/core/layer_api.h"
#include "layer/core/routines/time_routines.h"
#include "layer/core/window/window_routines.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/display/display_hooks.h"
#include "platform/system/clock.h"
#include "platform/window/sdl_main_window.h"
#include "tests/layer/core/fake_services.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/sjis.h"

namespace {

using test::Sjis;

class WindowMode : public test::LayerTest {
  protected:
    // The client area as the layer keeps it and as the window system shows it (window mode).
    static void ExpectClient(int x, int y, int width, int height) {
        const layer::Rect& client = layer::window_state.client_rect;
        EXPECT_EQ(client.left, x);
        EXPECT_EQ(client.top, y);
        EXPECT_EQ(client.right - client.left, width);
        EXPECT_EQ(client.bottom - client.top, height);
        int sdl_width = 0;
        int sdl_height = 0;
        SDL_GetWindowSize(platform::CurrentSdlWindow(), &sdl_width, &sdl_height);
        EXPECT_EQ(sdl_width, width);
        EXPECT_EQ(sdl_height, height);
    }
};

// A mode change rebuilds the screens and so drops every graph; the same mode keeps them.
TEST_F(WindowMode, SameModeOnlyLogs) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    const int graph = layer::CreateBlankGraph(8, 8, 0);
    ASSERT_GE(graph, 0);
    test::FakeCalls().clear();
    // The layer starts in window mode, so asking for mode 1 again calls no fake service and keeps
    // the graph. Only the log line records the request.
    EXPECT_EQ(layer::RequestWindowMode(1), 0);
    EXPECT_TRUE(test::FakeCalls().empty());
    EXPECT_EQ(layer::IsGraphHandleLive(graph), 1);
    EXPECT_NE(ReadLog().find("ChangeWindowMode\x8e\xc0\x8d\x73 \r\n"), std::string::npos);
}

TEST_F(WindowMode, NonPositiveScaleCountsAsOne) {
    // A scale of -2 is stored and read back as 1.0.
    EXPECT_EQ(layer::SetWindowScale(-2.0), 0);
    EXPECT_EQ(layer::window_state.window_scale, 1.0);
    EXPECT_EQ(layer::GetWindowScale(), 1.0);
}

TEST_F(WindowMode, WindowIsCentredOnTheDesktop) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    // Centring gives (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144.
    ExpectClient(192, 144, 640, 480);
}

TEST_F(WindowMode, ClientLargerThanTheDesktopStartsAtItsCorner) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_EQ(layer::SetWindowScale(2.0), 0);
    // At scale 2 the client is 1280 x 960, larger than the 1024 x 768 desktop, so it is placed at
    // 0, 0 rather than at negative offsets.
    ExpectClient(0, 0, 1280, 960);
    EXPECT_EQ(layer::GetWindowScale(), 2.0);
}

TEST_F(WindowMode, ScaleSetInFullScreenAppliesInWindowMode) {
    layer::window_state.window_mode = 0;
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_EQ(layer::SetWindowScale(1.5), 0);
    // In full screen the scale reads as 1.0 and the client stays 640 x 480. The 1.5 is kept for
    // later.
    EXPECT_EQ(layer::GetWindowScale(), 1.0);
    EXPECT_EQ(layer::window_state.client_rect.right, 640);
    EXPECT_EQ(layer::window_state.client_rect.bottom, 480);

    EXPECT_EQ(layer::RequestWindowMode(1), 0);
    EXPECT_EQ(layer::GetWindowScale(), 1.5);
    EXPECT_EQ(SDL_GetWindowFlags(platform::CurrentSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // Scale 1.5 gives a 960 x 720 client, centred at (1024 - 960) / 2 = 32 and (768 - 720) / 2 =
    // 24. The cursor is shown again.
    ExpectClient(32, 24, 960, 720);
    EXPECT_EQ(layer::IsMouseCursorShown(), 1);
}

TEST_F(WindowMode, SwitchToFullScreenHidesTheCursorAndWaitsForTheDisplay) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    EXPECT_EQ(layer::RequestWindowMode(0), 0);
    EXPECT_EQ(layer::window_state.window_mode, 0);
    EXPECT_NE(SDL_GetWindowFlags(platform::CurrentSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(layer::IsMouseCursorShown(), 0);
    // The switching flag is down again once the request returns, and the display notice has been
    // recorded.
    EXPECT_EQ(layer::window_state.switching, 0);
    EXPECT_EQ(layer::window_state.display_changed, 1);
    EXPECT_NE(ReadLog().find(Sjis(u8"ウインドウモードフラグが倒されました\r\n")),
              std::string::npos);
}

// Back from full screen the display mode is put back, which brings the notice; here putting it
// back fails quietly.
TEST_F(WindowMode, SwitchWithoutDisplayNoticeStopsWaitingAfterTwoSeconds) {
    layer::window_state.window_mode = 0;
    ASSERT_EQ(layer::InitializeLayer(), 0);
    // Past the settling time the start's full-screen mode change asks for.
    platform::SleepMilliseconds(2100);
    // The failed display change means no notice arrives, so the switch can end only through its
    // time limit. Here that wait measures between 2000 and 2500 ms.
    platform::FailNextDisplayOperation(platform::DisplayOperation::kChangeDisplaySettings);
    clock.Pause();
    const int start = layer::ReadMillisecondClock();
    EXPECT_EQ(layer::RequestWindowMode(1), 0);
    const int waited = layer::ReadMillisecondClock() - start;
    EXPECT_GE(waited, 2000);
    EXPECT_LT(waited, 2500);
    EXPECT_EQ(layer::window_state.display_changed, 0);
}

TEST_F(WindowMode, ModeChosenBeforeStartIsOnlyStored) {
    layer::window_state.window_mode = 0;
    EXPECT_EQ(layer::RequestWindowMode(1), 0);
    EXPECT_EQ(layer::window_state.window_mode, 1);
    // Before the start, only the mode and shown_once are recorded: no fake service is called,
    // graphics are not started, and no SDL window exists.
    EXPECT_EQ(layer::window_state.shown_once, 1);
    EXPECT_TRUE(test::FakeCalls().empty());
    EXPECT_EQ(layer::IsGraphicsStarted(), 0);
    EXPECT_EQ(platform::CurrentSdlWindow(), nullptr);
}

// A client area moved partly off the desktop limits the front screen's draw area; the area
// asked for is kept for later moves.
TEST_F(WindowMode, MoveTracksTheClientAreaAndReappliesTheDrawArea) {
    ASSERT_EQ(layer::InitializeLayer(), 0);
    ASSERT_EQ(layer::GetDrawTarget(), layer::kDrawTargetFront);
    layer::SetDrawClipRect(10, 20, 300, 200);
    int desktop_width = 0;
    int desktop_height = 0;
    layer::GetDesktopMode(&desktop_width, &desktop_height, nullptr);
    const int x = desktop_width - 100;
    const int y = desktop_height - 50;
    // Only 100 x 50 of the client lies on the desktop, so the clip 10, 20, 300, 200 is cut to
    // right 100 and bottom 50. The screen offset follows the client's corner.
    layer::TrackClientAreaMove(x, y);
    EXPECT_EQ(layer::window_state.client_rect.left, x);
    EXPECT_EQ(layer::window_state.client_rect.bottom, y + 480);
    EXPECT_EQ(layer::draw_settings.screen_offset.left, x);
    EXPECT_EQ(layer::draw_settings.screen_offset.top, y);
    layer::Rect area;
    layer::GetDrawClipRect(&area);
    EXPECT_EQ(area.left, 10);
    EXPECT_EQ(area.top, 20);
    EXPECT_EQ(area.right, 100);
    EXPECT_EQ(area.bottom, 50);
    EXPECT_EQ(layer::core_settings.requested_draw_area.right, 300);

    // Back at 0, 0, the kept request applies in full again, giving right 300 and bottom 200.
    layer::TrackClientAreaMove(0, 0);
    layer::GetDrawClipRect(&area);
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.bottom, 200);
}

}  // namespace
