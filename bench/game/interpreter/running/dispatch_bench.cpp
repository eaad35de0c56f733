// Lines per second of the dispatcher over continue codes, and of message text expansion.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/state/variable_store.h"
#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/running/event_interpreter.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace {

// The list is 10000 commands of code 210010 that all share prepared pointers to counter, one and
// zero, followed by one closing command; it is copied into the interpreter once and restarted at
// its first line each iteration.
void BM_DispatchFastCodes(benchmark::State& state) {
    std::int32_t counter = 0, one = 1, zero = 0;
    std::vector<game::EventCommand> commands;
    for (int i = 0; i < 10000; ++i) {
        commands.push_back(tools::CommandListBuilder().Add(210010).Build()[0]);
        commands.back().preparedPointers = {&counter, &one, &zero};
    }
    // An empty builder's Build() still yields a command at index 0, which becomes the list's last
    // line.
    commands.push_back(tools::CommandListBuilder().Build()[0]);
    game::EventInterpreter interpreter;
    interpreter.ownCommands = commands;
    for (auto _ : state) {
        interpreter.StartInterpreter(game::CommandListRef::Own(), -1, -1);
        benchmark::DoNotOptimize(game::DispatchCommands(interpreter));
    }
    // The closing command is counted too, so each iteration reports 10001 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(commands.size()));
}
BENCHMARK(BM_DispatchFastCodes);

void BM_ExpandMessage(benchmark::State& state) {
    // Variable set 0 holds 1, 2 and 3, so the \v[1] in the text has a value to expand.
    game::TheVariableStore.variableSets = {{1, 2, 3}};
    const std::string text =
        "\\c[2]Hello \\v[1], \\f[20]this is \\E a message\\.\n"
        "\x95\\ with \\i[3] icons and \\sp[5] speed <C> centred\\!";
    for (auto _ : state)
        benchmark::DoNotOptimize(game::ExpandMessageText(text, -1, -1, 0, {}));
}
BENCHMARK(BM_ExpandMessage);

}  // namespace
