// The map-side commands' costs: the tile command filling a whole 100 x 100 layer with its
// autotile shape pass, and a common event looping over character and map queries of the
// special-value command.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/core/events/common_event.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/map_and_characters/tile_commands.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_change.h"
#include "tests/game/map/map_state_fixture.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace {

// This is the count given to command 179, so one run of the event executes 10000 passes of the
// kLinesPerPass lines.
constexpr std::int32_t kPasses = 10000;
// The counted loop line, its ten queries and its loop end.
constexpr std::int64_t kLinesPerPass = 12;

// Var(10) is 2000010; the query results go to ids 2000001 to 2000010, which need the resize of
// variable set 0 below.
constexpr std::int32_t Var(int index) {
    return 2000000 + index;
}

// Item goes into bits 16 and up, kind into bits 12 to 15 while it stays under 16: Query(2, 3) is
// (3 << 16) | (2 << 12) = 196608 + 8192 = 204800.
constexpr std::int32_t Query(int kind, int item = 0) {
    return (item << 16) | (kind << 12);
}

// A map with an event every few tiles, the hero in its middle.
void LoadMap(int width, int height) {
    game::TheMapState = game::MakeLoadedMap(width, height, 0);
    // A single default tile set is installed and taken as set 0, so the map has one to take before
    // its tiles are changed.
    game::TheMapState.tileSetList.sets.assign(1, game::TileSet{});
    game::TakeTileSet(game::TheMapState, 0);
    // Event n is placed at x = n % 10 * 2 and y = n / 10 * 3, two rows of ten at x 0, 2, …, 18 and
    // y 0 and 3, which fit both the 20 x 15 and the 100 x 100 map.
    for (int number = 0; number < 20; ++number) {
        game::MapEvent event(number);
        game::TheMapState.mapData.events.push_back(event);
        game::PlaceCharacter(game::TheMapState.eventCharacters.emplace_back(1, event),
                             number % 10 * 2, number / 10 * 3, 0);
    }
    // The party is reset and then put at the centre: (50, 50) on the 100 x 100 map and (10, 7) on
    // the 20 x 15 one.
    game::TheParty = game::Party();
    game::PlaceCharacter(game::TheParty, width / 2, height / 2, 0);
}

void BM_FillWholeLayer(benchmark::State& state) {
    LoadMap(100, 100);
    game::EventInterpreter interpreter;
    interpreter.SetUpInterpreter(0, false);
    // Tile alternates between 3 and 2 each iteration, so every fill writes values that differ from
    // those already in the layer.
    std::int32_t tile = 3;
    for (auto _ : state) {
        tools::CommandListBuilder list;
        // A new one-command list is built each iteration and run as the interpreter's own list,
        // and ChangeMapTiles is called on it directly instead of going through RunInterpreter.
        interpreter.ownCommands = list.Add(242, {1, 0, 0, 100, 100, tile}).Build();
        interpreter.StartInterpreter(game::CommandListRef::Own(), -1, -1);
        game::ChangeMapTiles(interpreter);
        tile = tile == 3 ? 2 : 3;
    }
    // One cell is read after the loop so the writes of the fills stay observable.
    benchmark::DoNotOptimize(game::TheMapState.mapData.tileLayers[0][0][0]);
}
BENCHMARK(BM_FillWholeLayer)->Unit(benchmark::kMicrosecond);

void BM_CharacterAndMapQueries(benchmark::State& state) {
    LoadMap(20, 15);
    tools::CommandListBuilder list;
    list.Add(179, {kPasses});
    // Five queries of kind 1 and five of kind 2 with items 0 to 4; some argument pairs are
    // negative, so not every query lands on a map cell.
    list.Add(124, {Var(1), Query(1), -2, 0}, {}, 1);
    list.Add(124, {Var(2), Query(1), 5, 6}, {}, 1);
    list.Add(124, {Var(3), Query(1), 12, 11}, {}, 1);
    list.Add(124, {Var(4), Query(1), -3, 9}, {}, 1);
    list.Add(124, {Var(5), Query(1), 7, 12}, {}, 1);
    list.Add(124, {Var(6), Query(2, 0), 4, 4}, {}, 1);
    list.Add(124, {Var(7), Query(2, 1), 6, 3}, {}, 1);
    list.Add(124, {Var(8), Query(2, 2), 9, 9}, {}, 1);
    list.Add(124, {Var(9), Query(2, 3), 3, 8}, {}, 1);
    list.Add(124, {Var(10), Query(2, 4), 15, 2}, {}, 1);
    list.Add(498);
    game::CommonEvents = game::CommonEventList();
    game::CommonEvents.events[0].commands = list.Build();
    game::TheVariableStore = game::VariableStore();
    game::TheVariableStore.variableSets[0].resize(100);
    game::TheScreenState.SceneNumber = 1;
    game::EventInterpreter interpreter;
    // The interpreter is set up once and restarted at common event 0 each iteration.
    interpreter.SetUpInterpreter(0, false);
    for (auto _ : state) {
        interpreter.StartInterpreter(game::CommandListRef::Common(0), -1, 0);
        game::RunInterpreter(interpreter);
    }
    benchmark::DoNotOptimize(game::TheVariableStore.variableSets[0][10]);
    // Items are passes times twelve lines, so the reported rate reads as lines per second.
    state.SetItemsProcessed(state.iterations() * kPasses * kLinesPerPass);
}
BENCHMARK(BM_CharacterAndMapQueries);

}  // namespace
