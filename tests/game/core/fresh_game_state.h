#pragma once

#include "game/core/databases/database.h"
#include "game/core/events/common_event.h"
#include "game/core/input/input_state.h"
#include "game/core/messages/processing_point.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/game_ini.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/system/internet_state.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/program/program_entry.h"
#include "game/save/save_cache.h"

namespace game {

// Gives the game's global state fresh values for a test, as the reset loop does, with ten
// empty common events, empty databases, no map, 32-pixel tiles, no proxy strings and an empty
// save cache; the shares of the texts' total are handed down as start-up hands them.
inline void FreshGameState() {
    InstallHeldTextShares();
    TileSize = 32;
    ZoomFactor = 1;
    CommonEvents = CommonEventList();
    SysDataBase = DataBase();
    UserDataBase = DataBase();
    CDataBase = DataBase();
    TheScreenState = ScreenState(ScreenState::Screens::kLater);
    TheMapState = MapState();
    TheParty = Party();
    TheInputState = InputState();
    TheInternetState = InternetState();
    TheSoundManager = SoundManager();
    ThePictureList = PictureList();
    TheMainInterpreter = MainInterpreter();
    TheVariableStore = VariableStore();
    TheProcessingPoint = {};
    Proxy.clear();
    ProxyPort.clear();
    ClearSaveCache();
}

}  // namespace game
