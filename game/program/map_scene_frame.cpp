// One frame of the map scene. The orders of the updates and of the drawing are the game's:
// events, windows and pictures see each other's changes in exactly this sequence.
#include "game/core/databases/database.h"
#include "game/core/events/common_event.h"
#include "game/core/events/common_event_files.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/common_event_prepass.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/interpreter/screen/screen_commands.h"
#include "game/interpreter/system/internet_state.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/map/map_state/map_update.h"
#include "game/map/view/image_cache.h"
#include "game/map/view/map_view.h"
#include "game/map/view/screen_tone.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/sound/sound_manager.h"
#include "game/program/debug_overlay.h"
#include "game/program/frame_loop.h"
#include "game/program/key_input_drawing.h"
#include "game/program/map_scene.h"
#include "game/program/screen_effects.h"
#include "game/save/save_file.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr int kFrameCounterWrap = 10000000;

// Releases every cached graphic before the map sprites, choice-window skin and message cursor are
// built again. It clears RestartPending and SaveLoadedThisFrame, resumes the saved sounds, reloads
// and links the common events, and sets the main interpreter up anew. RunMapSceneFrame stops its
// frame early while either flag is nonzero, so both must be cleared here.
void RestartAfterLoad(MapScene& mapScene) {
    TheImageCache.ReleaseAllGraphics();
    BuildMapSprites(mapScene.mapView);
    LoadChoiceWindowSkin(mapScene.choiceWindow);
    LoadMessageWaitCursor(mapScene.messageWindow);
    TheScreenState.RestartPending = 0;
    SaveLoadedThisFrame = 0;
    TheSoundManager.ResumeSavedSounds();
    CommonEvents = CommonEventList();
    LoadCommonEventData(CommonEvents, "BasicData\\CommonEvent.dat");
    LinkCommonEventCommands();
    // Only CDataBase's three links are set here; the links held by SysDataBase and UserDataBase
    // are left as they stand.
    CDataBase.sysDataBase = &SysDataBase;
    CDataBase.userDataBase = &UserDataBase;
    CDataBase.changeableDataBase = &CDataBase;
    TheMainInterpreter.SetUpInterpreter(0, true);
}

// Draws back to front. First come the map, or offscreen2 when LiveMapView is 0, between the tone
// passes. Then picture layer 0, the message and choice windows, picture layer 1, the flash, the
// transition, the key-input texts and the debug overlay. drawTime is stored before ShowFrame, so
// it leaves out presenting the frame.
void DrawMapSceneFrame(MapScene& mapScene) {
    MainInterpreter& mainInterpreter = TheMainInterpreter;
    ScreenState& screenState = TheScreenState;
    const int start = layer::GetMilliseconds();
    layer::WipeDrawTarget();
    mapScene.pacing.drawAccumulator = 0.0f;
    layer::SetDrawSampling(0);
    // Tone is applied once before the map and twice after it with different flag pairs; this order
    // against the map is part of the drawing order.
    ApplyScreenTone(mainInterpreter, false, false);
    if (mainInterpreter.LiveMapView != 0)
        DrawMap(mapScene.mapView);
    else
        DrawFrozenScreen(screenState);
    ApplyScreenTone(mainInterpreter, true, false);
    ApplyScreenTone(mainInterpreter, false, true);
    layer::SetDrawSampling(0);
    DrawPictureLayer(ThePictureList, 0);
    // Full brightness is set before the windows, whatever the tone passes or picture layer 0 left.
    layer::ChangeBrightRgb(255, 255, 255);
    DrawMessageWindow(mapScene.messageWindow);
    DrawChoiceWindow(mapScene.choiceWindow);
    DrawPictureLayer(ThePictureList, 1);
    layer::SetDrawSampling(0);
    DrawScreenFlash(mainInterpreter);
    DrawScreenTransition(screenState);
    DrawKeyInputText(mainInterpreter);
    // The key-input text of each event character and each parallel common event is drawn above the
    // flash and the transition.
    for (EventCharacter& eventCharacter : TheMapState.eventCharacters)
        DrawEventKeyInput(eventCharacter);
    for (ParallelCommonEvent& parallelCommonEvent : TheMapState.parallelCommonEvents)
        DrawParallelKeyInput(parallelCommonEvent);
    DrawDebugOverlay();
    screenState.drawTime = layer::GetMilliseconds() - start;
    layer::ShowFrame();
    // tileSetChanged is cleared only after the frame is shown, so it stays set for the whole draw.
    screenState.tileSetChanged = 0;
}

}  // namespace

