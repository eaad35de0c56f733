/*
 * These tests cover how ChangeMap makes a map current. It reads the map's file name, loop kind and
 * panorama setting from record 0 of system database type 0, and SetMapRows builds those rows
 * before each call. The fixture writes a tile set file into a temporary game folder, holding an
 * empty set and set 1, plus a map whose header selects set 1. ChangeMap copies that set's image
 * names and attributes, sets the loop flags and the panorama, and collects parallel common events.
 * A missing map file makes it fail, show one message box and end the scene loop. A separate test
 * checks that the frame counter wraps.
 */
#include "game/map/map_state/map_change.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/databases/database.h"
#include "game/core/events/common_event.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/map_state.h"
#include "tests/game/core/game_folder_scope.h"
#include "tests/game/core/report_capture.h"
#include "tools/lib/data_writers/tile_set_writer.h"

namespace game {
namespace {

// The file path is relative to the Data folder: "Map\\a.mps" reads the Data/Map/a.mps that SetUp
// writes.
struct MapRow {
    std::string file;
    std::int32_t loop;
    std::int32_t panorama;
    std::string panoramaFile;
};

// System database type 0 with contents file, music, sound, loop, panorama, music file,
// sound file and panorama file setting.
void SetMapRows(const std::vector<MapRow>& rows) {
    // The database is rebuilt on each call, so rows from an earlier case never remain.
    SysDataBase = DataBase();
    SysDataBase.types.resize(1);
    DataBaseType& type = SysDataBase.types[0];
    // Following the listed contents, the ints {-1, -1, loop, panorama} are music, sound, loop and
    // panorama. The strings {file, "", "", panoramaFile} are the file, music file, sound file and
    // panorama setting.
    type.contentCodes = {2000, 1000, 1001, 1002, 1003, 2001, 2002, 2003};
    type.records.clear();
    for (const MapRow& row : rows)
        type.records.push_back(
            {{-1, -1, row.loop, row.panorama}, {row.file, "", "", row.panoramaFile}});
}

class MapChangeTest : public testing::Test {
  protected:
    void SetUp() override {
        // Image name 3 of the set comes back as autotile image name 2, and attribute 9 is set so
        // the test can see it copied.
        TileSet set = tools::MakeTileSet(4);
        set.imageNames[0] = "base.png";
        set.imageNames[3] = "auto2.png";
        set.attributes[9] = 0x10;
        // The usable set sits at index 1 of the list, matching tileSetNumber 1 in the map header
        // below.
        folder_.Write("Data/BasicData/TileSetData.dat",
                      tools::WriteTileSetData({TileSet{}, set}, 0xD0, {0, 0, 0}));
        MapData map;
        map.header.tileSetNumber = 1;
        folder_.Write("Data/Map/a.mps", map.BuildMapImage({0, 0, 0}));
        ResetMapState(mapState_);
        // The scene number and panorama image start at values that the tests then check were
        // changed.
        TheScreenState.SceneNumber = 0;
        TheMainInterpreter.PanoramaImage = 5;
    }
    // Only the database and common events are reset here. The screen state and interpreter fields
    // are set again by SetUp or by each test.
    void TearDown() override {
        SysDataBase = DataBase();
        CommonEvents = CommonEventList();
    }

