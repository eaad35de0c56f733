// What the save-slot cache costs a game: a save of the busy game followed by a read of the
// slot's variables, as a save menu shows them, and a variable written into another slot and
// read back (commands 220, 221 and 222), disk writes included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/game/map/demo_game_session.h"
#include "bench/game/save/busy_game.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"

namespace {

constexpr std::int32_t kPlaySeconds = 9000012;
constexpr std::int32_t kVariable = 2000003;
constexpr std::int32_t kString = 3000001;

void BM_SaveThenReadTheSlot(benchmark::State& state) {
    DemoGameSession session(state, "slot-save-bench");
    if (!session.started())
        return;
    busy_game::Make();
    std::int64_t read = 0;
    for (auto _ : state) {
        if (!game::WriteSaveFile(1, true, game::kDefaultSavePrefix)) {
            state.SkipWithError("the busy game cannot be saved");
            return;
        }
        read += game::GetSlotVariable(1, kPlaySeconds, game::kDefaultSavePrefix);
        read += game::GetSlotVariable(1, kVariable, game::kDefaultSavePrefix);
        read += static_cast<std::int64_t>(
            game::GetSlotString(1, kString, game::kDefaultSavePrefix).size());
    }
    benchmark::DoNotOptimize(read);
}
BENCHMARK(BM_SaveThenReadTheSlot)->Unit(benchmark::kMillisecond);

void BM_WriteThenReadASlotVariable(benchmark::State& state) {
    DemoGameSession session(state, "slot-variable-bench");
    if (!session.started())
        return;
    busy_game::Make();
    if (!game::WriteSaveFile(2, true, game::kDefaultSavePrefix)) {
        state.SkipWithError("the busy game cannot be saved");
        return;
    }
    std::int32_t value = 0;
    for (auto _ : state) {
        game::SetSlotVariable(2, kVariable, ++value, game::kDefaultSavePrefix);
        if (game::GetSlotVariable(2, kVariable, game::kDefaultSavePrefix) != value) {
            state.SkipWithError("the slot does not read what was written");
            return;
        }
    }
}
BENCHMARK(BM_WriteThenReadASlotVariable)->Unit(benchmark::kMillisecond);

}  // namespace
