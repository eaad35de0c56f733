#pragma once

namespace game {

// The fields of a zoom timed over frames, from a start to a target percent about a centre in
// pixels; 100 percent is no zoom. They belong to what the zoom scales: the map view or a picture.
struct TimedZoomFields {
    int& startPercent;
    int& targetPercent;
    int& startCentreX;
    int& targetCentreX;
    int& startCentreY;
    int& targetCentreY;
    int& duration;
    int& remaining;
};

// What a timed change from start to target has reached with `remaining` of `duration` frames
// left. Each owner keeps its own rounding at the ends of the int range.
using TimedValueReached = int (*)(int start, int target, int remaining, int duration);

// Zooms to percent about the centre over frames, starting from what the running zoom has
// reached: from no zoom the centre jumps to the new one, a running zoom moves its centre on.
void StartTimedZoom(const TimedZoomFields& zoom, int centreX, int centreY, int percent, int frames,
                    TimedValueReached reached);

}  // namespace game
