/*
 * Checks DrawOrderBuckets. BuildDrawOrderBuckets sorts characters into 8-pixel row lists sized by
 * the map height and tile size. Repeated NextDrawItem calls for a view y then hand back tile rows
 * and characters until kEndItem. Items above kTileRowBase are characters, and TileRowOfItem turns
 * the rest into tile rows; lastItemIsTileRow tells the two apart where the numbers overlap.
 * FindPassOnePhase's t and u are checked against a table.
 */
#include "game/map/view/draw_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace game {
namespace {

using Kind = DrawOrderEntry::Kind;

// Collects every item for one view y, stopping at the first kEndItem.
std::vector<int> Walk(DrawOrderBuckets& buckets, int viewPixelY) {
    std::vector<int> items;
    for (int item = buckets.NextDrawItem(viewPixelY); item != kEndItem;
         item = buckets.NextDrawItem(viewPixelY))
        items.push_back(item);
    return items;
}

TEST(DrawOrder, RowCountFollowsTheMapHeight) {
    struct Case {
        int height, tileSize, rows;
    } const cases[] = {{15, 32, 68}, {20, 32, 80}, {15, 16, 34},
                       {1, 32, 12},  {16, 32, 72}, {17, 32, 68}};
    // Up to height 16 the cases give (height + 2) × T / 8 rows, so height 15 at T 32 gives 17 × 4
    // = 68. Above 16 they give height × T / 8, so height 17 also gives 68. List 1 has one list
    // more than the row count.
    for (const Case& c : cases) {
        DrawOrderBuckets buckets;
        buckets.BuildDrawOrderBuckets({}, c.height, c.tileSize);
        EXPECT_EQ(buckets.rowCount, c.rows);
        EXPECT_EQ(buckets.rowLists[1].size(), static_cast<std::size_t>(c.rows + 1));
    }
}

TEST(DrawOrder, CharactersAboveTheScreenTopTakeTheLeadingRowOrAreDropped) {
    DrawOrderBuckets buckets;
    buckets.BuildDrawOrderBuckets({{Kind::kEvent, 0, -10, 32},
                                   {Kind::kEvent, 1, -16, 32},
                                   {Kind::kHero, kHeroItem, -16, 32},
                                   {Kind::kPartyMember, kHeroItem - 1, -40, 32}},
                                  20, 32);
    // The event at -10 takes the leading row 0. The event at -16 lands in no row, while the hero
    // at -16 and the party member at -40 share row 1.
    EXPECT_EQ(buckets.rowLists[1][0], std::vector<int>{0});
    EXPECT_EQ(buckets.rowLists[1][1], (std::vector<int>{kHeroItem, kHeroItem - 1}));
    for (const auto& row : buckets.rowLists[1]) {
        for (int item : row)
            EXPECT_NE(item, 1);
    }
}

TEST(DrawOrder, ARowDrawsItsEventsThenTheHeroThenTheParty) {
    DrawOrderBuckets buckets;
    buckets.BuildDrawOrderBuckets({{Kind::kPartyMember, kHeroItem - 1, 100, 32},
                                   {Kind::kHero, kHeroItem, 100, 32},
                                   {Kind::kEvent, 4, 100, 32},
                                   {Kind::kEvent, 2, 103, 32},
                                   {Kind::kOnTopEvent, 7, 0, 32},
                                   {Kind::kPassThroughEvent, 9, 300, 32}},
                                  20, 32);
    const std::vector<int> items = Walk(buckets, 0);
    std::vector<int> characters;
    for (int item : items) {
        if (item > kTileRowBase)
            characters.push_back(item);
    }
    // Pass-through event 9 comes first despite y 300, and on-top event 7 comes last despite y 0.
    // Between them come events 4 and 2 from the rows near 100, then the hero, then the party
    // member.
    EXPECT_EQ(characters, (std::vector<int>{9, 4, 2, kHeroItem, kHeroItem - 1, 7}));
}

TEST(DrawOrder, PassOneRowsComeAtTheirSubRow) {
    // With T = 32 and view y 0, tile row k comes at 8-pixel row 4 (k + 1) + 2 of list 1.
    DrawOrderBuckets buckets;
    buckets.BuildDrawOrderBuckets({}, 20, 32);
    std::vector<int> rows_at;
    for (int item = buckets.NextDrawItem(0); item != kEndItem; item = buckets.NextDrawItem(0)) {
        ASSERT_LE(item, kTileRowBase);
        EXPECT_EQ(buckets.currentList, 1);
        // With T 32 each tile row spans 4 eight-pixel rows, so tile row 3 comes at 4 × 4 + 2 = 18.
        EXPECT_EQ(buckets.rowCursor, 4 * (TileRowOfItem(item) + 1) + 2);
        rows_at.push_back(TileRowOfItem(item));
    }
    ASSERT_FALSE(rows_at.empty());
    EXPECT_EQ(rows_at.front(), -1);  // at row 2; row 0 never emits one
    EXPECT_EQ(rows_at.back(), 15);   // at row 66, the last before 34 x 32 / 16 = 68
}

TEST(DrawOrder, PhaseTable) {
    struct Case {
        int viewPixelY, tileSize, t, u;
    } const cases[] = {
        {0, 32, 32, 2},  {64, 32, 32, 2},  {5, 32, 27, 1},   {16, 32, 16, 1},  {17, 32, 15, 0},
        {24, 32, 8, 0},  {25, 32, 39, 2},  {-20, 32, 20, 1}, {-16, 32, 16, 1}, {-3, 32, 35, 2},
        {-8, 32, 40, 3}, {-15, 32, 47, 3}, {0, 16, 0, 0},    {5, 16, 11, 1},   {8, 16, 8, 1},
        {10, 16, 6, 0},  {13, 16, 3, 0},   {-9, 16, 9, 1},   {-3, 16, 3, 0},   {-5, 16, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.viewPixelY << " at " << c.tileSize);
        // At T 32 and positive y, the cases follow t = 32 − y mod 32, plus 32 when that is below
        // 8: y 24 gives 8, and y 25 gives 7 + 32 = 39.
        const PassOnePhase phase = FindPassOnePhase(c.viewPixelY, c.tileSize);
        EXPECT_EQ(phase.t, c.t);
        EXPECT_EQ(phase.u, c.u);
    }
}

TEST(DrawOrder, TheLastRowOfPassOneIsReachedOnMapsShorterThanTheScreen) {
    for (const int height : {1, 8, 14, 15, 16}) {
        for (const int viewPixelY : {0, -16, 20}) {
            DrawOrderBuckets buckets;
            buckets.BuildDrawOrderBuckets({}, height, 32);
            int lastRow = -100;
            // The walk goes on past kEndItem while lastItemIsTileRow is set, since a tile row's
            // number can match kEndItem.
            for (int item = buckets.NextDrawItem(viewPixelY);
                 item != kEndItem || buckets.lastItemIsTileRow;
                 item = buckets.NextDrawItem(viewPixelY)) {
                if (buckets.lastItemIsTileRow)
                    lastRow = std::max(lastRow, TileRowOfItem(item));
            }
            // This is the last tile row on a 480-pixel-high screen: height 15 at view 20 gives
            // min(14, 499 / 32 = 15) = 14.
            const int lastVisibleRow = std::min(height - 1, (viewPixelY + 479) / 32);
            EXPECT_GE(lastRow, lastVisibleRow) << height << " at " << viewPixelY;
        }
    }
}

TEST(DrawOrder, FarAboveALoopingMapATileRowIsMarkedAsOne) {
    DrawOrderBuckets buckets;
    buckets.BuildDrawOrderBuckets({}, 20, 32);
    bool sawTileRowInEventRange = false;
    for (int item = buckets.NextDrawItem(-40000); item != kEndItem || buckets.lastItemIsTileRow;
         item = buckets.NextDrawItem(-40000)) {
        // Far above the map, a tile row's number falls at or above 0, where event numbers lie, and
        // only the flag marks it as a row.
        if (buckets.lastItemIsTileRow && item >= 0)
            sawTileRowInEventRange = true;
    }
    EXPECT_TRUE(sawTileRowInEventRange);
}

}  // namespace
}  // namespace game
