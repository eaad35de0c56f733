/*
 * Answers tile questions on a grid of half tiles: tile index, tag, attribute, passability, free
 * quarters and counters. Each position is wrapped on a span of twice the map side and halved to
 * find its tile, so lookups here always wrap; IsInsideMap is what confines maps that do not loop.
 * An attribute works either in quarter mode, with one blocking bit per quarter of a tile, or in
 * direction mode, with a blocking bit per side. Passability looks at layers from the top down,
 * skipping empty tiles. It goes on to a lower layer only while the tile is marked as above
 * characters or interleaved.
 */
#include "game/map/tiles/tile_queries.h"

#include <algorithm>
#include <array>

#include "game/core/settings/game_info.h"
#include "game/map/map_state/map_state.h"
#include "game/map/tiles/tile_set.h"

namespace game {
namespace {

constexpr int kLayers = 3;

// Remainders keep the dividend's sign: a negative odd half tile is neither even nor odd.
bool IsEven(int v) {
    return v % 2 == 0;
}
bool IsOdd(int v) {
    return v % 2 == 1;
}

// Flag 8 set to 1 makes characters step whole tiles; a list with no flag 8 counts as unset.
bool StepsWholeTiles() {
    const auto& flags = TheGameInfo.gameFlags;
    return flags.size() > 8 && flags[8] == 1;
}

// With size 10 the span is 20. Wrap(-1, 10) is then 19, which halves to tile 9.
int Wrap(int v, int size) {
    const std::int64_t span = 2 * std::int64_t{size};
    return static_cast<int>(((v % span) + span) % span);
}

// The quarter bit of half-tile (c, r): upper left 0x08, upper right 0x04, lower left 0x02,
// lower right 0x01; none for a negative odd coordinate.
std::int32_t QuarterBit(int c, int r) {
    // For example, (3, 2) is the upper right quarter of tile (1, 1) and gives 0x04.
    if (IsEven(r))
        return IsEven(c) ? 0x08 : IsOdd(c) ? 0x04 : 0;
    if (IsOdd(r))
        return IsEven(c) ? 0x02 : IsOdd(c) ? 0x01 : 0;
    return 0;
}

// The highest layer from `layer` down whose tile at (c, r) is not the empty one; layer 0
// is taken whatever it holds.
int SkipEmptyLayers(const MapState& mapState, int c, int r, int layer) {
    while (layer > 0 && GetTileIndexAt(mapState, c, r, layer) == 0)
        --layer;
    return layer;
}

// leftColumn says whether the tested half column is the character's own x. With x odd, half
// columns x and x + 1 lie in two tiles (x 3 spans tiles 1 and 2). Moving right then crosses the
// right side of the left tile, and moving left crosses the left side of the right tile. With
// half-tile steps, side bits otherwise block from the left column only at even x, the down bit
// only at even y, and the up bit only at odd y.
bool BlocksInDirectionMode(std::int32_t a, bool leftColumn, int x, int y, int direction) {
    if ((a & kBlockAll) == kBlockAll)
        return true;
    if (direction == 6 && leftColumn && (a & kBlockRight) && IsOdd(x))
        return true;
    if (direction == 4 && !leftColumn && (a & kBlockLeft) && IsOdd(x))
        return true;
    if (StepsWholeTiles()) {
        return (direction == 2 && (a & kBlockDown)) || (direction == 8 && (a & kBlockUp)) ||
               (direction == 4 && (a & kBlockLeft)) || (direction == 6 && (a & kBlockRight));
    }
    return (direction == 6 && leftColumn && (a & kBlockRight) && IsEven(x)) ||
           (direction == 4 && leftColumn && (a & kBlockLeft) && IsEven(x)) ||
           (direction == 2 && (a & kBlockDown) && IsEven(y)) ||
           (direction == 8 && (a & kBlockUp) && IsOdd(y));
}

// Tests half column c in row y + 1. An index of -1 blocks. A step size of 2 in quarter mode blocks
// on any quarter bit of the tile. A tile that is neither above characters nor interleaved decides
// the result for every layer below it.
bool ColumnBlocks(const MapState& mapState, int c, int x, int y, int direction, int stepSize) {
    const int r = y + 1;
    for (int layer = kLayers - 1; layer >= 0; --layer) {
        layer = SkipEmptyLayers(mapState, c, r, layer);
        const int index = GetTileIndexAt(mapState, c, r, layer);
        if (index == -1)
            return true;
        const std::int32_t a = TileAttributeOf(mapState, index);
        if (a & kQuarterMode) {
            const std::int32_t blocking = stepSize == 2 ? kBlockAll : QuarterBit(c, r);
            if (a & blocking)
                return true;
        } else if (BlocksInDirectionMode(a, c == x, x, y, direction)) {
            return true;
        }
        if (!(a & (kAboveCharacters | kInterleaved)))
            return false;
    }
    return false;
}

}  // namespace

// Returns -1 for a map without size, a layer outside 0 to 2, a position outside the layer's data
// or a negative tile. Values from kEmptyTile up give value / kEmptyTile - 1; lower values are
// shifted by kFirstBaseIndex.
int GetTileIndexAt(const MapState& mapState, int x, int y, int layer) {
    const MapData& map = mapState.mapData;
    const int width = map.header.width;
    const int height = map.header.height;
    if (width <= 0 || height <= 0 || layer < 0 || layer >= kLayers)
        return -1;
    const auto column = static_cast<std::size_t>(Wrap(x, width) / 2);
    const auto row = static_cast<std::size_t>(Wrap(y, height) / 2);
    const auto& tiles = map.tileLayers[static_cast<std::size_t>(layer)];
    if (column >= tiles.size() || row >= tiles[column].size())
        return -1;
    const std::int32_t v = tiles[column][row];
    if (v < 0)
        return -1;
    return v >= MapData::kEmptyTile ? v / MapData::kEmptyTile - 1 : v + TileSet::kFirstBaseIndex;
}

// Any index outside the list, -1 included, has tag 0.
std::uint8_t TileTagOf(const MapState& mapState, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < mapState.tags.size()
               ? mapState.tags[static_cast<std::size_t>(index)]
               : 0;
}

// Any index outside the list, -1 included, has no attribute bits.
std::int32_t TileAttributeOf(const MapState& mapState, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < mapState.attributes.size()
               ? mapState.attributes[static_cast<std::size_t>(index)]
               : 0;
}

bool IsInsideMap(const MapState& mapState, int x, int y) {
    const std::int64_t width = mapState.mapData.header.width;
    const std::int64_t height = mapState.mapData.header.height;
    // x stops one short at 2 × width - 1 because callers also test x + 1: with width 10, x runs
    // from 0 to 18, so x + 1 ends at 19. The 64-bit width keeps the doubling from overflowing.
    return (mapState.loopsHorizontally || (x >= 0 && x < 2 * width - 1)) &&
           (mapState.loopsVertically || (y >= 0 && y < 2 * height));
}

// Looks at half columns x and x + 1 in row y + 1 from the top layer down. The first layer where
// either has a tag gives the larger of the two.
std::uint8_t GetTileTagAt(const MapState& mapState, int x, int y) {
    if (mapState.mapNumber == -1)
        return 0;
    for (int layer = kLayers - 1; layer >= 0; --layer) {
        const std::uint8_t left = TileTagOf(mapState, GetTileIndexAt(mapState, x, y + 1, layer));
        const std::uint8_t right =
            TileTagOf(mapState, GetTileIndexAt(mapState, x + 1, y + 1, layer));
        if (left != 0 || right != 0)
            return std::max(left, right);
    }
    return 0;
}

// Both half columns the character covers in row y + 1 must let it pass.
bool CanPassTile(const MapState& mapState, int x, int y, int direction, int stepSize) {
    if (!IsInsideMap(mapState, x, y + 1))
        return false;
    return !ColumnBlocks(mapState, x, x, y, direction, stepSize) &&
           !ColumnBlocks(mapState, x + 1, x, y, direction, stepSize);
}

// Unlike ColumnBlocks, this goes through every non-empty layer down to 0 and tests only
// quarter-mode bits. A direction-mode tile never makes a quarter unfree.
bool IsQuarterFree(const MapState& mapState, int x, int y) {
    if (!IsInsideMap(mapState, x, y))
        return false;
    for (int layer = kLayers - 1; layer >= 0; --layer) {
        layer = SkipEmptyLayers(mapState, x, y, layer);
        const int index = GetTileIndexAt(mapState, x, y, layer);
        if (index == -1)
            return false;
        const std::int32_t a = TileAttributeOf(mapState, index);
        if ((a & kQuarterMode) && (a & QuarterBit(x, y)))
            return false;
    }
    return true;
}

bool HasCounterAt(const MapState& mapState, int x, int y) {
    if (mapState.mapNumber == -1)
        return false;
    auto is_counter = [&](int index) { return (TileAttributeOf(mapState, index) & kCounter) != 0; };
    for (int layer = kLayers - 1; layer >= 0; --layer) {
        // With whole-tile steps, only (x, y) is tested on each layer.
        if (StepsWholeTiles()) {
            const int index = GetTileIndexAt(mapState, x, y, layer);
            if (index != -1 && is_counter(index))
                return true;
            continue;
        }
        // Otherwise the six half positions in columns x - 1 to x + 1 and rows y and y + 1 are
        // tested. A layer where any of them has no index is passed over entirely.
        const std::array<std::array<int, 2>, 6> around{
            {{x, y}, {x - 1, y}, {x + 1, y}, {x, y + 1}, {x - 1, y + 1}, {x + 1, y + 1}}};
        std::array<int, 6> indices{};
        for (std::size_t i = 0; i < around.size(); ++i)
            indices[i] = GetTileIndexAt(mapState, around[i][0], around[i][1], layer);
        if (std::find(indices.begin(), indices.end(), -1) != indices.end())
            continue;
        if (std::any_of(indices.begin(), indices.end(), is_counter))
            return true;
    }
    return false;
}

}  // namespace game
