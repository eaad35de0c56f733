// A full-screen window away from the screen, the layer running while inactive as the game has
// it, on the headless display: the passes its pump runs and the share of a core its thread takes
// in each second away, nothing playing.
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "bench/layer/headless_layer.h"
#include "layer/core/layer_api.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_drivers.h"
#include "layer/core/window/window_state.h"
#include "platform/window/message_queue.h"

namespace {

// Pump passes counted by CountPass over all iterations, divided at the end by the total wall time.
std::atomic<long> passes{0};
// The driver's own hook, kept so that CountPass can still call it and so that it can be put back
// afterwards.
void (*serve_after_passes)() = nullptr;

void CountPass() {
    ++passes;
    serve_after_passes();
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_ASecondAwayFromAFullScreenWindow(benchmark::State& state) {
    const std::optional<std::filesystem::path> folder =
        bench::StartHeadlessLayer(state, "bench_away");
    if (!folder)
        return;
    // The hook must be saved before CountPass is installed; in the other order CountPass would
    // call itself.
    serve_after_passes = layer::window_drivers.serve_after_passes;
    layer::window_drivers.serve_after_passes = CountPass;
    layer::window_state.window_mode = 0;
    layer::window_state.run_while_inactive = 1;
    double seconds = 0.0;
    double busy = 0.0;
    passes = 0;
    for (auto _ : state) {
        layer::window_state.active = 0;
        // After one second this thread posts an activate message with active 1, which is the
        // message the wait below is to end on.
        std::thread activator([] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            platform::Message activate;
            activate.kind = platform::MessageKind::kActivate;
            activate.active = 1;
            platform::PostWindowMessage(activate);
        });
        const auto start = std::chrono::steady_clock::now();
        const double busy_start = ThreadSeconds();
        layer::WaitWhileInactive();
        // This thread's processor time divided by wall time gives the core share: 0.01 s busy in
        // 1.0 s away is 1 %.
        busy += ThreadSeconds() - busy_start;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Joined every round, because a std::thread that is still joinable when destroyed ends the
        // program.
        activator.join();
    }
    state.counters["passes_a_second"] = static_cast<double>(passes) / seconds;
    state.counters["core_percent"] = 100.0 * busy / seconds;
    layer::window_drivers.serve_after_passes = serve_after_passes;
    // Sets back the window mode that StartHeadlessLayer set, before the layer is shut down.
    layer::window_state.window_mode = 1;
    layer::ShutdownLayer();
    std::filesystem::remove_all(*folder);
}
BENCHMARK(BM_ASecondAwayFromAFullScreenWindow)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
