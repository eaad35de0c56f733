// Focus changes, display changes, closes and keys in random orders, on the GL route and on the
// software route, in full screen and in a window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/window/message_queue.h"
#include "tests/layer/run/window/nested_pump_fixture.h"
#include "tests/support/input_events.h"

namespace {

using test::Activation;
using test::Close;
using test::NestedPump;
using test::Post;

// The GL route's full screen loses its Direct3D object, goes away and comes back to the minimised
// window, which rebuilds nothing; the game then switches to software drawing. The Direct3D side
// it ended is no longer wanted: later returns, which give nothing up, neither rebuild the display
// nor take the Direct3D side again.
TEST_F(NestedPump, Direct3DEndedWhileTheFocusWasAwayIsNotTakenAgainOnTheSoftwareRoute) {
    Start(0, false);
    LoseDirect3DObject();
    Post({Activation(0), Activation(1, 1)});
    EXPECT_EQ(layer::PumpMessages(), 0);
    EXPECT_EQ(layer::HasDirect3DObject(), 0);
    layer::SelectSoftwareRendering(0);
    for (int away = 0; away < 2; ++away) {
        Post({Activation(0), Activation(1)});
        EXPECT_EQ(layer::PumpMessages(), 0);
        EXPECT_EQ(layer::HasDirect3DObject(), 0);
    }
    EXPECT_EQ(restores, 0);
}

// A run's random choices, the same for the same run.
struct RunChances {
    explicit RunChances(int run) : random(static_cast<unsigned>(run)) {}
    // True once in `in` times.
    bool operator()(int in) { return std::uniform_int_distribution<int>(0, in - 1)(random) == 0; }
    std::mt19937 random;
};

// Runs of the random orders: QVARN_NESTED_PUMP_RUNS (the sanitized sweep asks for many), else 4,
// one of each route in each mode.
int RandomOrderRuns() {
    const char* runs = std::getenv("QVARN_NESTED_PUMP_RUNS");
    return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 4;
}

// Random focus changes, each away and back, some with a minimised window, and display changes
// come before and inside random layer routines, on both routes, in full screen and in a window,
// at times with the 3D object lost before, so that a return rebuilds; some runs end with a close.
// Nothing may end the run early but the close.
TEST_F(NestedPump, FocusChangesInRandomOrdersNeverReachAReleasedDisplay) {
    const int runs = RandomOrderRuns();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunChances chance(run);
        // The focus goes away and comes back, at times to the window minimised meanwhile.
        const auto away_and_back = [&] {
            Post({Activation(0, chance(3) ? 1 : 0)});
            Post({Activation(1, chance(2) ? 1 : 0)});
        };
        const std::function<void()> routines[] = {
            [] { layer::PumpMessages(); },
            [] { layer::ShowFrame(); },
            [] { layer::RefreshWindow(); },
            [&] { layer::SelectSoftwareRendering(chance(2) ? 1 : 0); },
            [&] { layer::RequestWindowMode(chance(2) ? 1 : 0); },
            [] { layer::PaintRectangle(0, 0, 64, 64, layer::MakeScreenColor(0, 0, 255), 1); },
            [&] {
                layer::ChangeDrawTarget(chance(2) ? layer::kDrawTargetFront
                                                  : layer::kDrawTargetBack);
            },
            [] { layer::WaitMilliseconds(0); },
        };
        const bool software = run / 2 % 2 == 1;
        Start(run % 2, software);
        ASSERT_EQ(layer::IsDirectDrawMode(), software ? 0 : 1);
        on_restore = [&] {
            if (chance(3))
                away_and_back();
            if (chance(3))
                layer::PumpMessages();
        };
        bool closed = false;
        for (int step = 0; step < 40 && !closed; ++step) {
            if (chance(4))
                layer::ReleaseDirect3DObject();
            for (int change = std::uniform_int_distribution<int>(0, 2)(chance.random); change > 0;
                 --change)
                away_and_back();
            if (chance(8)) {
                platform::Message display;
                display.kind = platform::MessageKind::kDisplayChange;
                display.width = 800;
                display.height = 600;
                display.depth = 32;
                Post({display});
            }
            closed = chance(60);
            if (closed)
                Post({Close()});
            routines[std::uniform_int_distribution<std::size_t>(
                0, std::size(routines) - 1)(chance.random)]();
        }
        on_restore = nullptr;
        if (closed) {
            EXPECT_EQ(layer::PumpMessages(), -1);
            EXPECT_EQ(layer::window_state.quit, 1);
        } else {
            EXPECT_EQ(layer::PumpMessages(), 0);
            EXPECT_EQ(layer::window_state.active, 1);
        }
        layer::ShutdownLayer();
        ResetGraphics();
        layer::window_state = {};
        platform::DiscardWindowMessages();
    }
}

// Keys that go down, held or let go again, before a full-screen return is taken in, inside its
// rebuild (the input ended there and started again by the next read) or after it, in random
// orders with the game's reads and frames: every read finds down the keys held and those struck
// since the game's last frame, and no other.
TEST_F(NestedPump, KeysPressedAroundReturnsAndRebuildsInRandomOrdersAreRead) {
    constexpr std::array<std::pair<SDL_Scancode, int>, 3> kKeys{
        {{SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_ESCAPE, 0x01}}};
    const int runs = RandomOrderRuns();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunChances chance(run);
        std::array<bool, kKeys.size()> held{};
        std::array<bool, kKeys.size()> struck{};
        std::array<bool, kKeys.size()> struck_read{};
        const auto press_or_release = [&] {
            const std::size_t key = std::uniform_int_distribution<std::size_t>(0, 2)(chance.random);
            held[key] = !held[key];
            if (held[key]) {
                struck[key] = true;
                struck_read[key] = false;
            }
            test::PushKey(kKeys[key].first, held[key]);
        };
        const auto read = [&] {
            std::array<char, 256> state{};
            ASSERT_EQ(layer::ReadKeyboardState(state.data()), 0);
            for (std::size_t key = 0; key < kKeys.size(); ++key) {
                EXPECT_EQ(state[kKeys[key].second] != 0, held[key] || struck[key]) << "key " << key;
                // A key found held needs no strike; a strike read stays for the frame.
                struck[key] = struck[key] && (!held[key] || struck_read[key]);
                struck_read[key] = struck_read[key] || struck[key];
            }
        };
        const auto next_frame = [&] {
            EXPECT_EQ(layer::PumpMessages(), 0);
            for (std::size_t key = 0; key < kKeys.size(); ++key) {
                struck[key] = struck[key] && !struck_read[key];
                struck_read[key] = false;
            }
        };
        const bool software = run % 2 == 1;
        Start(0, software);
        on_restore = [&] {
            for (int change = std::uniform_int_distribution<int>(0, 3)(chance.random); change > 0;
                 --change)
                press_or_release();
        };
        for (int step = 0; step < 60; ++step) {
            if (chance(3)) {
                if (chance(2))
                    layer::ReleaseDirect3DObject();
                Post({Activation(0), Activation(1, chance(4) ? 1 : 0)});
            }
            if (chance(2))
                press_or_release();
            if (chance(2))
                read();
            if (chance(3))
                next_frame();
        }
        on_restore = nullptr;
        for (std::size_t key = 0; key < kKeys.size(); ++key) {
            if (held[key])
                test::PushKey(kKeys[key].first, false);
        }
        layer::ShutdownLayer();
        ResetGraphics();
        layer::window_state = {};
        platform::DiscardWindowMessages();
        if (HasFailure())
            return;
    }
}

}  // namespace
