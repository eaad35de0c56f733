/*
 * Builds, links and resets the SaveState that a loaded file fills and a slot's save is written
 * from. It also gathers a state's parts, or the running game's, into a SaveParts of references. A
 * state must be linked after construction or copying, so its variables point at its own
 * interpreter.
 */
#include "game/save/save_state.h"

#include "game/map/map_state/map_change.h"

namespace game {

SaveState::SaveState() {
    ResetMapState(mapState);
    LinkSaveState(*this);
    mainInterpreter.SaveDataFlag = 0;
}

void LinkSaveState(SaveState& state) {
    state.variableStore.link = &state.mainInterpreter;
}

SaveParts RunningGameParts() {
    // These are references to the live globals, so the running game is read while its save is
    // built.
    return {TheMapState, TheMainInterpreter, TheVariableStore, TheParty, ThePictureList, CDataBase};
}

SaveParts PartsOf(const SaveState& state) {
    return {state.mapState, state.mainInterpreter, state.variableStore,
            state.party,    state.pictureList,     state.changeableDataBase};
}

void ResetSaveStateForRead(SaveState& state) {
    ResetMapState(state.mapState);
    state.variableStore = VariableStore();
    state.party = Party();
    state.mainInterpreter = MainInterpreter();
    state.pictureList.ClearPictureList(false);
    state.changeableDataBase = DataBase();
    state.mainInterpreter.SaveDataFlag = 0;
}

}  // namespace game
