/*
 * Builds the demo's two maps, its tile set and the pictures they use, and packs them as files
 * below "Data". CellPicture paints every picture as a grid of flat cells; the maps are layers of
 * tile values filled by rectangle and by a pond mask, whose water cells get autotile values from
 * WaterTileAt. Both maps use tile set 1, which is why DemoMapFiles writes an empty tile set ahead
 * of DemoTileSet. The maps written to disk gain their events first; DemoStartMap and DemoLoopMap
 * alone carry tiles only.
 */
#include "tools/lib/demo/demo_map.h"

#include <algorithm>
#include <array>

#include "game/map/map_state/map_event_lookup.h"
#include "tools/lib/data_writers/tile_set_writer.h"
#include "tools/lib/demo/demo_events.h"

namespace tools {
namespace {

constexpr int kTile = 32;
constexpr int kBaseCells = 64;
constexpr int kAutotileFrames = 3;
constexpr int kAutotilePatterns = 10;
constexpr std::int32_t kWaterTile = 200000;

struct Rgba {
    std::uint8_t r, g, b, a;
};

// A picture of cells, each filled by its colour with a darker one-pixel frame.
template <typename ColourOf>
RgbaPicture CellPicture(int width, int height, int cellWidth, int cellHeight, ColourOf colourOf) {
    // Pixels are stored row by row, four bytes each (red, green, blue, alpha), so the reserve
    // covers the whole picture.
    RgbaPicture picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba colour = colourOf(x / cellWidth, y / cellHeight);
            // The first column and first row of each cell are its frame; with a 32-pixel cell,
            // pixels 0, 32, 64... on either axis are darkened.
            const bool frame = x % cellWidth == 0 || y % cellHeight == 0;
            // Frame pixels keep three quarters of each channel, so a channel of 200 becomes 150;
            // alpha is never shaded.
            const int shade = frame ? 3 : 4;
            picture.pixels.insert(picture.pixels.end(),
                                  {static_cast<std::uint8_t>(colour.r * shade / 4),
                                   static_cast<std::uint8_t>(colour.g * shade / 4),
                                   static_cast<std::uint8_t>(colour.b * shade / 4), colour.a});
        }
    }
    return picture;
}

// Entry n is the colour of base cell n, matching the DemoCell values 1 to 9; entry 0 has alpha 0,
// so cell 0 is clear.
constexpr std::array<Rgba, 10> kNamedCells = {{{0, 0, 0, 0},
                                               {70, 150, 60, 255},
                                               {180, 150, 100, 255},
                                               {110, 110, 125, 255},
                                               {160, 90, 60, 255},
                                               {40, 110, 50, 255},
                                               {150, 95, 45, 255},
                                               {210, 190, 130, 255},
                                               {105, 70, 40, 255},
                                               {30, 95, 35, 255}}};

// Layer values.
using Layer = std::vector<std::vector<std::int32_t>>;

// Both corners are inclusive, and the layer is indexed [x][y], column first.
void Fill(Layer& layer, int x0, int y0, int x1, int y1, std::int32_t value) {
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y)
            layer[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = value;
    }
}

game::MapData EmptyMap(int width, int height) {
    game::MapData map;
    map.header.width = width;
    map.header.height = height;
    // Tile set 1 is DemoTileSet, the second entry of the tile-set file written by DemoMapFiles.
    map.header.tileSetNumber = 1;
    game::ResetMapLayers(map, true, width, height);
    return map;
}

bool IsWater(const std::vector<std::string>& mask, int x, int y) {
    const int height = static_cast<int>(mask.size());
    // The width comes from the first row, so the mask must be non-empty with rows of equal length.
    const int width = static_cast<int>(mask[0].size());
    // Coordinates wrap around both edges, so a cell on one border sees the opposite border as its
    // neighbour: with width 10, x = -1 becomes 9.
    x = (x % width + width) % width;
    y = (y % height + height) % height;
    return mask[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '~';
}

// The mask is read by row [y][x] but the layer is written [x][y]; only '~' cells are changed, so
// the ground already filled elsewhere stays.
void PutWater(Layer& layer, const std::vector<std::string>& mask) {
    for (std::size_t y = 0; y < mask.size(); ++y) {
        for (std::size_t x = 0; x < mask[y].size(); ++x) {
            if (mask[y][x] == '~')
                layer[x][y] = WaterTileAt(mask, static_cast<int>(x), static_cast<int>(y));
        }
    }
}

}  // namespace

