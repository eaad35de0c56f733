// Database text stores as a game runs them: command 250 putting a string variable's text into a
// text content of the changeable database, 1000 to a frame across 64 records. None is refused;
// a store that reports fails the benchmark.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/databases/database.h"
#include "game/core/events/common_event.h"
#include "game/core/messages/error_box.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/program/program_entry.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace {

constexpr int kStores = 1000;
constexpr int kRecords = 64;
constexpr std::int32_t kSourceText = 3000001;

int reports = 0;

void CountReport(std::string_view, std::string_view, std::string_view) {
    ++reports;
}

void BM_DataBaseTextStore(benchmark::State& state) {
    game::InstallHeldTextShares();
    game::CommonEvents = game::CommonEventList();
    game::CommonEvents.events.resize(1);
    game::TheVariableStore = game::VariableStore();
    game::CDataBase = game::DataBase();
    game::CDataBase.types.resize(1);
    game::CDataBase.typeDescs.resize(1);
    game::CDataBase.types[0].contentCodes = {1000, 2000};
    game::CDataBase.ResizeDBDataList(0, kRecords);
    game::TheScreenState.SceneNumber = 1;
    const game::ErrorBoxSink previous = game::SetErrorBoxSink(&CountReport);
    reports = 0;
    game::TheVariableStore.StoreStringById(kSourceText, "a record's name, 32 bytes long..");
    tools::CommandListBuilder list;
    // Type 0, data i, content 1 (the text), written directly from the string variable.
    for (int i = 0; i < kStores; ++i)
        list.Add(250, {0, i % kRecords, 1, 0, kSourceText});
    game::CommonEvents.events[0].commands = list.Build();
    for (auto _ : state) {
        game::EventInterpreter interpreter;
        interpreter.SetUpInterpreter(0, false);
        interpreter.StartInterpreter(game::CommandListRef::Common(0), -1, 0);
        game::RunInterpreter(interpreter);
    }
    if (reports != 0 || game::CDataBase.ReadDBString(0, kRecords - 1, 1).empty())
        state.SkipWithError("the stores did not all go through");
    state.SetItemsProcessed(state.iterations() * kStores);
    game::SetErrorBoxSink(previous);
    game::CDataBase = game::DataBase();
}
BENCHMARK(BM_DataBaseTextStore)->Unit(benchmark::kMicrosecond);

}  // namespace
