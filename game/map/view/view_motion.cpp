/*
 * Moves the view over the map one frame at a time. StartViewScroll, SetViewShake and StartViewZoom
 * only store targets, speeds and counters in MapState, and StepViewMotion advances the scroll,
 * both shakes and the zoom from them. It leaves pixel shake offsets in shakeOffsetX and
 * shakeOffsetY and the current zoom percent and centre, which the panorama and fog drawing reads.
 * Products of saturated values are computed in 64 or 128 bits and cut back to int.
 */
#include "game/map/view/view_motion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "game/core/settings/display_scale.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/timed_zoom.h"
#include "game/map/map_state/map_state.h"

namespace game {
namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();

int ClampToInt(__int128 value) {
    return static_cast<int>(std::clamp<__int128>(value, kIntMin, kIntMax));
}

// The integer part of 2^exponent, saturating at the largest int.
int PowerOfTwo(int exponent) {
    // A negative exponent gives 0, and 31 or more saturates, so 3 gives 8 and 40 gives the largest
    // int.
    if (exponent < 0)
        return 0;
    return exponent >= 31 ? static_cast<int>(kIntMax) : 1 << exponent;
}

// Each axis gets its share of the per-frame speed along the straight path, and at least 1. With h
// = 300, v = 400 and per-frame 8, the length is 500, so x gets 300 * 8 / 500 = 4.8, truncated to
// 4, and y gets 6. A zero length gives NaN, which the negated comparison turns into 1.
int ScrollSpeed(int distance, double perFrame, double length) {
    const double speed = std::abs(static_cast<double>(distance)) * perFrame / length;
    if (!(speed >= 1.0))
        return 1;
    return static_cast<int>(std::min(speed, static_cast<double>(kIntMax)));
}

// One frame of one shake; the offset is in 1/2048 of a tile.
void UpdateShake(int amplitude, int speed, int& count, int& offset, int& direction) {
    // Idle once the count has run out and the offset is back at 0.
    if (count <= 0 && offset == 0)
        return;
    // Saturated amplitudes and speeds multiply past 64 bits.
    const __int128 step = static_cast<__int128>(amplitude) * speed * direction * 64 /
                          std::max(FramesPerUpdate, 1) / 10;
    // With amplitude 4, speed 2 and one frame per update, the step is 4 * 2 * 64 / 10 = 51. The
    // direction flips once the offset passes 128 * 4 = 512.
    const __int128 moved = offset + step;
    const bool same_sign = (offset > 0 && moved > 0) || (offset < 0 && moved < 0);
    // While more than one frame remains, the offset moves freely. After that it keeps moving only
    // while it stays on the same side of 0, so the shake ends exactly at rest once it crosses or
    // reaches 0.
    offset = count > 1 || same_sign ? ClampToInt(moved) : 0;
    if (offset > std::int64_t{128} * amplitude)
        direction = -1;
    else if (offset < std::int64_t{-128} * amplitude)
        direction = 1;
    if (count > 0)
        --count;
}

// Converts 1/2048 of a tile to pixels: with TileSize 16, an offset of 512 gives 4.
int ShakePixels(int offset) {
    return static_cast<int>(std::int64_t{TileSize} * offset / 2048);
}

// What a timed change from start to target has reached with `remaining` of `frames` left.
int Reached(int target, int start, int remaining, int frames) {
    // remaining == frames gives start, and 0 gives target. frames must not be 0.
    return static_cast<int>(target - std::int64_t{target - start} * remaining / frames);
}

// Reached with the view zoom's argument order and a duration below 1 taken as 1.
int ZoomReached(int start, int target, int remaining, int duration) {
    return Reached(target, start, remaining, std::max(duration, 1));
}

}  // namespace

void ScrollViewLeft(MapState& mapState, int d) {
    mapState.scrollX =
        mapState.loopsHorizontally ? mapState.scrollX - d : std::max(mapState.scrollX - d, 0);
}

void ScrollViewRight(MapState& mapState, int d) {
    // The map's width in tiles, scaled to quarter pixels, less 80 * TileSize, which is 20 tiles in
    // quarter pixels; the vertical limit below subtracts 15 tiles.
    const int limit = 4 * mapState.mapData.header.width * TileSize - 80 * TileSize;
    mapState.scrollX =
        mapState.loopsHorizontally ? mapState.scrollX + d : std::min(mapState.scrollX + d, limit);
}

void ScrollViewUp(MapState& mapState, int d) {
    mapState.scrollY =
        mapState.loopsVertically ? mapState.scrollY - d : std::max(mapState.scrollY - d, 0);
}

void ScrollViewDown(MapState& mapState, int d) {
    const int limit = 4 * mapState.mapData.header.height * TileSize - 60 * TileSize;
    mapState.scrollY =
        mapState.loopsVertically ? mapState.scrollY + d : std::min(mapState.scrollY + d, limit);
}

