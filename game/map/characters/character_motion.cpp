/*
 * Advances a map character by one update. It either jumps, glides its drawn quarter-pixel position
 * toward its half-tile target, or stands. It then counts down a flash, applies a shake and steps
 * the walking pattern. Once any wait is over, a non-hero on a forced route runs that route. The
 * walking animation intervals live in one shared table. That table is shrunk at the first update
 * in a five-pattern game and stays shrunk until ResetAnimationIntervals copies the constants back.
 */
#include <algorithm>
#include <array>
#include <cstdint>

#include "game/core/settings/display_scale.h"
#include "game/core/settings/play_settings.h"
#include "game/map/characters/character_movement.h"
#include "game/map/characters/map_character.h"
#include "game/map/characters/move_route.h"

namespace game {
namespace {

// Frames between pattern changes, by animation speed. Games with five walking patterns
// animate faster: the table changes once, at the first motion update that sees them.
constexpr std::array<int, 7> kAnimationIntervals = {0, 6, 10, 16, 24, 60, 84};
// The working copy read by Animate. It is changed only by ChangeIntervalsForFivePatterns and
// restored only by ResetAnimationIntervals.
std::array<int, 7> AnimationIntervals = kAnimationIntervals;
bool AnimationIntervalsChanged = false;

// Offsets from animationBase, indexed by animationCounter. Three patterns run base, base+1, base,
// base-1.
constexpr std::array<int, 4> kThreePatternCycle = {0, 1, 0, -1};
constexpr std::array<int, 8> kFivePatternCycle = {0, 1, 2, 1, 0, -1, -2, -1};

// The largest speed whose power of two still fits the glide's arithmetic.
constexpr int kMaxSpeed = 40;

// Traced: 6, 10, 16 and 24 become 3, 5, 8 and 12; 60 becomes 40; 84 becomes 63. The flag stops a
// second shrink.
void ChangeIntervalsForFivePatterns() {
    if (AnimationIntervalsChanged || GameFlag(7, 3) != 5)
        return;
    AnimationIntervalsChanged = true;
    for (int i = 1; i <= 4; ++i)
        AnimationIntervals[i] /= 2;
    AnimationIntervals[5] = AnimationIntervals[5] * 2 / 3;
    AnimationIntervals[6] = AnimationIntervals[6] * 3 / 4;
}

// Quarter pixels per update: 2^speed x frames per update x factor / 4, at least 1 so that
// every character arrives.
std::int64_t GlideStep(const MapCharacter& character) {
    // The factor comes from game flag 16 for the hero and party members, and from flag 15 for
    // everyone else.
    const int factor = GameFlag(character.isHero != 0 || character.partyMember != 0 ? 16 : 15, 4);
    const int speed = std::clamp<int>(character.speed, -1, kMaxSpeed);
    // For example, speed 3, one frame per update and factor 8 give 8 * 1 * 8 / 4 = 16 quarter
    // pixels. Speed -1 gives power 0, so the max yields a step of 1.
    const std::int64_t power = speed < 0 ? 0 : std::int64_t{1} << speed;
    return std::max<std::int64_t>(1, power * FramesPerUpdate * factor / 4);
}

// Never passes the target. The 64-bit sum keeps a large step from overflowing before it is
// clamped.
int Toward(int from, int to, std::int64_t step) {
    if (from < to)
        return static_cast<int>(std::min<std::int64_t>(to, from + step));
    return static_cast<int>(std::max<std::int64_t>(to, from - step));
}

void Glide(MapCharacter& character) {
    const int targetX = 2 * TileSize * character.x;
    const int targetY = 2 * TileSize * character.y;
    const std::int64_t step = GlideStep(character);
    // The axes move in a fixed order: down, left, right, up. All four can act within a single
    // update.
    if (character.pixelY < targetY)
        character.pixelY = Toward(character.pixelY, targetY, step);
    if (character.pixelX > targetX)
        character.pixelX = Toward(character.pixelX, targetX, step);
    if (character.pixelX < targetX)
        character.pixelX = Toward(character.pixelX, targetX, step);
    if (character.pixelY > targetY)
        character.pixelY = Toward(character.pixelY, targetY, step);
    if (character.pixelX > targetX && character.pixelY == targetY)
        character.slideOnce = 0;
    // The stop counter grows only once both axes are on target.
    if (character.pixelX == targetX && character.pixelY == targetY)
        character.stopCounter += FramesPerUpdate;
    if (character.walkingAnimation != 0)
        character.animationAccumulator += FramesPerUpdate;
    else if (character.steppingAnimation != 0)
        character.animationAccumulator += 0.75 * FramesPerUpdate;
}

// The animation keeps counting while stepping or until the stand pattern is back. After that, a
// standing character stops accumulating time.
void Stand(MapCharacter& character) {
    if (character.steppingAnimation != 0)
        character.animationAccumulator += 0.75 * FramesPerUpdate;
    else if (character.pattern != character.standPattern)
        character.animationAccumulator += FramesPerUpdate;
    if (character.stopCounterGate == 0 || character.turnedToHero != 0)
        character.stopCounter += FramesPerUpdate;
}

// Each update covers 1/(remaining+1) of the distance left. For example, with remaining 3, pixelX 0
// and target 64: (0 * 3 + 64) / 4 = 16. At zero or below, the character lands exactly on the
// target.
void Jump(MapCharacter& character) {
    character.jumpRemaining -= FramesPerUpdate;
    const int targetX = 2 * TileSize * character.x;
    const int targetY = 2 * TileSize * character.y;
    if (character.jumpRemaining > 0) {
        const std::int64_t remaining = character.jumpRemaining;
        character.pixelX =
            static_cast<int>((character.pixelX * remaining + targetX) / (remaining + 1));
        character.pixelY =
            static_cast<int>((character.pixelY * remaining + targetY) / (remaining + 1));
    } else {
        character.pixelX = targetX;
        character.pixelY = targetY;
    }
}

// A triangle wave. Phase counts down from 2 * half. The offset is amplitude * phase / half while
// phase < half, and amplitude - (phase - half) * amplitude / half from half upward. For amplitude
// 8, half 4, phase 6: 8 - 2 * 8 / 4 = 4.
int ShakeOffset(int amplitude, int phase, int half, int sign) {
    if (phase < half)
        return sign * (amplitude * phase / half);
    return sign * (amplitude - (phase - half) * amplitude / half);
}

void Shake(MapCharacter& character) {
    if (character.shakeSwings <= 0) {
        character.screenOffsetX = character.screenOffsetY = 0;
        return;
    }
    // Odd swing counts push one way and even counts the other, so successive swings alternate.
    const int sign = character.shakeSwings % 2 == 1 ? 1 : -1;
    const int half = std::max(1, character.shakeHalfPeriod);
    const int phase = character.shakePhase;
    character.screenOffsetX = ShakeOffset(character.shakeAmplitudeX, phase, half, sign);
    character.screenOffsetY = ShakeOffset(character.shakeAmplitudeY, phase, half, sign);
    // Reaching phase 0 ends the swing and restarts the phase at 2 * half.
    if (--character.shakePhase <= 0) {
        --character.shakeSwings;
        character.shakePhase = 2 * half;
    }
}

// A change happens only once the accumulator exceeds the interval for the speed, which is clamped
// to 0 to 6. After any change the accumulator is cleared.
void Animate(MapCharacter& character) {
    const int speed = std::clamp<int>(character.animationSpeed, 0, 6);
    if (character.animationAccumulator <= AnimationIntervals[speed])
        return;
    // A non-stepping character stopped for more than one update goes back to its stand pattern and
    // restarts the cycle.
    if (character.steppingAnimation == 0 && character.stopCounter > FramesPerUpdate) {
        character.pattern = character.standPattern;
        character.animationCounter = 0;
    } else if (GameFlag(7, 3) == 5) {
        character.animationCounter =
            static_cast<std::int16_t>((character.animationCounter + 1) % kFivePatternCycle.size());
        character.pattern = static_cast<std::int16_t>(
            character.animationBase + kFivePatternCycle[character.animationCounter]);
    } else {
        character.animationCounter =
            static_cast<std::int16_t>((character.animationCounter + 1) % kThreePatternCycle.size());
        character.pattern = static_cast<std::int16_t>(
            character.animationBase + kThreePatternCycle[character.animationCounter]);
    }
    character.animationAccumulator = 0.0;
}

}  // namespace

void ResetAnimationIntervals() {
    AnimationIntervals = kAnimationIntervals;
    AnimationIntervalsChanged = false;
}

void UpdateCharacterMotion(MapCharacter& character) {
    // Runs before Animate, so the shrunk table is in place on the very first update.
    ChangeIntervalsForFivePatterns();
    if (IsJumping(character))
        Jump(character);
    else if (CheckCharacterMoving(character))
        Glide(character);
    else
        Stand(character);
    if (character.flashRemaining > 0)
        --character.flashRemaining;
    Shake(character);
    Animate(character);
    // The forced route resumes only once waitFrames is down to zero or below.
    if (character.waitFrames > 0)
        character.waitFrames -= FramesPerUpdate;
    else if (character.isHero == 0 && character.forcedRoute != 0)
        RunCharacterRoute(character);
}

}  // namespace game
