// Whether a close waits for the next pump, asked between the pumps of a frame that runs long
// and during the waits of the start.
#include <algorithm>
#include <cstdint>

#include "layer/core/layer_api.h"
#include "layer/core/window/close_watch.h"
#include "layer/core/window/nested_pump.h"
#include "layer/core/window/window_state.h"
#include "platform/system/clock.h"
#include "platform/system/quit_signals.h"
#include "platform/window/message_queue.h"

namespace layer {
namespace {

// A frame still running this long after the last pump has the window system's events looked
// at: well within the second a close may take to be answered, and rare enough to cost nothing.
constexpr std::uint32_t kLookPeriodMilliseconds = 100;
// A sleep that a close may end is taken in steps of this much at most.
constexpr int kSleepStepMilliseconds = 10;

std::uint32_t last_look = 0;

}  // namespace

void NoteEventsTaken() {
    last_look = platform::CoarseRealMilliseconds();
}

int IsCloseWaiting() {
    // Without a window there is nothing to close (and the flags may be an earlier run's).
    if (window_state.window == nullptr) {
        return 0;
    }
    if (window_state.quit != 0 || window_state.quit_requested != 0 || IsCloseKept() ||
        platform::IsQuitSignalWaiting()) {
        return 1;
    }
    if (!IsMainThread()) {
        return 0;
    }
    const std::uint32_t now = platform::CoarseRealMilliseconds();
    if (now - last_look < kLookPeriodMilliseconds) {
        return 0;
    }
    last_look = now;
    return platform::IsCloseRequestWaiting() ? 1 : 0;
}

void SleepUnlessCloseWaits(int milliseconds) {
    for (int left = milliseconds; left > 0 && IsCloseWaiting() == 0;) {
        const int step = std::min(left, kSleepStepMilliseconds);
        platform::SleepMilliseconds(step);
        left -= step;
    }
}

}  // namespace layer
