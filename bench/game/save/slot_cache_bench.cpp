// What the save-slot cache costs a game: a save of the busy game followed by a read of the
// slot's variables, as a save menu shows them, and a variable written into another slot and
// read back (commands 220, 221 and 222), disk writes included; and what it keeps of the slots a
// game names that have no files.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "bench/game/map/demo_game_session.h"
#include "bench/game/save/busy_game.h"
#include "game/core/messages/format_text.h"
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

// Reads of slots named by a text (command 221), each a name of its own that no file has: a million
// short names, and a thousand of 1 MiB. The process's peak resident memory is the counter; run
// each case alone (--benchmark_filter) for it to be the case's own.
void BM_ReadSlotsOfMissingNames(benchmark::State& state) {
    DemoGameSession session(state, "slot-names-bench");
    if (!session.started())
        return;
    const auto names = static_cast<int>(state.range(0));
    const std::string stem = "Save\\" + std::string(static_cast<std::size_t>(state.range(1)), 'm');
    std::int64_t read = 0;
    for (auto _ : state) {
        for (int name = 0; name < names; ++name)
            read += game::GetSlotVariable(0, kVariable, stem + game::FormatText("%07d.sav", name));
    }
    benchmark::DoNotOptimize(read);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["names_kept"] = static_cast<double>(game::TheSaveCache.Missing.size());
}
BENCHMARK(BM_ReadSlotsOfMissingNames)
    ->Args({1000000, 0})
    ->Args({1000, 1 << 20})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
