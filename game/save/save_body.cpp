/*
 * Writes, reads and applies the body of a save, whose parts follow one fixed order that all three
 * functions keep. WriteSaveBody takes its parts from SaveParts. ReadSaveBody reads into a separate
 * SaveState, so a body can be read without touching the running game. ApplySaveBody first releases
 * the running game, then reads each part into the global objects and links the results together.
 * Each read must follow the order of the writes, or every later part would be read from the wrong
 * bytes.
 */
#include "game/save/save_body.h"

#include "game/core/data_files/save_buffer.h"
#include "game/core/databases/database.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_change.h"
#include "game/map/map_state/map_state.h"
#include "game/map/map_state/map_state_save.h"
#include "game/map/view/image_cache.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/pictures/screen_effect_setters.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/windows/text_resources.h"
#include "game/save/save_database.h"
#include "game/save/save_pictures.h"
#include "game/save/save_state.h"
#include "game/save/system_state_record.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// The sound channels that ReleaseRunningGame stops.
constexpr int kMusic = 0;
constexpr int kBackgroundSound = 1;

// Stops the sounds and lets go of every graph the running game holds, then rebuilds the
// screens and the text resources; the next frame restarts the rest.
void ReleaseRunningGame() {
    TheSoundManager.PlaySoundByNumber(kMusic, -1, 0, 0);
    TheSoundManager.PlaySoundByNumber(kBackgroundSound, -1, 0, 0);
    TheImageCache.ReleaseAllGraphics();
    layer::RemoveAllGraphs(0);
    RecreateOffscreenScreens(TheScreenState);
    // Left for the next frame, which restarts what this does not rebuild.
    TheScreenState.RestartPending = 1;
    ResetMapState(TheMapState);
    ClearFontCache(TheTextResources);
    LoadIcons(TheTextResources);
    // Each global is replaced by a default object, so nothing of the running game carries into the
    // parts read after this.
    TheMainInterpreter = MainInterpreter();
    TheVariableStore = VariableStore();
    TheParty = Party();
    ThePictureList.ClearPictureList(true);
    CDataBase = DataBase();
}

}  // namespace

// The replay part comes from TheReplayRecorder, not from parts, and it stays last to match both
// readers.
void WriteSaveBody(SaveBuffer& save, const SaveParts& parts) {
    WriteMapState(save, parts.mapState);
    WriteSystemState(save, parts.mainInterpreter);
    parts.variableStore.SaveVariableStore(save);
    WriteParty(save, parts.party);
    WritePictureList(save, parts.pictureList);
    WriteSaveDataBase(save, parts.changeableDataBase);
    TheReplayRecorder.WriteReplayPart(save);
}

void ReadSaveBody(SaveBuffer& save, SaveState& state) {
    // The readers' results go unchecked, so a damaged body shows only in the buffer's state.
    ReadMapState(save, state.mapState, false);
    ReadSystemState(save, state.mainInterpreter);
    state.variableStore.LoadVariableStore(save, false);
    ReadParty(save, state.party);
    ReadPictureList(save, state.pictureList, false);
    ReadSaveDataBase(save, state.changeableDataBase);
    state.replayRecorder.ReadReplayPart(save);
}

void ApplySaveBody(SaveBuffer& save) {
    ReleaseRunningGame();
    MainInterpreter& mainInterpreter = TheMainInterpreter;
    ReadMapState(save, TheMapState, true);
    ReadSystemState(save, mainInterpreter);
    TheVariableStore.LoadVariableStore(save, true);
    // Set after the store is read, so the link points at the interpreter just read, whatever the
    // read left in it.
    TheVariableStore.link = &mainInterpreter;
    ReadParty(save, TheParty);
    ReadPictureList(save, ThePictureList, true);
    ReadSaveDataBase(save, CDataBase);
    TheMapState.pageRefreshRequest = 1;
    // Guarded because the party read may leave no page bytes.
    if (!TheParty.pageBytes.empty())
        TheParty.pageBytes[0] = static_cast<std::uint8_t>(mainInterpreter.DefaultShadow);
    // The transition comes from the system state read above.
    SetScreenTransition(TheScreenState, mainInterpreter.TransitionGraphic,
                        mainInterpreter.TransitionLength, mainInterpreter.TransitionFlag);
    // A part that carries no record leaves TheReplayRecorder as the running game had it.
    TheReplayRecorder.ReadReplayPart(save);
}

}  // namespace game
