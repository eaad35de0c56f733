// The window's mode through the focus going away and coming back, on the GL route and on the
// software route.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "tests/layer/run/window/nested_pump_fixture.h"

namespace {

using test::Activation;
using test::NestedPump;
using test::Post;

// The desktop's depth changed to one the screen can follow.
platform::Message DisplayChange() {
    platform::Message message;
    message.kind = platform::MessageKind::kDisplayChange;
    message.width = 1280;
    message.height = 1024;
    message.depth = 16;
    return message;
}

bool IsFullScreen() {
    return (SDL_GetWindowFlags(platform::CurrentSdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// A full-screen display mode only covers the window's monitor and the GL context lives on, so the
// focus going away gives nothing back to the desktop: on both routes the window stays full screen
// and keeps its display and its 3D object while away, and comes back full screen, also where the
// window was minimised meanwhile, and F4's scale leaves it so; nothing is rebuilt. A window stays
// a window of its size. Only a 3D object gone meanwhile is made again, with every graph restored,
// once however many times the window system tells the return (a minimised window is restored,
// then focused). A display change the screen can follow still restores every graph. The layer
// runs while inactive, as the game has it, so that a pump returns with the focus away.
TEST_F(NestedPump, TheFocusAwayAndBackLeavesTheWindowInItsModeOnBothRoutes) {
    const platform::Message restored = Activation(1);
    const platform::Message focused = Activation(1);
    const platform::Message focused_while_minimised = Activation(1, 1);
    const struct {
        const char* name;
        int window_mode;
        bool software;
        platform::Message away;
        // The 3D object gone while away.
        bool direct3d_lost;
        std::vector<platform::Message> back;
        int restores;
    } cases[] = {
        {"full screen, GL route", 0, false, Activation(0), false, {focused}, 0},
        {"full screen, GL route, minimised, restored and focused",
         0,
         false,
         Activation(0, 1),
         false,
         {restored, focused},
         0},
        {"full screen, GL route, focused while minimised, then restored",
         0,
         false,
         Activation(0, 1),
         false,
         {focused_while_minimised, restored},
         0},
        {"full screen, GL route, the 3D object lost", 0, false, Activation(0), true, {focused}, 1},
        {"full screen, GL route, the 3D object lost, minimised, restored and focused",
         0,
         false,
         Activation(0, 1),
         true,
         {restored, focused},
         1},
        {"full screen, GL route, the 3D object lost, focused while minimised, then restored",
         0,
         false,
         Activation(0, 1),
         true,
         {focused_while_minimised, restored},
         1},
        {"full screen, software route", 0, true, Activation(0), false, {focused}, 0},
        {"full screen, software route, minimised, restored and focused",
         0,
         true,
         Activation(0, 1),
         false,
         {restored, focused},
         0},
        {"full screen, software route, focused while minimised, then restored",
         0,
         true,
         Activation(0, 1),
         false,
         {focused_while_minimised, restored},
         0},
        {"a window, software route", 1, true, Activation(0), false, {focused}, 0},
        {"a window, software route, a display change meanwhile",
         1,
         true,
         DisplayChange(),
         false,
         {focused},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer::SetRunWhileInactive(1);
        Start(c.window_mode, c.software);
        ASSERT_EQ(layer::IsDirectDrawMode(), c.software ? 0 : 1);
        ASSERT_EQ(IsFullScreen(), c.window_mode == 0);
        restores = 0;
        Post({Activation(0), c.away});
        EXPECT_EQ(layer::PumpMessages(), 0);
        EXPECT_EQ(layer::window_state.active, 0);
        EXPECT_EQ(IsFullScreen(), c.window_mode == 0);
        EXPECT_NE(layer::GetDirectDrawObject(), nullptr);
        EXPECT_EQ(layer::HasDirect3DObject(), c.software ? 0 : 1);
        if (c.direct3d_lost)
            LoseDirect3DObject();

        for (const platform::Message& activation : c.back)
            Post({activation});
        EXPECT_EQ(layer::PumpMessages(), 0);
        EXPECT_EQ(layer::window_state.active, 1);
        EXPECT_EQ(IsFullScreen(), c.window_mode == 0);
        EXPECT_EQ(restores, c.restores);
        EXPECT_EQ(layer::HasDirect3DObject(), c.software ? 0 : 1);
        EXPECT_EQ(layer::window_state.client_rect.right - layer::window_state.client_rect.left,
                  640);
        EXPECT_EQ(layer::window_state.client_rect.bottom - layer::window_state.client_rect.top,
                  480);
        // F4's scale takes effect in a window only.
        EXPECT_EQ(layer::SetWindowScale(2.0), 0);
        EXPECT_EQ(IsFullScreen(), c.window_mode == 0);
        EXPECT_EQ(layer::window_state.client_rect.right - layer::window_state.client_rect.left,
                  c.window_mode == 0 ? 640 : 1280);
        layer::ShutdownLayer();
        ResetGraphics();
        layer::window_state = {};
        platform::DiscardWindowMessages();
    }
}

// The activation rebuilds nothing before the layer's start is over: the focus away and back in
// the start leaves the GL route its Direct3D object, which the pictures the game loads next are
// made on.
TEST_F(NestedPump, TheFocusAwayAndBackInTheStartLeavesTheDirect3DObject) {
    Start(0, false);
    ASSERT_EQ(layer::HasDirect3DObject(), 1);
    restores = 0;
    layer::core_settings.started = 0;
    Post({Activation(0), Activation(1)});
    layer::RunMessagePump();
    layer::core_settings.started = 1;
    EXPECT_EQ(layer::window_state.active, 1);
    EXPECT_EQ(restores, 0);
    EXPECT_EQ(layer::HasDirect3DObject(), 1);
}

}  // namespace