RgbaPicture DemoBasePicture() {
    // 8 x 8 cells of 32 pixels give a 256 x 256 picture holding the 64 base cells of the tile set.
    return CellPicture(8 * kTile, 8 * kTile, kTile, kTile, [](int cx, int cy) {
        const int cell = cy * 8 + cx;
        if (cell < static_cast<int>(kNamedCells.size()))
            return kNamedCells[static_cast<std::size_t>(cell)];
        // Cells past the named ones take colours from their number; cell 10 gives (40 + 530 % 200,
        // 40 + 970 % 200, 40 + 1510 % 200) = (170, 210, 150).
        return Rgba{static_cast<std::uint8_t>(40 + cell * 53 % 200),
                    static_cast<std::uint8_t>(40 + cell * 97 % 200),
                    static_cast<std::uint8_t>(40 + cell * 151 % 200), 255};
    });
}

RgbaPicture DemoAutotilePicture() {
    const int quarter = kTile / 2;
    // Each frame is two quarters wide and each pattern two quarters high, so the picture is 96 x
    // 320 pixels and a quarter-cell's column and row map back to frame and pattern.
    return CellPicture(2 * kAutotileFrames * quarter, 2 * kAutotilePatterns * quarter, quarter,
                       quarter, [](int column, int row) {
                           const int frame = column / 2;
                           const int pattern = row / 2;
                           return Rgba{static_cast<std::uint8_t>(20 + 8 * pattern),
                                       static_cast<std::uint8_t>(70 + 14 * pattern + 20 * frame),
                                       static_cast<std::uint8_t>(150 + 35 * frame), 255};
                       });
}

RgbaPicture DemoPanoramaPicture() {
    // 320 x 240 holds 10 x 7.5 cells; blue falls from 230 at the left to 149 at cx = 9.
    return CellPicture(320, 240, kTile, kTile, [](int cx, int cy) {
        return Rgba{static_cast<std::uint8_t>(60 + 12 * cy),
                    static_cast<std::uint8_t>(90 + 10 * cy),
                    static_cast<std::uint8_t>(230 - 9 * cx), 255};
    });
}

RgbaPicture DemoFogPicture() {
    return CellPicture(640, 480, kTile, kTile, [](int cx, int cy) {
        // (cx + 2 * cy) % 5 picks one of five levels 90, 125, ... 230, so the level never passes
        // 255 and shifts diagonally across the cells.
        const auto level = static_cast<std::uint8_t>(90 + (cx + 2 * cy) % 5 * 35);
        return Rgba{level, level, static_cast<std::uint8_t>(level / 2 + 100), 255};
    });
}

game::TileSet DemoTileSet() {
    // Base cell values are offset by kFirstBaseIndex in the attributes array; cells not listed
    // keep what MakeTileSet gives them.
    game::TileSet set = MakeTileSet(kBaseCells);
    set.name = "demo";
    set.imageNames[0] = kDemoBaseImage;
    set.imageNames[1] = kDemoAutotileImage;
    constexpr auto base = game::TileSet::kFirstBaseIndex;
    const std::pair<std::int32_t, std::int32_t> attributes[] = {
        {kWall, game::kBlockAll},
        {kQuarterBlock, game::kQuarterMode | game::kBlockDown},
        {kBush, game::kBush},
        {kCounter, game::kCounter | game::kBlockAll},
        {kFence, game::kInterleaved | game::kBlockAll},
        {kTrunk, game::kBlockAll},
        {kTreeTop, game::kAboveCharacters}};
    for (const auto& [cell, attribute] : attributes)
        set.attributes[static_cast<std::size_t>(base + cell)] = attribute;
    // Autotile image 0 is index 1.
    set.attributes[1] = game::kBlockAll;
    return set;
}

std::int32_t WaterTileAt(const std::vector<std::string>& mask, int x, int y) {
    // Per quarter: 0 water all around, 1 open side above or below, 2 open to the side,
    // 3 open both ways, 4 only the diagonal open.
    auto pattern = [&](int dx, int dy) {
        const bool vertical = !IsWater(mask, x, y + dy);
        const bool horizontal = !IsWater(mask, x + dx, y);
        if (vertical && horizontal)
            return 3;
        if (vertical)
            return 1;
        if (horizontal)
            return 2;
        return IsWater(mask, x + dx, y + dy) ? 0 : 4;
    };
    // The four quarters, top-left, top-right, bottom-left, bottom-right, become the thousands,
    // hundreds, tens and units digits. For the start pond's corner at (2, 2): top-left 3,
    // top-right 1, bottom-left 2, bottom-right 0, giving 203120.
    return kWaterTile + pattern(-1, -1) * 1000 + pattern(1, -1) * 100 + pattern(-1, 1) * 10 +
           pattern(1, 1);
}