void StartViewScroll(MapState& mapState, int h, int v, int speedCode) {
    // Direction codes: 4 left, 6 right, 8 up, 2 down. A zero distance picks left or up, but its
    // distance of 0 keeps that axis still.
    mapState.scrollDirectionX = h > 0 ? 6 : 4;
    mapState.scrollDirectionY = v > 0 ? 2 : 8;
    // llabs works on the value widened to long long, so the smallest int is negated without
    // overflow before being clamped back.
    mapState.scrollLeftX = ClampToInt(std::llabs(h));
    mapState.scrollLeftY = ClampToInt(std::llabs(v));
    const double length = std::hypot(static_cast<double>(h), static_cast<double>(v));
    // Speed code 2 gives 2^3 = 8 quarter pixels per frame. Code 8 uses a speed so large that every
    // axis covers its whole distance in one frame.
    const double per_frame = speedCode == 8 ? 100000000.0 : std::exp2(speedCode + 1);
    mapState.scrollSpeedX = ScrollSpeed(h, per_frame, length);
    mapState.scrollSpeedY = ScrollSpeed(v, per_frame, length);
}

void SetViewShake(MapState& mapState, int a, int b, int kind, int d) {
    // Widened first, so a d at the largest int still yields a count.
    const int count = ClampToInt(std::int64_t{d} + 1);
    if (kind == 0) {
        // The offset is not reset, so a running shake continues from where it stands. Kinds other
        // than 0 and 1 change nothing.
        mapState.verticalShakeAmplitude = PowerOfTwo(a);
        mapState.verticalShakeSpeed = PowerOfTwo(b);
        mapState.verticalShakeCount = count;
        mapState.verticalShakeDirection = 1;
    } else if (kind == 1) {
        mapState.horizontalShakeAmplitude = PowerOfTwo(a);
        mapState.horizontalShakeSpeed = PowerOfTwo(b);
        mapState.horizontalShakeCount = count;
        mapState.horizontalShakeDirection = 1;
    }
}

void UpdateViewShakes(MapState& mapState) {
    UpdateShake(mapState.horizontalShakeAmplitude, mapState.horizontalShakeSpeed,
                mapState.horizontalShakeCount, mapState.horizontalShakeOffset,
                mapState.horizontalShakeDirection);
    UpdateShake(mapState.verticalShakeAmplitude, mapState.verticalShakeSpeed,
                mapState.verticalShakeCount, mapState.verticalShakeOffset,
                mapState.verticalShakeDirection);
}

void StartViewZoom(MapState& mapState, int centreX, int centreY, int percent, int frames) {
    const TimedZoomFields zoom{mapState.zoomStartPercent, mapState.zoomTargetPercent,
                               mapState.zoomStartCentreX, mapState.zoomTargetCentreX,
                               mapState.zoomStartCentreY, mapState.zoomTargetCentreY,
                               mapState.zoomDuration,     mapState.zoomRemaining};
    StartTimedZoom(zoom, centreX, centreY, percent, frames, ZoomReached);
}

void StepViewMotion(MapState& mapState) {
    if (mapState.scrollLeftX > 0) {
        // The last step is shortened to what remains: 10 quarter pixels at speed 4 move 4, 4, then
        // 2.
        const int step = std::min(mapState.scrollSpeedX, mapState.scrollLeftX);
        if (mapState.scrollDirectionX == 4)
            ScrollViewLeft(mapState, step);
        else if (mapState.scrollDirectionX == 6)
            ScrollViewRight(mapState, step);
        mapState.scrollLeftX = std::max(mapState.scrollLeftX - mapState.scrollSpeedX, 0);
    }
    if (mapState.scrollLeftY > 0) {
        const int step = std::min(mapState.scrollSpeedY, mapState.scrollLeftY);
        if (mapState.scrollDirectionY == 8)
            ScrollViewUp(mapState, step);
        else if (mapState.scrollDirectionY == 2)
            ScrollViewDown(mapState, step);
        mapState.scrollLeftY = std::max(mapState.scrollLeftY - mapState.scrollSpeedY, 0);
    }

    // The shakes are updated before their pixel offsets are read, so the offsets belong to this
    // frame.
    UpdateViewShakes(mapState);
    mapState.shakeOffsetX = ShakePixels(mapState.horizontalShakeOffset);
    mapState.shakeOffsetY = ShakePixels(mapState.verticalShakeOffset);

    // With no frames left, the targets are copied every frame.
    if (mapState.zoomRemaining <= 0) {
        mapState.zoomCentreX = mapState.zoomTargetCentreX;
        mapState.zoomCentreY = mapState.zoomTargetCentreY;
        mapState.zoomPercent = mapState.zoomTargetPercent;
        return;
    }
    // On reaching 0, the start percent becomes the target, so later calls that take the start
    // begin from the finished zoom.
    if (--mapState.zoomRemaining == 0)
        mapState.zoomStartPercent = mapState.zoomTargetPercent;
    const int f = std::max(mapState.zoomDuration, 1);
    const int remaining = mapState.zoomRemaining;
    // With duration 10, start 100 and target 200, the first frame leaves 9 and gives 200 - 100 * 9
    // / 10 = 110.
    mapState.zoomCentreX =
        Reached(mapState.zoomTargetCentreX, mapState.zoomStartCentreX, remaining, f);
    mapState.zoomCentreY =
        Reached(mapState.zoomTargetCentreY, mapState.zoomStartCentreY, remaining, f);
    mapState.zoomPercent =
        Reached(mapState.zoomTargetPercent, mapState.zoomStartPercent, remaining, f);
}

}  // namespace game
