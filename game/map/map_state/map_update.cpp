/*
 * Runs the map frame by frame and carries out transfers. UpdateMap runs the page refresh, the view
 * motion, the characters, the parallel common events and the frame counter, in that order.
 * ApplyPendingTransfer loads a different map and starts its sounds from its system database row.
 * It then places the hero, forces one refreshed update and rebuilds the view's sprites, and the
 * rebuild happens only when the map changed.
 */
#include "game/map/map_state/map_update.h"

#include <string>

#include "game/core/databases/database.h"
#include "game/core/input/input_state.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/input/input_update.h"
#include "game/interpreter/running/parallel_common_event.h"
#include "game/map/characters/map_character_seams.h"
#include "game/map/map_state/map_change.h"
#include "game/map/map_state/map_state.h"
#include "game/map/view/image_cache.h"
#include "game/map/view/map_view.h"
#include "game/map/view/view_motion.h"
#include "game/presentation/sound/sound_manager.h"

namespace game {
namespace {

constexpr int kMapType = 0;
constexpr int kSoundFade = 5;
// A number that names the sound by the file in the row's text content.
constexpr int kSoundByFile = -3;
constexpr int kAlreadyCurrent = -10;

// The database contents of the number and of the file name of each sound kind the map starts:
// music, then the background sound.
constexpr int kSoundContents[] = {1, 2};
constexpr int kSoundFileContents[] = {5, 6};

}  // namespace

void UpdateMap(MapState& mapState) {
    // The request is read from the global TheMapState, while the refresh works on the parameter.
    if (TheMapState.pageRefreshRequest != 0)
        RefreshEventPages(mapState);
    StepViewMotion(mapState);
    UpdateMapCharacters(mapState);
    for (ParallelCommonEvent& event : mapState.parallelCommonEvents)
        event.StepParallelCommonEvent();
    AdvanceFrameCounter(mapState);
}

void StartMapSounds(const MapState& mapState) {
    for (int kind = 0; kind < 2; ++kind) {
        const int number =
            SysDataBase.ReadDBValue(kMapType, mapState.mapNumber, kSoundContents[kind]);
        const int fileContent = kSoundFileContents[kind];
        // A number of -3 names the sound by file only when the map table has the file-name
        // content. Otherwise -3 falls to the next test and, being below -1, plays nothing.
        if (number == kSoundByFile && SysDataBase.GetDBContentCount(kMapType) > fileContent) {
            const std::string file =
                SysDataBase.ReadDBString(kMapType, mapState.mapNumber, fileContent);
            const int entry =
                TheSoundManager.RegisterSoundFile(file, kind, kSoundFade, 0, 100, 100);
            // Any entry returned by registering is played under the sound's kind, except -10,
            // which starts nothing.
            if (entry != kAlreadyCurrent)
                TheSoundManager.PlaySoundByNumber(kind, entry, kSoundFade, 0);
        } else if (number >= -1) {
            TheSoundManager.PlaySoundByNumber(kind, number, kSoundFade, 0);
        }
    }
}

void ApplyPendingTransfer(MapView& mapView) {
    ScreenState& screenState = TheScreenState;
    MapState& mapState = TheMapState;
    // The request is cleared first, so a ChangeMap failure returns with the hero not placed and
    // the old sprites kept.
    screenState.TransferPending = 0;
    const bool changed = mapState.mapNumber != screenState.transferMap;
    if (changed) {
        if (!ChangeMap(mapState, screenState.transferMap))
            return;
        // Sounds are released before the new map's sounds are started.
        TheSoundManager.ReleaseUnusedSounds(false);
        StartMapSounds(mapState);
    }
    PlaceHeroAfterTransfer(screenState.transferX, screenState.transferY);
    // Forces UpdateMap to pick the pages and test the parallel triggers on the new position before
    // anything else runs.
    mapState.pageRefreshRequest = 1;
    UpdateMap(mapState);
    // Images are released and sprites rebuilt only after the update and only on a map change; a
    // transfer within the same map keeps them.
    if (changed) {
        TheImageCache.ReleaseAllGraphics();
        BuildMapSprites(mapView);
    }
    GatherPartyAfterTransfer();
    UpdateInput(TheInputState);
}

}  // namespace game
