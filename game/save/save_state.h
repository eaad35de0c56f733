#pragma once

#include "game/core/databases/database.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/save/replay_recorder.h"

namespace game {

// The seven parts of a running game gathered in one value: what a save file holds and what
// the save-slot cache keeps of a slot it read. Built in this order and destroyed in reverse. Copies
// carry the variables' link unchanged: whoever copies into a SaveState links it again.
class SaveState {
  public:
    // Fresh parts (the map reads the tile sets), linked, SaveDataFlag 0.
    SaveState();

    MapState mapState;
    MainInterpreter mainInterpreter;
    VariableStore variableStore;
    Party party;
    PictureList pictureList;
    DataBase changeableDataBase;
    ReplayRecorder replayRecorder;
};

// Points the state's variables at its own main interpreter.
void LinkSaveState(SaveState& state);

// The parts a save holds, read where they lie: in the running game or in a state.
struct SaveParts {
    const MapState& mapState;
    const MainInterpreter& mainInterpreter;
    const VariableStore& variableStore;
    const Party& party;
    const PictureList& pictureList;
    const DataBase& changeableDataBase;
};
SaveParts RunningGameParts();
SaveParts PartsOf(const SaveState& state);

// Fresh parts before a file is read into the state: the map reset, the pictures emptied
// without releasing images, the rest renewed, SaveDataFlag 0; the recorder stays.
void ResetSaveStateForRead(SaveState& state);

}  // namespace game
