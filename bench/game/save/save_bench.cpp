// Goals: a busy game saved to bytes (body and sealing, disk excluded) in 10 ms or
// less; the check of its file before a load (phase 1) in 10 ms or less; recording one frame's
// keys in 20 ns or less.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/game/map/demo_game_session.h"
#include "bench/game/save/busy_game.h"
#include "game/core/data_files/data_file_scrambler.h"
#include "game/save/replay_recorder.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/save_frame.h"
#include "game/save/save_state.h"

namespace {

void BM_SaveBusyGameToBytes(benchmark::State& state) {
    DemoGameSession session(state, "save-bench");
    if (!session.started())
        return;
    busy_game::Make();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> file = game::BuildSaveFile(
            game::RunningGameParts(), game::kSaveFormatVersion, game::ChooseScrambleHeader(12345));
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveBusyGameToBytes)->Unit(benchmark::kMillisecond);

void BM_CheckBusySaveFile(benchmark::State& state) {
    DemoGameSession session(state, "load-bench");
    if (!session.started())
        return;
    busy_game::Make();
    if (!game::WriteSaveFile(1, true, game::kDefaultSavePrefix)) {
        state.SkipWithError("the busy game cannot be saved");
        return;
    }
    for (auto _ : state) {
        if (!game::ReadSaveFile(1, true, false, game::kDefaultSavePrefix)) {
            state.SkipWithError("the busy save does not load");
            return;
        }
    }
}
BENCHMARK(BM_CheckBusySaveFile)->Unit(benchmark::kMillisecond);

void BM_RecordReplayFrame(benchmark::State& state) {
    game::ReplayRecorder recorder;
    game::ReplayKeys keys;
    std::uint32_t frame = 0;
    for (auto _ : state) {
        // A key held for a few frames, then another: runs of changing lengths.
        keys.right = (frame >> 3) & 1;
        keys.confirm = (frame >> 5) & 1;
        recorder.RecordReplayKeys(keys);
        ++frame;
    }
    benchmark::DoNotOptimize(recorder.Entries.data());
}
BENCHMARK(BM_RecordReplayFrame);

}  // namespace
