#pragma once

// The demo's window losing and regaining focus, shared by the software test and the OpenGL
// one: the game starts its window running while inactive, so it goes on while another window
// has the focus; with that setting cleared an inactive window holds the game until it is
// active again. Both routes follow the one rule.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game/program/frame_loop.h"
#include "layer/core/layer_api.h"
#include "platform/window/sdl_main_window.h"
#include "tests/game/program/demo_run_fixture.h"

namespace game {

class DemoActivation : public DemoRun {
  protected:
    // How long the window stays inactive while the game waits for it.
    static constexpr std::chrono::milliseconds kInactiveTime{300};

    static void PushFocus(bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event =
            static_cast<Uint8>(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
        event.window.windowID = SDL_GetWindowID(platform::CurrentSdlWindow());
        SDL_PushEvent(&event);
    }

    void TheGameRunsOnWhileAnotherWindowHasTheFocus() {
        Start(30);
        PushFocus(false);
        const long before = FramesRun;
        Run(10);
        EXPECT_EQ(layer::IsWindowActive(), 0);
        EXPECT_EQ(FramesRun - before, 10);
        PushFocus(true);
        Run(1);
        EXPECT_NE(layer::IsWindowActive(), 0);
    }

    // The focus comes back from another thread, as from the window system, after a while.
    void WithoutRunningWhileInactiveTheGameWaitsForTheFocus() {
        Start(30);
        layer::SetRunWhileInactive(0);
        PushFocus(false);
        const auto start = std::chrono::steady_clock::now();
        std::thread window_system([] {
            std::this_thread::sleep_for(kInactiveTime);
            PushFocus(true);
        });
        Run(2);
        const auto waited = std::chrono::steady_clock::now() - start;
        window_system.join();
        layer::SetRunWhileInactive(1);
        EXPECT_GE(waited, kInactiveTime);
        EXPECT_NE(layer::IsWindowActive(), 0);
    }
};

}  // namespace game
