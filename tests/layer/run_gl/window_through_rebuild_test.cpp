// The game's window through a rebuild of the display, as the X server tells it to a client of
// the test's own, and so as a window manager and the user see it: a full-screen window never
// leaves full screen, at no moment of the rebuild, on either route and however the loss was
// found, and a window keeps its size; F4 in a window and a switch of the window mode still change
// the window. On a bare server, where the player covers the screen itself, and under a window
// manager where QVARN_WINDOW_MANAGER names one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/display/display_hooks.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "tests/layer/run/window/nested_pump_fixture.h"
#include "tests/support/environment_settings.h"
#include "tests/support/virtual_screen.h"
#include "tests/support/x_window_watch.h"

namespace {

using test::Activation;
using test::Post;
using test::VirtualScreen;
using test::XWindowWatch;

constexpr XWindowWatch::Size kScreen{1280, 1024};
constexpr XWindowWatch::Size kWindow{640, 480};

unsigned long GameXWindow() {
    return test::XWindowOfSdlWindow(platform::CurrentSdlWindow());
}

class WindowThroughARebuild : public test::NestedPump {
  protected:
    void SetUp() override {
        if (std::getenv("QVARN_XVFB") == nullptr)
            GTEST_SKIP() << "no X server: QVARN_XVFB names none";
        NestedPump::SetUp();
    }

    // A bare server, and one under a window manager where one is named.
    static std::vector<VirtualScreen::Desktop> Desktops() {
        std::vector<VirtualScreen::Desktop> desktops{VirtualScreen::Desktop::kBare};
        if (std::getenv("QVARN_WINDOW_MANAGER") != nullptr)
            desktops.push_back(VirtualScreen::Desktop::kWithWindowManager);
        return desktops;
    }

