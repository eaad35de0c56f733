// What the save-slot cache costs a game: a save of the busy game followed by a read of the
// slot's variables, as a save menu shows them, and a variable written into another slot and
// read back (commands 220, 221 and 222), disk writes included, with the bytes each store reads;
// a store into a slot whose file another program replaced; and what it keeps of the slots a game
// names that have no files.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/game/map/demo_game_session.h"
#include "bench/game/save/busy_game.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/variable_store.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"
#include "platform/files/file_hooks.h"
#include "tests/support/counted_reads.h"

namespace {

constexpr std::int32_t kPlaySeconds = 9000012;
constexpr std::int32_t kVariable = 2000003;
constexpr std::int32_t kString = 3000001;

// The bytes read through the layer's files per iteration, as a counter.
void CountReads(benchmark::State& state, const test::CountedReads& counted) {
    state.counters["read_bytes_per_store"] = benchmark::Counter(
        static_cast<double>(counted.bytes()), benchmark::Counter::kAvgIterations);
}

// The file layer's file system as one with plain renames only, for the object's life.
class PlainRenamesOnly {
  public:
    explicit PlainRenamesOnly(bool only) { platform::SetPlainRenamesOnly(only); }
    ~PlainRenamesOnly() { platform::SetPlainRenamesOnly(false); }
    PlainRenamesOnly(const PlainRenamesOnly&) = delete;
    PlainRenamesOnly& operator=(const PlainRenamesOnly&) = delete;
};

int CopiesIn(const std::filesystem::path& folder, const std::string& stem) {
    int copies = 0;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder))
        copies += entry.path().filename().string().starts_with(stem) ? 1 : 0;
    return copies;
}

void BM_SaveThenReadTheSlot(benchmark::State& state) {
    DemoGameSession session(state, "slot-save-bench");
    if (!session.started())
        return;
    busy_game::Make();
    const test::CountedReads counted;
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
    CountReads(state, counted);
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
    const test::CountedReads counted;
    std::int32_t value = 0;
    for (auto _ : state) {
        game::SetSlotVariable(2, kVariable, ++value, game::kDefaultSavePrefix);
        if (game::GetSlotVariable(2, kVariable, game::kDefaultSavePrefix) != value) {
            state.SkipWithError("the slot does not read what was written");
            return;
        }
    }
    CountReads(state, counted);
}
BENCHMARK(BM_WriteThenReadASlotVariable)->Unit(benchmark::kMillisecond);

// A store (command 222) into a slot whose file another copy of the game has just replaced with a
// save of its own, as two copies storing into one slot in turns do: the store keeps that file
// beside the slot before it writes. With no copies beside the slot, the copy is moved away between
// stores, out of the timing, so that each store keeps one; with the copies at their bound, each
// store lets the oldest go. On a file system with plain renames only (the tests' stand-in for FAT
// through FUSE, which gives every file renamed the time of the rename), each name is taken by an
// empty file first.
void BM_StoreOverAnotherWritersFile(benchmark::State& state) {
    DemoGameSession session(state, "slot-other-writer-bench");
    if (!session.started())
        return;
    busy_game::Make();
    namespace fs = std::filesystem;
    const fs::path folder = session.folder() / "Save";
    const bool saved3 = game::WriteSaveFile(3, true, game::kDefaultSavePrefix);
    // The other writer's save holds another value.
    game::TheVariableStore.stringVariables[0] = "the other writer's";
    if (!saved3 || !game::WriteSaveFile(2, true, game::kDefaultSavePrefix)) {
        state.SkipWithError("the busy game cannot be saved");
        return;
    }
    std::ifstream saved(folder / "SaveData03.sav", std::ios::binary);
    const std::string other((std::istreambuf_iterator<char>(saved)),
                            std::istreambuf_iterator<char>());
    game::GetSlotVariable(2, kVariable, game::kDefaultSavePrefix);
    const auto copiesBeside = static_cast<int>(state.range(0));
    for (int copy = 1; copy <= copiesBeside; ++copy)
        std::ofstream(folder / game::FormatText("SaveData02.sav.refused-%d", copy)) << copy;
    const PlainRenamesOnly plainRenames(state.range(1) != 0);
    const test::CountedReads counted;
    std::int32_t value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Bytes of their own each time, which no copy holds yet.
        std::ofstream(folder / "incoming", std::ios::binary) << other << value;
        fs::rename(folder / "incoming", folder / "SaveData02.sav");
        state.ResumeTiming();
        game::SetSlotVariable(2, kVariable, ++value, game::kDefaultSavePrefix);
        state.PauseTiming();
        const bool kept = copiesBeside > 0 || fs::remove(folder / "SaveData02.sav.refused-1");
        if (!kept || CopiesIn(folder, "SaveData02.sav.refused-") > 8) {
            state.SkipWithError("the other writer's file was not kept within the bound");
            return;
        }
        state.ResumeTiming();
    }
    CountReads(state, counted);
    state.counters["save_bytes"] = static_cast<double>(other.size());
}
BENCHMARK(BM_StoreOverAnotherWritersFile)
    ->ArgNames({"copies_beside", "plain_renames"})
    ->Args({0, 0})
    ->Args({8, 0})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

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
