/*
 * Small setters behind individual commands: starting internet access, stopping both view shakes,
 * and arming a character's flash or shake with its counters at their starting values.
 */
#include "game/map/map_state/state_setters.h"

#include <algorithm>

#include "game/interpreter/system/internet_state.h"
#include "game/map/characters/map_character.h"
#include "game/map/map_state/map_state.h"

namespace game {

bool BeginInternetAccess(InternetState& internetState) {
    internetState.status = 0;
    return true;
}

void StopMapShakes(MapState& mapState) {
    mapState.horizontalShakeCount = 0;
    mapState.verticalShakeCount = 0;
}

void SetCharacterFlash(MapCharacter& character, int colour, int duration) {
    character.flashColour = colour;
    character.flashLength = duration;
    // The remaining frames start at the full length.
    character.flashRemaining = duration;
}

void SetCharacterShake(MapCharacter& character, int a, int b, int value, int duration) {
    character.shakeAmplitudeX = a;
    character.shakeAmplitudeY = b;
    character.shakeSwings = value;
    // A duration of 0 or less becomes 1, so the phase starts at 2; a duration of 5 gives a half
    // period of 5 and a phase of 10.
    character.shakeHalfPeriod = std::max(duration, 1);
    character.shakePhase = 2 * character.shakeHalfPeriod;
}

}  // namespace game
