#pragma once

// The demo's window losing and regaining focus, shared by the software test and the OpenGL
// one: the game starts its window running while inactive, so it goes on while another window
// has the focus; with that setting cleared an inactive window holds the game until it is
// active again. Both routes follow the one rule.

#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "game/core/state/screen_state.h"
#include "game/program/frame_loop.h"
#include "layer/core/layer_api.h"
#include "platform/window/sdl_main_window.h"
#include "tests/game/program/demo_run_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/input_events.h"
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

    // Runs `give_back` on a thread of the window system's once the game's thread waits for it in
    // its poll; `waiting_seen` says whether the game waited.
    static std::thread OnceTheGameWaits(std::atomic<bool>& waiting_seen,
                                        std::function<void()> give_back) {
        const pid_t game_thread = gettid();
        return std::thread([&waiting_seen, game_thread, give_back = std::move(give_back)] {
            waiting_seen =
                test::WaitUntil([&] { return test::IsThreadWaitingInPoll(game_thread); });
            give_back();
        });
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
        std::atomic<bool> waiting_seen{false};
        std::thread window_system = OnceTheGameWaits(waiting_seen, [] { PushFocus(true); });
        Run(2);
        const int active_after_run = layer::IsWindowActive();
        window_system.join();
        layer::SetRunWhileInactive(1);
        EXPECT_TRUE(waiting_seen) << "the game did not wait for the window system";
        EXPECT_NE(active_after_run, 0) << "the game ran on while inactive";
        EXPECT_EQ(FramesRun - framesAtLoss, 2);
    }
};

// The demo in full screen, where the game holds still while another program has the focus.
class FullScreenDemoActivation : public DemoActivation {
  protected:
    bool WriteGame(const std::filesystem::path& folder) override {
        if (!DemoActivation::WriteGame(folder))
            return false;
        std::ofstream ini(folder / "Game.ini", std::ios::binary);
        ini << "Start=0\r\nWindowModeFlag=0\r\n";
        return ini.good();
    }

    // The title's choice open on its first item and the title settled: a frame like the one
    // before, the blinking cursor aside.
    void OnTheTitlesChoice() {
        Start(1);
        UseFakeClock();
        for (int frame = 0; frame < 600 && TheScreenState.lastChoiceResult < 0; ++frame)
            Run(1);
        ASSERT_EQ(TheScreenState.lastChoiceResult, 0) << "the title's choice is open";
        test::RgbaImage last = ShownFrame();
        for (int frame = 0; frame < 600; ++frame) {
            Run(1);
            const test::RgbaImage shown = ShownFrame();
            if (DifferingOutsideTheCursor(last, shown) == 0)
                return;
            last = shown;
        }
        FAIL() << "the title did not settle";
    }

    // The focus goes, and comes back once the game waits for it; with it, before the game takes
    // the return in, Down goes down, and with `struck` up again.
    void AwayAndBackWithDown(bool pressed, bool struck) {
        PushFocus(false);
        std::atomic<bool> waiting_seen{false};
        std::thread window_system = OnceTheGameWaits(waiting_seen, [pressed, struck] {
            PushFocus(true);
            if (pressed)
                test::PushKey(SDL_SCANCODE_DOWN, true);
            if (pressed && struck)
                test::PushKey(SDL_SCANCODE_DOWN, false);
        });
        // Fewer frames than the key's repeat waits.
        Run(6);
        window_system.join();
        EXPECT_TRUE(waiting_seen) << "the game did not wait for the focus";
        if (pressed && !struck)
            test::PushKey(SDL_SCANCODE_DOWN, false);
    }

    // A key that goes down as the game comes back, before it takes the return in, is a press
    // however late it is taken, struck or held: the title's cursor moves one item. Without a key
    // the title shows as it did, the choice's cursor aside, whose brightness blinks: the return
    // left the pictures as they were and rebuilt nothing, the message before the choice not
    // written again.
    void AKeyPressedAsTheFullScreenGameComesBackIsAPress() {
        const struct {
            const char* name;
            bool pressed;
            bool struck;
            int choice;
        } cases[] = {
            {"no key", false, false, 0},
            {"Down struck", true, true, 1},
            {"Down held", true, false, 1},
        };
        OnTheTitlesChoice();
        const test::RgbaImage before = ShownFrame();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            AwayAndBackWithDown(c.pressed, c.struck);
            EXPECT_NE(layer::IsWindowActive(), 0);
            EXPECT_EQ(TheScreenState.lastChoiceResult, c.choice);
            if (!c.pressed) {
                EXPECT_EQ(DifferingOutsideTheCursor(before, ShownFrame()), 0);
            }
            while (TheScreenState.lastChoiceResult > 0)
                Press(SDL_SCANCODE_UP, 1, 3);
        }
    }

    // The pixels that differ between two frames outside the place of the choice's cursor on its
    // first item.
    static int DifferingOutsideTheCursor(const test::RgbaImage& a, const test::RgbaImage& b) {
        int differing = 0;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                const bool cursor = x >= 264 && x < 380 && y >= 127 && y < 157;
                const std::size_t at = (static_cast<std::size_t>(y) * a.width + x) * 4;
                if (!cursor &&
                    (a.pixels[at] != b.pixels[at] || a.pixels[at + 1] != b.pixels[at + 1] ||
                     a.pixels[at + 2] != b.pixels[at + 2]))
                    ++differing;
            }
        }
        return differing;
    }
};

}  // namespace game
