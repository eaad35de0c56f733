// What the bounds of the held texts cost when they refuse: 100 string commands each whose result
// the total of the string variables leaves no room for (a replace, a file read and an expanded
// string reference), and copies of a long text into 64 database records, with the process's
// peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/data_files/string_bound.h"
#include "game/core/databases/database.h"
#include "game/core/events/common_event.h"
#include "game/core/messages/error_box.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/program/program_entry.h"
#include "platform/files/game_path.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr int kCommands = 100;

constexpr std::int32_t Str(int index) {
    return 3000000 + index;
}

constexpr std::int32_t StringOperation(int operation, int source) {
    return source | (operation << 8);
}

int refusals = 0;

void CountRefusal(std::string_view, std::string_view, std::string_view) {
    ++refusals;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Runs a list as common event 0 in one frame.
void RunList(const tools::CommandListBuilder& list) {
    game::CommonEvents.events[0].commands = list.Build();
    game::EventInterpreter interpreter;
    interpreter.SetUpInterpreter(0, false);
    interpreter.StartInterpreter(game::CommandListRef::Common(0), -1, 0);
    game::RunInterpreter(interpreter);
}

// Fresh state with errors counted, not shown.
void FreshState() {
    game::InstallHeldTextShares();
    game::CommonEvents = game::CommonEventList();
    game::TheVariableStore = game::VariableStore();
    game::CDataBase = game::DataBase();
    game::TheScreenState.SceneNumber = 1;
    game::SetErrorBoxSink(&CountRefusal);
    refusals = 0;
}

// Under a total of 256 MiB, three strings of 64 MiB and string 2 of 40 MiB leave 24 MiB beside
// them; string 3 holds 1 MiB of "a" and "big.txt" in the game folder holds 30 MiB.
class NearlyFullTotal {
  public:
    NearlyFullTotal()
        : folder_(std::filesystem::temp_directory_path() /
                  ("text-bound-" + std::to_string(getpid()))),
          previous_(platform::CurrentDiskFolder()),
          previousBound_(game::HeldTextBound) {
        game::HeldTextBound = 256 * kMiB;
        FreshState();
        for (int i = 10; i <= 12; ++i)
            game::TheVariableStore.StoreStringById(Str(i), std::string(64 * kMiB, 'f'));
        game::TheVariableStore.StoreStringById(Str(2), std::string(40 * kMiB, 'b'));
        game::TheVariableStore.StoreStringById(Str(3), std::string(kMiB, 'a'));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "big.txt") << std::string(30 * kMiB, 'c');
        platform::SetCurrentDiskFolder(folder_.string());
    }
    ~NearlyFullTotal() {
        platform::SetCurrentDiskFolder(previous_);
        std::filesystem::remove_all(folder_);
        game::HeldTextBound = previousBound_;
    }
    NearlyFullTotal(const NearlyFullTotal&) = delete;
    NearlyFullTotal& operator=(const NearlyFullTotal&) = delete;

  private:
    std::filesystem::path folder_;
    std::string previous_;
    std::size_t previousBound_;
};

// 100 copies of one command in one frame; the benchmark fails unless each was refused.
void RunRefused(benchmark::State& state, std::int32_t code, const std::vector<std::int32_t>& args,
                const std::vector<std::string>& strings) {
    const NearlyFullTotal total;
    tools::CommandListBuilder list;
    for (int i = 0; i < kCommands; ++i)
        list.Add(code, args, strings);
    for (auto _ : state) {
        refusals = 0;
        RunList(list);
        if (refusals != kCommands)
            state.SkipWithError("not every command was refused");
    }
    state.SetItemsProcessed(state.iterations() * kCommands);
    state.counters["peak_MB"] = PeakMegabytes();
}

// "a" into 30 bytes in 1 MiB: 30 MiB.
void BM_RefusedReplace(benchmark::State& state) {
    RunRefused(state, 122, {Str(3), StringOperation(9, 0), 0}, {"a", std::string(30, 'r')});
}
BENCHMARK(BM_RefusedReplace)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RefusedFileRead(benchmark::State& state) {
    RunRefused(state, 122, {Str(5), StringOperation(5, 0), 0}, {"big.txt"});
}
BENCHMARK(BM_RefusedFileRead)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RefusedStringReference(benchmark::State& state) {
    RunRefused(state, 122, {Str(5), StringOperation(0, 0), 0}, {"\\s[2]"});
}
BENCHMARK(BM_RefusedStringReference)->Unit(benchmark::kMillisecond)->Iterations(1);

// A string of 32 MiB copied into 64 records of the changeable database, in one frame.
void BM_DatabaseTextCopies(benchmark::State& state) {
    constexpr int kRecords = 64;
    for (auto _ : state) {
        state.PauseTiming();
        FreshState();
        game::CDataBase.types.resize(1);
        game::CDataBase.types[0].contentCodes = {2000};
        game::CDataBase.ResizeDBDataList(0, kRecords);
        game::TheVariableStore.StoreStringById(Str(1), std::string(32 * kMiB, 'd'));
        tools::CommandListBuilder list;
        for (int data = 0; data < kRecords; ++data)
            list.Add(250, {0, data, 0, 0, Str(1)});
        state.ResumeTiming();
        RunList(list);
    }
    state.counters["refused"] = refusals;
    state.counters["peak_MB"] = PeakMegabytes();
    game::CDataBase = game::DataBase();
}
BENCHMARK(BM_DatabaseTextCopies)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
