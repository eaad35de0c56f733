/*
 * Restarts a timed zoom from the point the running one has reached, using the owner's reached
 * function, so a new zoom started mid-way continues from where the view is instead of jumping.
 */
#include "game/core/state/timed_zoom.h"

namespace game {

void StartTimedZoom(const TimedZoomFields& zoom, int centreX, int centreY, int percent, int frames,
                    TimedValueReached reached) {
    // Read once so that all three reached calls use the same progress of the running zoom.
    const int remaining = zoom.remaining;
    const int duration = zoom.duration;
    zoom.startPercent = reached(zoom.startPercent, zoom.targetPercent, remaining, duration);
    // At 100 percent nothing is zoomed, so there is no centre to carry over and the new centre is
    // taken at once.
    if (zoom.startPercent == 100) {
        zoom.startCentreX = centreX;
        zoom.startCentreY = centreY;
    } else {
        zoom.startCentreX = reached(zoom.startCentreX, zoom.targetCentreX, remaining, duration);
        zoom.startCentreY = reached(zoom.startCentreY, zoom.targetCentreY, remaining, duration);
    }
    zoom.targetCentreX = centreX;
    zoom.targetCentreY = centreY;
    zoom.targetPercent = percent;
    zoom.duration = frames;
    zoom.remaining = frames;
}

}  // namespace game
