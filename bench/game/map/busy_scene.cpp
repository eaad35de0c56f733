/*
 * Builds busy map scenes in the global map state for drawing benchmarks and reports what such a
 * scene puts on screen. A Use…Map function picks the start map or the looping map and fills all
 * three tile layers so every cell has something to draw, with a panorama and fog switched on.
 * AddCrowd then adds moving events sized to that map, so the map must be chosen first.
 * UpdateAndDrawMap advances the map, the hero when there is a crowd, and the panorama and fog
 * scroll before drawing one frame through the given view. CountScene counts the nonzero tiles
 * inside the 20 x 15 screen window at the current scroll, the event characters, and whichever of
 * panorama and fog is set. Everything works through game::TheMapState, game::TheParty and
 * game::TheMainInterpreter, so each call sees what the previous one left there.
 */
#include "bench/game/map/busy_scene.h"

#include <cstddef>
#include <string>
#include <vector>

#include "game/core/settings/display_scale.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/event_character.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_change.h"
#include "game/map/map_state/map_state.h"
#include "game/map/map_state/map_update.h"
#include "game/map/view/map_view.h"
#include "tools/lib/demo/demo_characters.h"
#include "tools/lib/demo/demo_map.h"

namespace bench {
namespace {

// Only the cells inside this 20 x 15 window, starting at the tile under the scroll position, are
// counted by CountScene.
constexpr int kScreenColumns = 20;
constexpr int kScreenRows = 15;

// Water everywhere below, fences and trunks in between, tree tops above.
void FillLayers(game::MapData& map) {
    const int width = map.header.width;
    const int height = map.header.height;
    // The grid marks every cell as water, so WaterTileAt picks each tile's shape from an all-water
    // neighbourhood.
    const std::vector<std::string> pond(static_cast<std::size_t>(height),
                                        std::string(static_cast<std::size_t>(width), '~'));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const auto column = static_cast<std::size_t>(x);
            const auto row = static_cast<std::size_t>(y);
            map.tileLayers[0][column][row] = tools::WaterTileAt(pond, x, y);
            // Layer 1 is a checkerboard: (0, 0) gets a fence and (1, 0) a trunk.
            map.tileLayers[1][column][row] = (x + y) % 2 == 0 ? tools::kFence : tools::kTrunk;
            map.tileLayers[2][column][row] = tools::kTreeTop;
        }
    }
}

void UsePanoramaAndFog() {
    game::MainInterpreter& m = game::TheMainInterpreter;
    // Both images are set to -2, which CountScene counts as in use because it only treats -1 as
    // unset.
    m.PanoramaImage = m.FogImage = -2;
    m.PanoramaFile = tools::kDemoPanoramaImage;
    m.FogFile = tools::kDemoFogImage;
    m.PanoramaScrollX = m.FogScrollX = 8;
    m.FogOpacity = 128;
}

// The map cell a screen cell shows: wrapped on a looping axis, -1 outside the map.
int MapCell(int cell, int size, bool loops) {
    // C++ % keeps the sign of the dividend, hence adding size before the second %: cell -1 on size
    // 20 gives ((-1 % 20) + 20) % 20 = 19.
    if (loops)
        return ((cell % size) + size) % size;
    return cell >= 0 && cell < size ? cell : -1;
}

}  // namespace

void UseStartMap() {
    game::ResetMapState(game::TheMapState);
    game::ChangeMap(game::TheMapState, 0);
}

// The map state is not reset here; mapData is replaced by the demo start map, and the demo tile
// set is installed and taken as set 0.
void UseBusyStartMap() {
    game::MapState& mapState = game::TheMapState;
    mapState.mapData = tools::DemoStartMap();
    FillLayers(mapState.mapData);
    mapState.tileSetList.sets = {tools::DemoTileSet()};
    game::TakeTileSet(mapState, 0);
    UsePanoramaAndFog();
}

// Map 1 is loaded through ChangeMap, which supplies its tile set, and then only its layers are
// overwritten.
void UseBusyLoopMap() {
    game::MapState& mapState = game::TheMapState;
    game::ResetMapState(mapState);
    game::ChangeMap(mapState, 1);
    FillLayers(mapState.mapData);
    UsePanoramaAndFog();
}

void AddCrowd(int events) {
    game::MapState& mapState = game::TheMapState;
    // Events are spread over x from 1 to map width - 2, keeping clear of the left and right edges.
    const int width = game::GetMapWidth() - 2;
    for (int i = 0; i < events; ++i) {
        game::MapEvent event(i);
        event.x = 1 + i % width;
        // This reads as 1 + (((i / width) * 2) % (height - 1)): with width 20 and map height 15,
        // event 45 lands at x = 1 + 5 = 6 and y = 1 + 4 % 14 = 5.
        event.y = 1 + (i / width) * 2 % (game::GetMapHeight() - 1);
        game::EventPage& page = event.pages[0];
        // Even events use the NPC sheet and odd ones the double sheet; every third event (i % 3 ==
        // 0) gets move kind 2, the rest move kind 0.
        page.graphic.graphicName = i % 2 == 0 ? tools::kDemoNpcSheet : tools::kDemoDoubleSheet;
        page.movement.moveKind = i % 3 == 0 ? 2 : 0;
        page.movement.moveFrequency = 0;
        page.movement.moveSpeed = 4;
        page.movement.characterOptions = 0x02;
        page.options = {0, 0, 0};
        mapState.mapData.events.push_back(event);
        // The event is added both to the map data and as a character built with the current map
        // number, so the counts of sprites follow the crowd.
        mapState.eventCharacters.emplace_back(mapState.mapNumber, event);
    }
}

void UpdateAndDrawMap(game::MapView& view, int crowd) {
    game::UpdateMap(game::TheMapState);
    // The hero is only updated when a crowd was added.
    if (crowd > 0)
        game::UpdateHero(game::TheParty);
    game::ScrollPanoramaAndFog(view);
    game::DrawMap(view);
}

void CountScene(benchmark::State& state) {
    const game::MapState& mapState = game::TheMapState;
    const int width = game::GetMapWidth();
    const int height = game::GetMapHeight();
    const int pixelsPerTile = 4 * game::TileSize;
    // Scroll positions are divided by 4 * TileSize to find the top-left tile of the screen window.
    const int left = mapState.scrollX / pixelsPerTile;
    const int top = mapState.scrollY / pixelsPerTile;
    int tiles = 0;
    for (const auto& layer : mapState.mapData.tileLayers) {
        for (int row = top; row < top + kScreenRows; ++row) {
            const int y = MapCell(row, height, mapState.loopsVertically != 0);
            // The y >= 0 test skips the whole row when it falls outside a map that does not loop
            // vertically.
            for (int column = left; column < left + kScreenColumns && y >= 0; ++column) {
                const int x = MapCell(column, width, mapState.loopsHorizontally != 0);
                // Layers are indexed [x][y], column first, as FillLayers writes them.
                if (x >= 0 && layer[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] != 0)
                    ++tiles;
            }
        }
    }
    const game::MainInterpreter& m = game::TheMainInterpreter;
    state.counters["tiles"] = tiles;
    state.counters["sprites"] = static_cast<double>(mapState.eventCharacters.size());
    // Each of panorama and fog whose image is not -1 adds one; after UsePanoramaAndFog both are
    // -2, so this gives 2.
    state.counters["layers"] = (m.PanoramaImage != -1 ? 1 : 0) + (m.FogImage != -1 ? 1 : 0);
}

}  // namespace bench
