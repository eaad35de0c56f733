/*
 * Builds the process-wide screen state, resets its message and choice links, and makes or remakes
 * the two off-screen screens. The screens are blank graphs 20 x 15 tiles in size, scaled by the
 * current tile size and zoom.
 */
#include "game/core/state/screen_state.h"

#include "game/core/settings/display_scale.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

int CreateOffscreenScreen() {
    // The size follows TileSize and ZoomFactor at the time of the call; for example, a TileSize of
    // 32 at ZoomFactor 1 gives 640 x 480.
    return layer::CreateBlankGraph(20 * TileSize * ZoomFactor, 15 * TileSize * ZoomFactor, 0);
}

}  // namespace

// Built before the layer starts, so it asks for no screens; offscreen1 and offscreen2 stay -1
// until RecreateOffscreenScreens runs.
ScreenState TheScreenState(ScreenState::Screens::kLater);

ScreenState::ScreenState(Screens screens) {
    ResetMessageState(*this);
    if (screens == Screens::kCreate) {
        offscreen1 = CreateOffscreenScreen();
        offscreen2 = CreateOffscreenScreen();
    }
}

// Only the message and choice links, the sound system values and the hold flags are reset;
// messageTextCopy, choiceText and the transfer, transition and timing fields keep their values.
void ResetMessageState(ScreenState& screenState) {
    screenState.messageText.clear();
    screenState.messageLinkMode = -1;
    screenState.messageSetting = 99;
    screenState.choiceCount = 0;
    screenState.choiceCancelValue = 0;
    screenState.choiceOptions = 0;
    screenState.choiceLinkSlot = -1;
    screenState.soundSystemValues = {};
    screenState.windowBusy = 0;
    screenState.reservedCommonEvent = -1;
    screenState.messageLinkedInterpreter = nullptr;
    screenState.choiceLinkedInterpreter = nullptr;
    screenState.lastChoiceResult = -1;
    screenState.scrollWait = 0;
    screenState.choiceCloseNow = 0;
    screenState.messageHold = 0;
}

void RecreateOffscreenScreens(ScreenState& screenState) {
    layer::RemoveGraph(screenState.offscreen1, 0);
    layer::RemoveGraph(screenState.offscreen2, 0);
    screenState.offscreen1 = CreateOffscreenScreen();
    screenState.offscreen2 = CreateOffscreenScreen();
}

}  // namespace game
