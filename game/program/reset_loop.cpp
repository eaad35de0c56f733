/*
 * Puts the game back in its starting state and runs the scene loop around it. RunScenes calls
 * RunResetPass before the first frame and again whenever the scene number becomes 0. Between
 * resets it dispatches scenes until PumpMessages reports nonzero, the frame limit is reached or
 * the scene number is -1. The pass reloads common events, silences and rebuilds sound, and renews
 * the replay, screen and game state. It then sets the start transfer from the system database,
 * links common events and databases, and applies command-line options last.
 */
#include "game/program/reset_loop.h"

#include <string>

#include "game/core/databases/database.h"
#include "game/core/databases/database_files.h"
#include "game/core/databases/database_name_maps.h"
#include "game/core/events/common_event.h"
#include "game/core/events/common_event_files.h"
#include "game/core/input/input_state.h"
#include "game/core/settings/command_line.h"
#include "game/core/settings/game_info.h"
#include "game/core/settings/game_ini.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/game_random.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/common_event_prepass.h"
#include "game/interpreter/running/frame_skip.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_change.h"
#include "game/map/map_state/map_state.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/presentation/windows/text_resources.h"
#include "game/program/frame_loop.h"
#include "game/program/map_scene.h"
#include "game/save/replay_recorder.h"
#include "game/save/save_cache.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr char kCommonEventFile[] = "BasicData\\CommonEvent.dat";
constexpr char kChangeableDataBase[] = "BasicData\\CDataBase";
constexpr int kSoundKinds = 3;
constexpr int kBackScreen = -2;
// ReadDBValue of this type with data 0 gives the start map at item 0, x at item 1 and y at item 2.
constexpr int kStartPositionType = 7;
constexpr int kHeroGraphicString = 7;

// The name map is emptied again after loading, so it holds only what the loop below puts in.
void ReloadCommonEvents() {
    CommonFileIndex.clear();
    CommonEventNames.clear();
    CommonEvents = CommonEventList();
    LoadCommonEventData(CommonEvents, kCommonEventFile);
    CommonEventNames.clear();
    // From the top down, so that the lowest number wins among equal names.
    for (int n = static_cast<int>(CommonEvents.events.size()) - 1; n >= 0; --n) {
        const std::string& name = CommonEvents.events[static_cast<std::size_t>(n)].name;
        if (!name.empty())
            CommonEventNames[name] = n;
    }
}

// Stops each of the three sound kinds by playing number -1 and runs three sound updates. It then
// removes every sound from the layer and replaces the manager, whose format flags are reset and
// which gets one update.
void SilenceSounds() {
    for (int kind = 0; kind < kSoundKinds; ++kind)
        TheSoundManager.PlaySoundByNumber(kind, -1, 0, 0);
    for (int i = 0; i < 3; ++i)
        TheSoundManager.UpdateSound();
    layer::RemoveAllSounds(0);
    TheSoundManager = SoundManager();
    TheSoundManager.ResetSoundFormatFlags();
    TheSoundManager.UpdateSound();
}

void RenewReplay() {
    // With no replay playing, the recorder is made new. With one playing, its first value is set
    // into the game random generator, and an empty replay leaves the generator alone.
    if (ReplayActive == 0)
        TheReplayRecorder = ReplayRecorder();
    else if (!TheReplayRecorder.Values.empty())
        GameRandomControl(static_cast<int>(RandomMode::kSet),
                          static_cast<std::uint32_t>(TheReplayRecorder.Values[0]));
}

// The fresh ScreenState makes its own two screens: the pair just recreated for the old one
// is removed first, so that no return to the title leaks graphs.
void RenewScreenState() {
    ScreenState& screenState = TheScreenState;
    RecreateOffscreenScreens(screenState);
    layer::RemoveGraph(screenState.offscreen1, 0);
    layer::RemoveGraph(screenState.offscreen2, 0);
    screenState = ScreenState();
    KeepSoundListSizes(screenState);
    if (TestPlayMode != 0)
        screenState.overlayMode = 1;
}

