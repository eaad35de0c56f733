/*
 * Runs the map scene's frame loop. In each iteration it pumps window messages, reads input and
 * ends a finished replay. It then records the frame time, runs one scene frame, handles function
 * keys and counts the frame rate. Finally it leaves if the scene changed, and paces to the next
 * frame. FrameLimit counts frames run, and -1 means no limit. Every exit except a message-pump
 * return closes the message and choice windows.
 */
#include "game/program/frame_loop.h"

#include "game/core/input/input_state.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/input/input_update.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/view/map_view.h"
#include "game/presentation/windows/window_closing.h"
#include "game/program/frame_pacing.h"
#include "game/program/frame_rate.h"
#include "game/program/function_keys.h"
#include "game/program/map_scene.h"
#include "game/save/replay_recorder.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// The clock is built once, on the first call, and shared by all later frames.
const PacingClock& LayerClock() {
    static const PacingClock clock{[] { return layer::GetMilliseconds(); },
                                   [](int ms) { layer::WaitMilliseconds(ms); }};
    return clock;
}

void CloseWindows(MapScene& mapScene) {
    CloseMessageWindow(mapScene.messageWindow);
    CloseChoiceWindow(mapScene.choiceWindow);
}

void ShiftFrameTimes(ScreenState& screenState) {
    // The newest time goes to index 0 and each older entry moves up one, dropping the last.
    for (std::size_t i = screenState.frameTimes.size() - 1; i > 0; --i)
        screenState.frameTimes[i] = screenState.frameTimes[i - 1];
    screenState.frameTimes[0] = layer::GetMilliseconds();
}

}  // namespace

long FramesRun = 0;
long FrameLimit = -1;

bool FrameLimitReached() {
    return FrameLimit >= 0 && FramesRun >= FrameLimit;
}

// With FrameLimit 100, FrameLimitReached is true once FramesRun is 100, and IsFinalFrame is
// already true at 99.
bool IsFinalFrame() {
    return FrameLimit >= 0 && FramesRun + 1 >= FrameLimit;
}

void RunMapSceneLoop(MapScene& mapScene) {
    FramePacing& pacing = mapScene.pacing;
    StartFramePacing(pacing, layer::GetMilliseconds(), FramesPerUpdate);
    BuildMapSprites(mapScene.mapView);
    ScreenState& screenState = TheScreenState;
    while (!FrameLimitReached()) {
        // A nonzero result leaves the loop at once, without closing the windows.
        if (layer::PumpMessages() != 0)
            return;
        UpdateInput(TheInputState);
        // ReplayFinished is set near the end of an earlier frame when cancel is pressed during a
        // replay. The loop therefore ends here, at the start of the next frame, and returns to
        // scene 0.
        if (ReplayActive != 0 && ReplayFinished != 0) {
            ReplayActive = 0;
            ReplayFinished = 0;
            screenState.SceneNumber = 0;
            CloseWindows(mapScene);
            return;
        }
        ShiftFrameTimes(screenState);
        RunMapSceneFrame(mapScene);
        HandleFunctionKeys();
        const int measuredFps = CountFrameRate(true);
        // The frame is counted before the scene check, so a frame that changes the scene still
        // counts toward FrameLimit.
        ++FramesRun;
        // For example, F12 sets scene 0 inside HandleFunctionKeys, which ends the loop here.
        if (screenState.SceneNumber != 1) {
            CloseWindows(mapScene);
            return;
        }
        const InputState& input = TheInputState;
        ChooseFramePeriod(pacing, ReplayActive != 0, input.liveConfirm != 0, input.liveSub != 0);
        if (ReplayActive != 0 && input.liveCancel != 0)
            ReplayFinished = 1;
        PaceFrame(pacing, measuredFps, TheMainInterpreter.DrawStep, LayerClock());
    }
}

}  // namespace game