game::MapData DemoStartMap() {
    game::MapData map = EmptyMap(20, 15);
    map.header.name = "start";
    // The three layers are ground, middle and top, in that order.
    auto& [ground, middle, top] = map.tileLayers;
    Fill(ground, 0, 0, 19, 14, kGrass);
    // A horizontal path along row 8 and a vertical one down column 10, crossing at (10, 8).
    Fill(ground, 0, 8, 19, 8, kPath);
    Fill(ground, 10, 0, 10, 14, kPath);
    // Walls along the top row and the left and right columns; the bottom row stays open.
    Fill(middle, 0, 0, 19, 0, kWall);
    Fill(middle, 0, 0, 0, 14, kWall);
    Fill(middle, 19, 0, 19, 14, kWall);
    const std::vector<std::string> pond = {
        "....................", "....................", "..~~~~~.............",
        "..~~~~~~............", "..~~~~~~............", "...~~~~.............",
        "....................", "....................", "....................",
        "....................", "....................", "....................",
        "....................", "....................", "...................."};
    // The pond sits away from the edges, so wrapping in IsWater does not reach it here.
    PutWater(ground, pond);
    Fill(middle, 14, 3, 15, 3, kQuarterBlock);
    Fill(middle, 6, 11, 8, 12, kBush);
    Fill(middle, 13, 10, 16, 10, kCounter);
    Fill(middle, 2, 13, 8, 13, kFence);
    // Each tree puts its trunk on the middle layer and its top one row above on the top layer, so
    // y must be at least 1.
    for (const auto& [x, y] : {std::pair{16, 5}, std::pair{12, 4}, std::pair{4, 10}}) {
        middle[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = kTrunk;
        top[static_cast<std::size_t>(x)][static_cast<std::size_t>(y - 1)] = kTreeTop;
    }
    return map;
}

game::MapData DemoLoopMap() {
    game::MapData map = EmptyMap(10, 8);
    map.header.name = "loop";
    auto& [ground, middle, top] = map.tileLayers;
    Fill(ground, 0, 0, 9, 7, kGrass);
    Fill(ground, 0, 4, 9, 4, kPath);
    // The water in the four corners joins into one pond once IsWater wraps around the seams.
    const std::vector<std::string> pond = {"~~......~~", "~.......~~", "..........", "..........",
                                           "..........", "..........", "..........", "~~.......~"};
    PutWater(ground, pond);
    Fill(middle, 4, 6, 6, 6, kFence);
    middle[7][2] = kTrunk;
    top[7][1] = kTreeTop;
    return map;
}

namespace {

// Events are added to a copy of the tile map, so DemoStartMap itself stays free of events.
game::MapData StartMapWithEvents() {
    game::MapData map = DemoStartMap();
    AddDemoEvents(map);
    return map;
}

game::MapData LoopMapWithEvents() {
    game::MapData map = DemoLoopMap();
    AddDemoLoopEvents(map);
    return map;
}

}  // namespace

DemoFile DemoDataFile(std::string gamePath, std::vector<std::uint8_t> bytes) {
    // Game paths use backslashes; "MapChip\\base.png" becomes "Data/MapChip/base.png".
    std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
    return {"Data/" + gamePath, std::move(bytes)};
}

std::vector<DemoFile> DemoMapFiles() {
    const auto png = [](const RgbaPicture& picture) { return EncodePng(picture); };
    // The empty first entry keeps the demo's tile set at number 1, the number EmptyMap gives both
    // maps.
    return {{"Data/BasicData/TileSetData.dat",
             WriteTileSetData({game::TileSet{}, DemoTileSet()}, 0xD0, game::ScrambleSeeds{})},
            {"Data/MapData/Start.mps", StartMapWithEvents().BuildMapImage(game::ScrambleSeeds{})},
            {"Data/MapData/Loop.mps", LoopMapWithEvents().BuildMapImage(game::ScrambleSeeds{})},
            DemoDataFile(kDemoBaseImage, png(DemoBasePicture())),
            DemoDataFile(kDemoAutotileImage, png(DemoAutotilePicture())),
            DemoDataFile(kDemoPanoramaImage, png(DemoPanoramaPicture())),
            DemoDataFile(kDemoFogImage, png(DemoFogPicture()))};
}

}  // namespace tools
