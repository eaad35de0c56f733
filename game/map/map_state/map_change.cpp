/*
 * Switches the map state between maps. ResetMapState returns to no map and reads the tile sets
 * again. ChangeMap reads a map's row in the system database, loads its file and tile set, builds
 * one event character per map event, collects the parallel common events and sets scrolling,
 * panorama and looping. AdvanceFrameCounter drives the autotile animation counter.
 */
#include "game/map/map_state/map_change.h"

#include "game/core/databases/database.h"
#include "game/core/events/common_event.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/map_state.h"

namespace game {
namespace {

constexpr int kMapType = 0;
constexpr int kFileContent = 0;
constexpr int kLoopContent = 3;
constexpr int kPanoramaContent = 4;
constexpr int kPanoramaFileContent = 7;
// The panorama number of a map row that names its panorama by a file setting.
constexpr int kPanoramaByFile = -3;
constexpr int kFrameCounterPeriod = 2400000;

// Only the low four bits count: a trigger of 0x12 gives kind 2 and so is parallel.
bool HasParallelTrigger(const CommonEvent& event) {
    const int kind = event.trigger & 0x0F;
    return kind == 2 || kind == 3;
}

// The map row needs content 4, or nothing changes. A value of -1 or more is taken as the panorama
// image. A value of -3 reads the file name from content 7, if the row has it. Any other value
// below -1, such as -2, leaves the panorama as it was.
void TakePanorama(int number) {
    const int contents = SysDataBase.GetDBContentCount(kMapType);
    if (contents < kPanoramaContent + 1)
        return;
    const int panorama = SysDataBase.ReadDBValue(kMapType, number, kPanoramaContent);
    if (panorama >= -1) {
        TheMainInterpreter.PanoramaImage = panorama;
    } else if (panorama == kPanoramaByFile && contents >= kPanoramaFileContent + 1) {
        TheMainInterpreter.PanoramaFile =
            SysDataBase.ReadDBString(kMapType, number, kPanoramaFileContent);
        TheScreenState.panoramaChanged = 1;
        // A file name of at most one character undoes the change and sets no panorama image.
        if (TheMainInterpreter.PanoramaFile.size() <= 1) {
            TheScreenState.panoramaChanged = 0;
            TheMainInterpreter.PanoramaImage = -1;
        }
    }
}

}  // namespace

// Image name 0 is the base image and each later name fills the next autotile slot, so the tile set
// needs one more name than there are autotile slots. initialAttributes keeps a copy of the
// attributes as they were taken.
void TakeTileSet(MapState& mapState, int number) {
    mapState.tileSet = mapState.tileSetList.TileSetAt(number);
    mapState.baseImageName = mapState.tileSet.imageNames[0];
    for (std::size_t i = 0; i < mapState.autotileImageNames.size(); ++i)
        mapState.autotileImageNames[i] = mapState.tileSet.imageNames[i + 1];
    mapState.attributes = mapState.tileSet.attributes;
    mapState.initialAttributes = mapState.attributes;
    mapState.tags = mapState.tileSet.tags;
}

void ResetMapState(MapState& mapState) {
    mapState.mapNumber = -1;
    mapState.scrollX = 0;
    mapState.scrollY = 0;
    mapState.zoomTargetCentreX = mapState.zoomStartCentreX = 0;
    mapState.zoomTargetCentreY = mapState.zoomStartCentreY = 0;
    mapState.zoomTargetPercent = mapState.zoomStartPercent = 100;
    mapState.zoomDuration = mapState.zoomRemaining = 0;
    mapState.zoomCentreX = mapState.zoomCentreY = 0;
    mapState.zoomPercent = 100;
    mapState.pageRefreshRequest = 0;
    mapState.frameCounter = 0;
    // Zeroes every horizontal and vertical shake field through one list of pointers.
    for (int* field : {&mapState.horizontalShakeAmplitude, &mapState.horizontalShakeSpeed,
                       &mapState.horizontalShakeCount, &mapState.horizontalShakeOffset,
                       &mapState.horizontalShakeDirection, &mapState.verticalShakeAmplitude,
                       &mapState.verticalShakeSpeed, &mapState.verticalShakeCount,
                       &mapState.verticalShakeOffset, &mapState.verticalShakeDirection})
        *field = 0;
    mapState.eventCharacters.clear();
    mapState.parallelCommonEvents.clear();
    mapState.reservedList.clear();
    mapState.tileSetList.ReadTileSetFile(TileSetList::kFileName);
}

bool ChangeMap(MapState& mapState, int number) {
    // The number is stored before the read, so a failed read leaves the new number together with
    // the previous map's tile set and event characters.
    mapState.mapNumber = number;
    const std::string file = SysDataBase.ReadDBString(kMapType, number, kFileContent);
    if (!mapState.mapData.ReadMapFile(file)) {
        TheScreenState.SceneNumber = -1;
        mapState.mapFileFailed = true;
        return false;
    }
    TakeTileSet(mapState, mapState.mapData.header.tileSetNumber);
    mapState.scrollX = 0;
    mapState.scrollY = 0;
    mapState.pageRefreshRequest = 0;
    mapState.eventCharacters.clear();
    mapState.eventCharacters.reserve(mapState.mapData.events.size());
    for (const MapEvent& event : mapState.mapData.events)
        mapState.eventCharacters.emplace_back(number, event);
    // The list is built only when it is empty, so it is kept across map changes until
    // ResetMapState clears it.
    if (mapState.parallelCommonEvents.empty()) {
        for (std::size_t i = 0; i < CommonEvents.events.size(); ++i) {
            if (HasParallelTrigger(CommonEvents.events[i]))
                mapState.parallelCommonEvents.emplace_back(static_cast<int>(i));
        }
    }
    mapState.scrollDirectionX = mapState.scrollDirectionY = 0;
    mapState.scrollLeftX = mapState.scrollLeftY = 0;
    // Scrolling starts still, at speed 4 on both axes.
    mapState.scrollSpeedX = mapState.scrollSpeedY = 4;
    TakePanorama(number);
    const int loop = SysDataBase.ReadDBValue(kMapType, number, kLoopContent);
    // A loop value of 1 loops horizontally, 2 vertically and 3 both ways. Any other value loops
    // neither way.
    mapState.loopsHorizontally = loop == 1 || loop == 3;
    mapState.loopsVertically = loop == 2 || loop == 3;
    return true;
}

void AdvanceFrameCounter(MapState& mapState) {
    // Wraps to zero: 2399999 + 1 gives 0.
    mapState.frameCounter = (mapState.frameCounter + 1) % kFrameCounterPeriod;
}

}  // namespace game
