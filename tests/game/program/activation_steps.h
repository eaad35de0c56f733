#pragma once

// The demo's window losing and regaining focus, shared by the software test and the OpenGL
// one: the game starts its window running while inactive, so it goes on while another window
// has the focus; with that setting cleared an inactive window holds the game until it is
// active again. Both routes follow the one rule.

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

#include "game/program/frame_loop.h"
#include "layer/core/layer_api.h"
#include "platform/window/sdl_main_window.h"
#include "tests/game/program/demo_run_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/thread_wait.h"

namespace game {

class DemoActivation : public DemoRun {
  protected:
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

    // The focus comes back, as from the window system, only once the game waits for it (its
    // thread blocked in the wait for the window system), without having run a frame meanwhile.
    void WithoutRunningWhileInactiveTheGameWaitsForTheFocus() {
        Start(30);
        layer::SetRunWhileInactive(0);
        const long framesAtLoss = FramesRun;
        PushFocus(false);
        const pid_t game_thread = gettid();
        std::atomic<bool> waiting_seen{false};
        std::thread window_system([&] {
            waiting_seen =
                test::WaitUntil([&] { return test::IsThreadWaitingInPoll(game_thread); });
            PushFocus(true);
        });
        Run(2);
        const int active_after_run = layer::IsWindowActive();
        window_system.join();
        layer::SetRunWhileInactive(1);
        EXPECT_TRUE(waiting_seen) << "the game did not wait for the window system";
        EXPECT_NE(active_after_run, 0) << "the game ran on while inactive";
        EXPECT_EQ(FramesRun - framesAtLoss, 2);
    }
};

}  // namespace game