// Advances the map scene one step and draws it when the pacing says a draw is due. The frame ends
// with nothing updated when SceneNumber is -1. After the interpreter runs, a load or a pending
// restart also ends the frame, so the hero, windows, pictures, sound and effects move only in
// frames the interpreter ran through normally.
void RunMapSceneFrame(MapScene& mapScene) {
    MainInterpreter& mainInterpreter = TheMainInterpreter;
    ScreenState& screenState = TheScreenState;
    MapState& mapState = TheMapState;
    // A mapNumber of -1, as PlaceAtStart leaves it, is answered by applying the pending transfer
    // before any update reads the map.
    if (mapState.mapNumber == -1)
        ApplyPendingTransfer(mapScene.mapView);
    if (screenState.SceneNumber == -1)
        return;
    if (screenState.RestartPending != 0)
        RestartAfterLoad(mapScene);
    // FrameCounter stays in 0 to 9,999,999: from 9,999,999 the next frame gives (9,999,999 + 1) %
    // 10,000,000 = 0.
    mainInterpreter.FrameCounter = (mainInterpreter.FrameCounter + 1) % kFrameCounterWrap;
    // The flag is cleared before reclassifying, so one change request yields one
    // ClassifyTileAttributes call.
    if (screenState.tileAttributesChanged != 0) {
        screenState.tileAttributesChanged = 0;
        ClassifyTileAttributes(mapScene.mapView);
    }
    UpdateMap(mapState);
    RunInterpreter(mainInterpreter);
    // A load checked this frame replaces the running game now and shows it through the
    // transition; nothing else moves or draws this frame.
    if (ApplyPendingLoad())
        ExecuteTransition(TheMainInterpreter);
    // A restart asked for in this frame is carried out by RestartAfterLoad at the start of the
    // next frame.
    if (SaveLoadedThisFrame != 0 || screenState.RestartPending != 0)
        return;
    UpdateHero(TheParty);
    // A pending transfer is applied after the hero's update and before the windows and pictures
    // update.
    if (screenState.TransferPending != 0)
        ApplyPendingTransfer(mapScene.mapView);
    UpdateChoiceWindow(mapScene.choiceWindow);
    UpdateMessageWindow(mapScene.messageWindow);
    UpdatePictures(ThePictureList);
    TheSoundManager.UpdateSound();
    CountDownTransition(screenState);
    UpdateScreenToneAndFlash(mainInterpreter);
    ScrollPanoramaAndFog(mapScene.mapView);
    IdleScene(&TheInternetState);
    // frameTimes[0] is replaced by the milliseconds elapsed since the value it held.
    screenState.frameTimes[0] = layer::GetMilliseconds() - screenState.frameTimes[0];
    // Scroll is kept at four times pixel resolution: a scrollX of 1000 gives viewPixelX 250, and
    // integer division truncates toward zero, so -3 gives 0.
    mapScene.mapView.tileView.viewPixelX = mapState.scrollX / 4;
    mapScene.mapView.tileView.viewPixelY = mapState.scrollY / 4;
    if (IsDrawDue(mapScene.pacing, screenState.TransitionPrepared != 0, IsFinalFrame()))
        DrawMapSceneFrame(mapScene);
}

}  // namespace game
