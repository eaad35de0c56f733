#pragma once

// The demo's window losing and regaining focus, shared by the software test and the OpenGL
// one: the game starts its window running while inactive, so it goes on while another window
// has the focus; with that setting cleared an inactive window holds the game until it is
// active again. Both routes follow the one rule.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "game/program/frame_loop.h"
#include "layer/core/layer_api.h"
#include "platform/system/clock.h"
#include "platform/window/sdl_main_window.h"
#include "tests/game/program/demo_run_fixture.h"

namespace game {

class DemoActivation : public DemoRun {
  protected:
    // The window system gives the focus back once the game has slept this many times on the
    // fake clock without running a frame; a game still held long after that is closed, so that
    // the test ends.
    static constexpr int kHeldSleeps = 100;
    static constexpr int kHangGuardSleeps = 1000000;

    static inline long framesAtLoss = 0;
    static inline int heldSleeps = 0;

    static void PushFocus(bool gained) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event =
            static_cast<Uint8>(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
        event.window.windowID = SDL_GetWindowID(platform::CurrentSdlWindow());
        SDL_PushEvent(&event);
    }

    static void PushClose() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

    // Each sleep of the game while no frame has run since the focus was lost.
    static void CountHeldSleep(std::uint64_t) {
        if (FramesRun != framesAtLoss)
            return;
        ++heldSleeps;
        if (heldSleeps == kHeldSleeps)
            PushFocus(true);
        else if (heldSleeps == kHangGuardSleeps)
            PushClose();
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

    // The focus comes back, as from the window system, only after the game has waited for it a
    // while without running a frame.
    void WithoutRunningWhileInactiveTheGameWaitsForTheFocus() {
        Start(30);
        UseFakeClock();
        layer::SetRunWhileInactive(0);
        framesAtLoss = FramesRun;
        heldSleeps = 0;
        platform::SetFakeClockListener(CountHeldSleep);
        PushFocus(false);
        Run(2);
        platform::SetFakeClockListener(nullptr);
        layer::SetRunWhileInactive(1);
        EXPECT_GE(heldSleeps, kHeldSleeps) << "the game ran on while inactive";
        EXPECT_LT(heldSleeps, kHangGuardSleeps) << "the game stayed held after the focus came back";
        EXPECT_EQ(FramesRun - framesAtLoss, 2);
        EXPECT_NE(layer::IsWindowActive(), 0);
    }
};

}  // namespace game
