/*
 * Starts the screen tone change and the screen flash, and chooses the next screen transition, by
 * writing counters, colours and the rule image into the main interpreter and the screen state.
 * Each setter only sets state and draws nothing. The tone and flash setters store the frame count
 * clamped and raised by one, so a request of 0 frames still leaves a counter of 1. The transition
 * setter removes the held rule image before it loads a new one or switches to a plain fade.
 */
#include "game/presentation/pictures/screen_effect_setters.h"

#include <algorithm>
#include <cstdint>

#include "game/core/databases/database.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/data_folder.h"
#include "game/map/view/image_cache.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

// The system database type whose string content 0, in record `rule`, names the transition rule
// image file.
constexpr int kRuleImageType = 11;
// Frames + 1 must fit the 16-bit counters.
constexpr int kMostFrames = 32766;

// Clamps to 0..32766 and then adds one, so -5 gives 1 and 40000 gives 32767, the largest int16
// value; the counter never wraps negative.
std::int16_t CounterOf(int frames) {
    return static_cast<std::int16_t>(std::clamp(frames, 0, kMostFrames) + 1);
}

// Casts each channel without clamping; the ranges given in the header fit in 16 bits.
std::array<std::int16_t, 3> ChannelsOf(int red, int green, int blue) {
    return {static_cast<std::int16_t>(red), static_cast<std::int16_t>(green),
            static_cast<std::int16_t>(blue)};
}

}  // namespace

// Both counters get the same value, and the start is copied from the tone shown now, so a tone
// change that starts during another one goes on from the blend seen at that moment.
void ChangeScreenTone(MainInterpreter& mainInterpreter, int red, int green, int blue, int frames) {
    mainInterpreter.ToneFramesLeft = CounterOf(frames);
    mainInterpreter.ToneFrames = CounterOf(frames);
    mainInterpreter.ToneStart = mainInterpreter.ToneCurrent;
    mainInterpreter.ToneTarget = ChannelsOf(red, green, blue);
}

void FlashScreen(MainInterpreter& mainInterpreter, int red, int green, int blue, int frames) {
    mainInterpreter.ScreenFlashColour = ChannelsOf(red, green, blue);
    mainInterpreter.FlashFramesLeft = CounterOf(frames);
    mainInterpreter.FlashFrames = CounterOf(frames);
}

void SetScreenTransition(ScreenState& screenState, int rule, int length, int hold) {
    // The old rule image is removed before either branch, so switching to a plain fade also drops
    // it.
    layer::RemoveGraph(screenState.transitionImage, 0);
    if (rule < 0) {
        screenState.transitionImageName.clear();
        // -1 marks that no rule image is held.
        screenState.transitionImage = -1;
        screenState.transitionPlainFade = 1;
    } else {
        screenState.transitionImageName =
            kDataFolder + SysDataBase.ReadDBString(kRuleImageType, rule, 0);
        screenState.transitionImage =
            layer::LoadGraphFileFlagged(screenState.transitionImageName.c_str());
        // A failed load keeps the negative handle and only names the file, and transitionPlainFade
        // is still set to 0 below.
        if (screenState.transitionImage < 0)
            NameImageIfMissing(screenState.transitionImageName);
        screenState.transitionPlainFade = 0;
    }
    screenState.transitionLength = length;
    // Only the low 8 bits of hold are kept.
    screenState.transitionHold = static_cast<std::uint8_t>(hold);
}

}  // namespace game
