/*
 * Checks the tile queries on small ground maps built by GroundMap. The queries cover turning a
 * position into an attribute and tag index, staying inside the map, passing one tile, reading
 * tags, finding counters and checking free quarters. Positions are in half-tile units, so a
 * 10-wide map spans x 0 to 19. WholeTileSteps switches game flag 8 on for a test and restores the
 * flags afterwards.
 */
#include "game/map/tiles/tile_queries.h"

#include <gtest/gtest.h>

#include "game/core/settings/game_info.h"
#include "tests/game/map/map_state_fixture.h"

namespace game {
namespace {

constexpr std::int32_t kEmpty = MapData::kEmptyTile;

// Base tile 0 everywhere on layer 0, layers 1 and 2 empty.
MapState GroundMap(int width = 10, int height = 10) {
    // Index 8 + n of attributes and tags belongs to base tile n, so attributes[8] is the ground
    // that every position stands on.
    MapState mapState = MakeLoadedMap(width, height, kEmpty);
    for (auto& column : mapState.mapData.tileLayers[0]) {
        for (auto& tile : column)
            tile = 0;
    }
    return mapState;
}

class WholeTileSteps {
  public:
    WholeTileSteps() : saved_(TheGameInfo.gameFlags) {
        // Resizing first makes index 8 exist. The saved copy restores the old size and values in
        // the destructor.
        TheGameInfo.gameFlags.resize(18);
        TheGameInfo.gameFlags[8] = 1;
    }
    ~WholeTileSteps() { TheGameInfo.gameFlags = saved_; }