// The changeable database is rebuilt from its files before the rest. The party's graphic name
// comes from game string 7 only when that string exists; otherwise Party's own stays. The variable
// store's link is set only after both the store and the interpreter have been assigned anew.
void RenewGameState() {
    CDataBase = DataBase();
    LoadDataBaseFiles(CDataBase, kChangeableDataBase);
    TheVariableStore = VariableStore();
    TheMainInterpreter = MainInterpreter();
    TheParty = Party();
    if (TheGameInfo.gameStrings.size() > kHeroGraphicString)
        TheParty.graphicName = TheGameInfo.gameStrings[kHeroGraphicString];
    TheMapState = MapState();
    ResetMapState(TheMapState);
    ThePictureList = PictureList(false);
    ResetInputState(TheInputState);
    TheVariableStore.link = &TheMainInterpreter;
    ApplyCharacterSettings(TheParty);
}

// Coordinates are doubled: a start position of (5, 3) gives transferX 10 and transferY 6.
// TransferPending stays 0; the transfer is applied through the mapNumber -1 check at the start of
// RunMapSceneFrame.
void PlaceAtStart() {
    ScreenState& screenState = TheScreenState;
    screenState.SceneNumber = 1;
    TheMapState.mapNumber = -1;
    screenState.TransferPending = 0;
    screenState.transferMap = SysDataBase.ReadDBValue(kStartPositionType, 0, 0);
    screenState.transferX = 2 * SysDataBase.ReadDBValue(kStartPositionType, 0, 1);
    screenState.transferY = 2 * SysDataBase.ReadDBValue(kStartPositionType, 0, 2);
}

// Each of the three databases gets the same three links, including the one to itself.
void LinkDataBases() {
    for (DataBase* db : {&SysDataBase, &UserDataBase, &CDataBase}) {
        db->sysDataBase = &SysDataBase;
        db->userDataBase = &UserDataBase;
        db->changeableDataBase = &CDataBase;
    }
}

// Runs after the variable store is rebuilt, so values given on the command line are kept in the
// new game. A test-play option found here comes after the pass has already checked TestPlayMode
// for the overlay and the name maps, so those follow it only from the next pass.
void ApplyCommandLineOptions() {
    for (const CommandLineOption& option : ScanCommandLineOptions(CommandLineWords)) {
        switch (option.kind) {
            case CommandLineOption::Kind::kTestPlay:
                TestPlayMode = 1;
                break;
            case CommandLineOption::Kind::kNumber:
                TheVariableStore.StoreValueById(option.id, option.number);
                break;
            case CommandLineOption::Kind::kText:
                TheVariableStore.StoreStringById(option.id, option.text);
                break;
        }
    }
}

}  // namespace

// The mouse cursor follows the interpreter as it was before this pass replaces it. LoadDataBases
// is left out on the first pass, since StartGame's steps already loaded the databases.
void RunResetPass(MapScene&, bool firstPass) {
    layer::ShowMouseCursor(TheMainInterpreter.MouseCursorShown);
    ReloadCommonEvents();
    SilenceSounds();
    SaveLoadedThisFrame = 0;
    RenewReplay();
    if (!firstPass)
        LoadDataBases();
    SetupFonts(TheTextResources);
    RenewScreenState();
    RenewGameState();
    layer::ChangeDrawTarget(kBackScreen);
    // The frame-skip level read from "Game.ini" is put into the new interpreter and put in force.
    TheMainInterpreter.FrameSkipLevel = FrameSkip;
    SetFrameSkip(FrameSkip);
    TheSaveCache = SaveCache();
    PlaceAtStart();
    if (TestPlayMode != 0)
        BuildDBNameMaps();
    LinkCommonEventCommands();
    TheMainInterpreter.SetUpInterpreter(0, true);
    LinkDataBases();
    ApplyCommandLineOptions();
}

void RunScenes(MapScene& mapScene) {
    bool firstPass = true;
    for (;;) {
        RunResetPass(mapScene, firstPass);
        firstPass = false;
        for (;;) {
            if (layer::PumpMessages() != 0)
                return;
            DispatchScene(mapScene);
            if (FrameLimitReached())
                return;
            // The scene number is read after DispatchScene, so a frame that sets 0 finishes before
            // the outer loop resets the game.
            const int scene = TheScreenState.SceneNumber;
            if (scene == -1)
                return;
            if (scene == 0)
                break;
        }
    }
}

}  // namespace game
