#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "platform/display/display_hooks.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "platform/system/clock.h"
#include "tests/layer/core/fake_services.h"
#include "tests/support/temp_tree.h"

namespace test {

// A fake clock that keeps moving on its own, at twice the pace of the real one, so that the
// layer's busy waits end quickly and its sleeps cost nothing. It moves a millisecond of real time
// apart, by the real time passed since its last move: a move the machine runs late loses nothing
// (up to a bound, so that no single move leaps far ahead), and the process is not woken tens of
// thousands of times a second, which on a loaded machine costs more than the tests' own work.
// Between its moves each reading moves it on by a nanosecond, as a real clock moves between two
// readings: a reader that counts the changes of the nanosecond and the millisecond clocks finds
// the nanoseconds changed at each reading, however the moves fall between its reads.
class TickingClock {
  public:
    TickingClock() : ticker_([this] { Tick(); }) {}
    ~TickingClock() {
        stop_ = true;
        ticker_.join();
        platform::RemoveFakeClock();
    }
    TickingClock(const TickingClock&) = delete;
    TickingClock& operator=(const TickingClock&) = delete;

    // Stops the ticking and the readings' steps, so that only the layer's own sleeps move the
    // clock: a measured wait then counts the sleeps alone, however slowly the machine runs them.
    void Pause() {
        paused_ = true;
        platform::SetFakeClockReadStep(0);
    }

  private:
    static constexpr int kPace = 2;
    static constexpr std::chrono::microseconds kPeriod{1000};
    // In the fake clock's nanoseconds.
    static constexpr std::uint64_t kLongestMove = 20'000'000;
    static constexpr std::uint64_t kReadStep = 1;

    void Tick() {
        std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(kPeriod);
            const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
            const auto passed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last);
            last = now;
            if (!paused_) {
                platform::AdvanceFakeClock(
                    std::min(static_cast<std::uint64_t>(passed.count()) * kPace, kLongestMove));
            }
        }
    }

    bool installed_ = (platform::InstallFakeClock(1'000'000'000'000),
                       platform::SetFakeClockReadStep(kReadStep), true);
    std::atomic<bool> stop_{false};
    std::atomic<bool> paused_{false};
    std::thread ticker_;
};

// The layer in a temporary folder with a fresh window state, fresh graphics on the headless
// display and the recording fakes of the pending services; the layer is shut down after each
// test.
class LayerTest : public testing::Test {
  protected:
    void SetUp() override {
        ResetFakes();
        previous_folder_ = platform::GetCurrentFolder();
        platform::SetCurrentFolder(platform::DiskPathToGamePath(tree.root().string()));
        layer::SetLogEnabled(1);
        layer::window_state = {};
        layer::window_state.window_mode = 1;
        ResetGraphics();
    }
    // The graphics end waits for an inactive window to come back; a test may leave it inactive.
    void TearDown() override {
        layer::window_state.active = 1;
        layer::ShutdownLayer();
        ResetGraphics();
        platform::SetCurrentFolder(previous_folder_);
        layer::SetLogFolder("");
    }

    static void ResetGraphics() {
        layer::direct_draw = layer::DirectDrawContext{};
        layer::draw_settings = layer::DrawSettings{};
        platform::ResetDisplayHooks();
    }

    std::string ReadLog() const { return tree.read("Log.txt"); }

    TempTree tree;
    TickingClock clock;
    std::string previous_folder_;
};

}  // namespace test