    GameFolderScope folder_;
    MapState mapState_;
};

TEST_F(MapChangeTest, TakesTheTileSetOfTheMapAndResetsTheView) {
    SetMapRows({{"Map\\a.mps", 0, -1, ""}});
    // Nonzero scroll values let the test see ChangeMap reset the view to 0.
    mapState_.scrollX = 400;
    mapState_.scrollLeftX = 30;
    ASSERT_TRUE(ChangeMap(mapState_, 0));
    EXPECT_EQ(mapState_.mapNumber, 0);
    EXPECT_EQ(mapState_.baseImageName, "base.png");
    EXPECT_EQ(mapState_.autotileImageNames[2], "auto2.png");
    EXPECT_EQ(mapState_.attributes[9], 0x10);
    EXPECT_EQ(mapState_.initialAttributes, mapState_.attributes);
    EXPECT_EQ(mapState_.tags.size(), 12u);
    EXPECT_EQ(mapState_.scrollX, 0);
    EXPECT_EQ(mapState_.scrollLeftX, 0);
    EXPECT_EQ(TheMainInterpreter.PanoramaImage, -1);
}

// Kind 1 loops horizontally, 2 vertically and 3 both, while 0 and 4 loop neither way.
TEST_F(MapChangeTest, LoopKinds) {
    const struct {
        std::int32_t loop;
        bool x, y;
    } cases[] = {
        {0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {4, false, false}};
    // The same map state is reused without a reset, so each change must write both flags, not
    // leave an earlier case's values.
    for (const auto& c : cases) {
        SetMapRows({{"Map\\a.mps", c.loop, -1, ""}});
        ASSERT_TRUE(ChangeMap(mapState_, 0));
        EXPECT_EQ(mapState_.loopsHorizontally != 0, c.x) << c.loop;
        EXPECT_EQ(mapState_.loopsVertically != 0, c.y) << c.loop;
    }
}

TEST_F(MapChangeTest, PanoramaByFileSetting) {
    // With panorama -3, the one-character setting "x" is refused: nothing is marked changed and
    // the image becomes -1. The longer setting marks a change and leaves the image at 5, while
    // both are stored as the panorama file.
    for (const std::string& setting : {std::string("x"), std::string("Fog\\sky.png\n16")}) {
        SetMapRows({{"Map\\a.mps", 0, -3, setting}});
        TheScreenState.panoramaChanged = 0;
        TheMainInterpreter.PanoramaImage = 5;
        ASSERT_TRUE(ChangeMap(mapState_, 0));
        const bool usable = setting.size() > 1;
        EXPECT_EQ(TheScreenState.panoramaChanged, usable ? 1 : 0);
        EXPECT_EQ(TheMainInterpreter.PanoramaImage, usable ? 5 : -1);
        EXPECT_EQ(TheMainInterpreter.PanoramaFile, setting);
    }
}

TEST_F(MapChangeTest, ParallelCommonEventsAreKeptAcrossMapChanges) {
    SetMapRows({{"Map\\a.mps", 0, -1, ""}});
    // Triggers 0x02 and 0x13 are kept and 0x01 is not, so events 1 and 4 are collected in that
    // order.
    CommonEvents.events[1].trigger = 0x02;
    CommonEvents.events[4].trigger = 0x13;
    CommonEvents.events[5].trigger = 0x01;
    ASSERT_TRUE(ChangeMap(mapState_, 0));
    ASSERT_EQ(mapState_.parallelCommonEvents.size(), 2u);
    EXPECT_EQ(mapState_.parallelCommonEvents[1].commonEventIndex(), 4);
    CommonEvents.events[6].trigger = 0x02;
    // The list is not rebuilt while it is nonempty, so event 6 is only picked up after
    // ResetMapState clears it, giving three entries.
    ASSERT_TRUE(ChangeMap(mapState_, 0));
    EXPECT_EQ(mapState_.parallelCommonEvents.size(), 2u);
    ResetMapState(mapState_);
    EXPECT_TRUE(mapState_.parallelCommonEvents.empty());
    ASSERT_TRUE(ChangeMap(mapState_, 0));
    EXPECT_EQ(mapState_.parallelCommonEvents.size(), 3u);
}

TEST_F(MapChangeTest, AMissingMapEndsTheSceneLoop) {
    SetMapRows({{"Map\\gone.mps", 0, -1, ""}});
    // The capture must be alive while ChangeMap runs for its message box to be counted.
    ReportCapture capture;
    EXPECT_FALSE(ChangeMap(mapState_, 0));
    EXPECT_EQ(TheScreenState.SceneNumber, -1);
    EXPECT_EQ(ReportCapture::boxes().size(), 1u);
}

TEST(FrameCounter, WrapsAfterItsLastValue) {
    MapState mapState;
    // The counter runs up to 2399999 and the next advance gives 0.
    mapState.frameCounter = 2399998;
    AdvanceFrameCounter(mapState);
    EXPECT_EQ(mapState.frameCounter, 2399999);
    AdvanceFrameCounter(mapState);
    EXPECT_EQ(mapState.frameCounter, 0);
}

}  // namespace
}  // namespace game