    // The layer started on the server in full screen or in a window, on a route, as the game runs
    // it (on while another program has the focus); the window as the server shows it once all
    // the start asked for is done.
    static void StartOn(const VirtualScreen& screen, int window_mode, bool software) {
        setenv("DISPLAY", screen.Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        layer::SetRunWhileInactive(1);
        Start(window_mode, software);
        ASSERT_NE(GameXWindow(), 0UL);
    }

    static void End() {
        layer::ShutdownLayer();
        ResetGraphics();
        layer::window_state = {};
        platform::DiscardWindowMessages();
    }

    // The window is `size` on the server, held full screen by a window manager or not.
    static testing::AssertionResult Shows(const XWindowWatch& watch, XWindowWatch::Size size,
                                          bool held_full_screen) {
        const XWindowWatch::Size now = watch.CurrentSize();
        if (now != size || watch.IsHeldFullScreen() != held_full_screen)
            return testing::AssertionFailure()
                   << "the window is " << now.width << " x " << now.height
                   << (watch.IsHeldFullScreen() ? ", held" : ", not held") << " full screen";
        return testing::AssertionSuccess();
    }

    // What StartOn sets, put back at the end.
    test::EnvironmentSettings environment_{"DISPLAY", "SDL_VIDEODRIVER"};
};

enum class Loss {
    // The GL context reset between frames: the next frame finds it and rebuilds.
    kContextAtAFrame,
    // The GL context reset while the focus is away: its return rebuilds.
    kContextWhileAway,
    // The display lost and rebuilt whole.
    kDisplay,
};

// Each size the server gave the window while the display was rebuilt is the size of its mode,
// and no window manager's state of it changed.
TEST_F(WindowThroughARebuild, AFullScreenWindowStaysFullScreenAndAWindowKeepsItsSize) {
    const struct {
        const char* name;
        int window_mode;
        bool software;
        Loss loss;
    } cases[] = {
        {"full screen, GL route, a context reset found at a frame", 0, false,
         Loss::kContextAtAFrame},
        {"full screen, GL route, a context reset while the focus is away", 0, false,
         Loss::kContextWhileAway},
        {"full screen, software route, a lost display", 0, true, Loss::kDisplay},
        {"a window, GL route, a context reset found at a frame", 1, false, Loss::kContextAtAFrame},
    };
    for (const VirtualScreen::Desktop desktop : Desktops()) {
        const bool managed = desktop == VirtualScreen::Desktop::kWithWindowManager;
        SCOPED_TRACE(managed ? "under a window manager" : "on a bare server");
        const VirtualScreen screen(desktop);
        ASSERT_FALSE(screen.Display().empty()) << "Xvfb or the window manager did not start";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_NO_FATAL_FAILURE(StartOn(screen, c.window_mode, c.software));
            const bool full_screen = c.window_mode == 0;
            const XWindowWatch::Size size = full_screen ? kScreen : kWindow;
            {
                XWindowWatch watch(screen.Display(), GameXWindow());
                ASSERT_TRUE(watch.IsOpen());
                ASSERT_TRUE(watch.Take().complete);
                ASSERT_TRUE(Shows(watch, size, managed && full_screen)) << "before the loss";
                restores = 0;
                switch (c.loss) {
                    case Loss::kContextAtAFrame:
                        platform::SimulateGlReset();
                        for (int frame = 0; frame < 3 && restores == 0; ++frame)
                            layer::ShowFrame();
                        break;
                    case Loss::kContextWhileAway:
                        Post({Activation(0)});
                        EXPECT_EQ(layer::PumpMessages(), 0);
                        platform::SimulateGlReset();
                        Post({Activation(1)});
                        EXPECT_EQ(layer::PumpMessages(), 0);
                        break;
                    case Loss::kDisplay:
                        platform::SimulateDisplayLoss();
                        EXPECT_EQ(layer::RecreateGraphicsAfterLoss(), 0);
                        break;
                }
                EXPECT_EQ(restores, 1) << "one rebuild";
                EXPECT_EQ(layer::HasDirect3DObject(), c.software ? 0 : 1);
                const XWindowWatch::Seen seen = watch.Take();
                EXPECT_TRUE(seen.complete) << "the window manager did not answer";
                for (const XWindowWatch::Size& given : seen.sizes)
                    EXPECT_EQ(given, size) << "a size given during the rebuild";
                EXPECT_EQ(seen.state_changes, 0);
                EXPECT_TRUE(Shows(watch, size, managed && full_screen)) << "after the rebuild";
            }
            End();
        }
    }
}

// The counter-cases: what is asked of the window still changes it.
TEST_F(WindowThroughARebuild, F4InAWindowAndASwitchOfTheWindowModeStillChangeTheWindow) {
    enum class Change { kScale, kWindowMode };
    const struct {
        const char* name;
        int window_mode;
        Change change;
        XWindowWatch::Size size;
        bool full_screen;
    } cases[] = {
        {"F4 in a window", 1, Change::kScale, {960, 720}, false},
        {"a window made full screen", 1, Change::kWindowMode, kScreen, true},
        {"full screen made a window", 0, Change::kWindowMode, kWindow, false},
    };
    for (const VirtualScreen::Desktop desktop : Desktops()) {
        const bool managed = desktop == VirtualScreen::Desktop::kWithWindowManager;
        SCOPED_TRACE(managed ? "under a window manager" : "on a bare server");
        const VirtualScreen screen(desktop);
        ASSERT_FALSE(screen.Display().empty()) << "Xvfb or the window manager did not start";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_NO_FATAL_FAILURE(StartOn(screen, c.window_mode, false));
            {
                XWindowWatch watch(screen.Display(), GameXWindow());
                ASSERT_TRUE(watch.IsOpen());
                ASSERT_TRUE(watch.Take().complete);
                if (c.change == Change::kScale)
                    EXPECT_EQ(layer::SetWindowScale(1.5), 0);
                else
                    EXPECT_EQ(layer::RequestWindowMode(c.window_mode == 0 ? 1 : 0), 0);
                const XWindowWatch::Seen seen = watch.Take();
                EXPECT_TRUE(seen.complete) << "the window manager did not answer";
                ASSERT_FALSE(seen.sizes.empty()) << "the window was given no size";
                EXPECT_EQ(seen.sizes.back(), c.size);
                EXPECT_EQ(seen.state_changes > 0, managed && c.change == Change::kWindowMode);
                EXPECT_TRUE(Shows(watch, c.size, managed && c.full_screen));
            }
            End();
        }
    }
}

}  // namespace