  private:
    std::vector<std::int8_t> saved_;
};

TEST(TileQueries, IndicesOfTileValuesAndWrapping) {
    MapState mapState = GroundMap();
    auto& layer = mapState.mapData.tileLayers[1];
    layer[9][0] = 5;
    layer[0][0] = kEmpty;
    layer[1][0] = 3 * kEmpty + 4321;
    layer[2][0] = -4;
    // Value 5 gives index 13 (8 + 5), an empty cell gives 0, and three times kEmpty plus a
    // remainder gives 2. A negative value and layer 3 both give -1. Here x -1 and x 19 both read
    // column 9, and y -20 still reads row 0.
    EXPECT_EQ(GetTileIndexAt(mapState, -1, 0, 1), 13);  // column 9 though the map does not loop
    EXPECT_EQ(GetTileIndexAt(mapState, 19, 0, 1), 13);
    EXPECT_EQ(GetTileIndexAt(mapState, 0, 0, 1), 0);
    EXPECT_EQ(GetTileIndexAt(mapState, 2, -20, 1), 2);
    EXPECT_EQ(GetTileIndexAt(mapState, 4, 0, 1), -1);
    EXPECT_EQ(GetTileIndexAt(mapState, 0, 0, 3), -1);
}

TEST(TileQueries, InsideTheMapLeavesRoomForTheSecondColumn) {
    MapState mapState = GroundMap();
    struct Case {
        int x, y;
        bool inside;
    } const cases[] = {{18, 0, true},  {19, 0, false}, {0, 19, true},
                       {0, 20, false}, {-1, 0, false}, {0, -1, false}};
    // A position is inside only if the next half column and row are inside too: on 10 columns, x
    // 18 is inside and x 19 is not.
    for (const Case& c : cases)
        EXPECT_EQ(IsInsideMap(mapState, c.x, c.y), c.inside) << c.x << "," << c.y;
    // A horizontally looping map accepts any x but still bounds y.
    mapState.loopsHorizontally = 1;
    EXPECT_TRUE(IsInsideMap(mapState, -7, 0));
    EXPECT_FALSE(IsInsideMap(mapState, -7, 20));
}

TEST(TileQueries, PassabilityOfOneTileInEveryDirection) {
    struct Case {
        const char* what;
        std::int32_t attribute;
        int x, y, direction, stepSize;
        bool passes;
    } const cases[] = {
        {"0x0F blocks down", 0x0F, 4, 3, 2, 1, false},
        {"0x0F blocks without a direction", 0x0F, 4, 3, 0, -1, false},
        {"0x2F blocks every quarter", 0x2F, 5, 4, 0, 1, false},
        {"0x21 leaves the upper quarters", 0x21, 4, 3, 2, 1, true},
        {"0x21 blocks the lower right foot", 0x21, 4, 4, 0, 1, false},
        {"0x21 blocks whole-tile steppers", 0x21, 4, 3, 0, 2, false},
        {"0x01 blocks down from an even row", 0x01, 4, 2, 2, 1, false},
        {"0x01 lets down pass from an odd row", 0x01, 4, 3, 2, 1, true},
        {"0x08 blocks up from an odd row", 0x08, 4, 3, 8, 1, false},
        {"0x04 blocks right from an odd column", 0x04, 5, 2, 6, 1, false},
        {"0x00 passes", 0x00, 4, 2, 6, 1, true},
    };
    // Each case gets a fresh map whose ground tile carries the case's bits. A stepSize of 2 steps
    // whole tiles, and direction 0 gives no direction.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapState mapState = GroundMap();
        mapState.attributes[8] = c.attribute;
        EXPECT_EQ(CanPassTile(mapState, c.x, c.y, c.direction, c.stepSize), c.passes);
    }
}

TEST(TileQueries, WholeTileStepsBlockByDirectionBitsAlone) {
    WholeTileSteps steps;
    MapState mapState = GroundMap();
    mapState.attributes[8] = 0x01;
    // With the flag on, 0x01 blocks downward steps from odd row 3, which pass without the flag,
    // while upward steps still pass.
    EXPECT_FALSE(CanPassTile(mapState, 4, 3, 2, 2));
    EXPECT_TRUE(CanPassTile(mapState, 4, 3, 8, 2));
}

TEST(TileQueries, UpperTilesSeeThroughOnlyWithTheirLayerBits) {
    // The ground blocks all directions. A layer-2 tile with 0x10 or 0x100 leaves that blocking in
    // force; only an upper tile with neither bit lets the step pass.
    for (const std::int32_t upper : {0x10, 0x100, 0x00}) {
        MapState mapState = GroundMap();
        mapState.mapData.tileLayers[2][2][2] = 1;
        mapState.attributes[8] = 0x0F;
        mapState.attributes[9] = upper;
        EXPECT_EQ(CanPassTile(mapState, 4, 3, 2, 1), upper == 0x00) << upper;
    }
}

TEST(TileQueries, TagsComeFromTheHighestLayerWithOne) {
    MapState mapState = GroundMap();
    mapState.tags = {0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 3, 9};
    // Tiles 1, 2 and 3 carry tags 7, 3 and 9. The ground's tag 0 is the answer until a layer above
    // has a tag.
    EXPECT_EQ(GetTileTagAt(mapState, 0, 0), 0);
    mapState.mapData.tileLayers[2][0][0] = 1;  // tag 7 under the left foot on layer 2
    EXPECT_EQ(GetTileTagAt(mapState, 0, 0), 7);
    mapState.mapData.tileLayers[2][0][0] = 0;  // tag 0 on layer 2
    mapState.mapData.tileLayers[1][0][0] = 2;
    mapState.mapData.tileLayers[1][1][0] = 3;
    // On layer 1, column 0 has tag 3 and column 1 has tag 9; from x 1 the test expects 9.
    EXPECT_EQ(GetTileTagAt(mapState, 1, 0), 9);
    mapState.mapNumber = -1;
    // With no map loaded, the tag is 0.
    EXPECT_EQ(GetTileTagAt(mapState, 1, 0), 0);
}

TEST(TileQueries, CountersAroundAPosition) {
    MapState mapState = GroundMap();
    // Tile 1 at column 3, row 3 has the counter bit 0x80. In half steps, positions 5,5 and 7,5 see
    // it and 9,5 does not.
    mapState.mapData.tileLayers[0][3][3] = 1;
    mapState.attributes[9] = 0x80;
    EXPECT_TRUE(HasCounterAt(mapState, 5, 5));
    EXPECT_TRUE(HasCounterAt(mapState, 7, 5));
    EXPECT_FALSE(HasCounterAt(mapState, 9, 5));
    WholeTileSteps steps;
    // With whole-tile steps, the same counter is found from 6,6 but no longer from 5,5.
    EXPECT_FALSE(HasCounterAt(mapState, 5, 5));
    EXPECT_TRUE(HasCounterAt(mapState, 6, 6));
}

TEST(TileQueries, QuarterFreedom) {
    MapState mapState = GroundMap();
    mapState.attributes[8] = 0x24;  // upper right quarters blocked
    EXPECT_FALSE(IsQuarterFree(mapState, 1, 0));
    EXPECT_TRUE(IsQuarterFree(mapState, 0, 0));
    // A position left of the map is never free.
    EXPECT_FALSE(IsQuarterFree(mapState, -1, 0));
}

}  // namespace
}  // namespace game
