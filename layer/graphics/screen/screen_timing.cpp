// What a mode change measures: whether the system's copy or the surface copy is faster, and
// the length of a frame, from which presenting knows how long it may sleep before the
// vertical blank.
#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/time_routines.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/display_texts.h"
#include "layer/graphics/screen/graphics_services.h"
#include "platform/system/clock.h"

namespace layer {
namespace {

// Four trials a round when the refresh rate is known and twenty when it is not; the trial array is
// sized for the larger count.
constexpr int kTrialsWithKnownRate = 4;
constexpr int kTrialsWithUnknownRate = 20;
constexpr int kMaximumTrials = kTrialsWithUnknownRate;
// At most four rounds of trials, after three blank cycles of synchronisation.
constexpr int kMaximumRounds = 4;
constexpr int kSynchronisations = 3;

platform::DisplayObject* Display() {
    return direct_draw.object->display;
}

// in_blank starts at 0, so a query that leaves it unwritten reads as outside the blank.
bool InBlank() {
    int in_blank = 0;
    platform::GetVerticalBlankStatus(Display(), &in_blank);
    return in_blank != 0;
}

int ScanLine() {
    int line = 0;
    platform::GetScanLine(Display(), &line);
    return line;
}

// Between polls the thread sleeps until the blank next begins or ends, when the answers can
// change: a yield there would spin for the frames the measurement takes.
void PauseBetweenPolls() {
    platform::WaitForBlankChange(Display());
}

// Polls until the scan line wraps or the blank begins.
void WaitForBlankOrWrap() {
    int last = ScanLine();
    for (;;) {
        const bool blank = InBlank();
        const int line = ScanLine();
        if (blank || line < last) {
            return;
        }
        last = line;
        PauseBetweenPolls();
    }
}

void WaitWhileInBlank() {
    while (InBlank()) {
        PauseBetweenPolls();
    }
}

// One frame's length in milliseconds; its microseconds are added to `microseconds`.
int RunTrial(std::uint64_t* microseconds) {
    const int start = ReadMillisecondClock();
    const std::uint64_t start_us = ReadMicrosecondClock(0);
    WaitWhileInBlank();
    WaitForBlankOrWrap();
    *microseconds += ReadMicrosecondClock(0) - start_us;
    return ReadMillisecondClock() - start;
}

// Copies the rectangle twice, through draw contexts for the system copy or with one fast surface
// blit each, and returns the elapsed microseconds.
double TimeCopies(bool system_copy, platform::DisplaySurface* source,
                  platform::DisplaySurface* destination, const platform::DisplayRect& rect) {
    const std::uint64_t start = ReadMicrosecondClock(0);
    for (int copy = 0; copy < 2; ++copy) {
        if (system_copy) {
            platform::GetSurfaceDrawContext(destination);
            platform::GetSurfaceDrawContext(source);
            platform::CopyBetweenDrawContexts(destination, 0, 0, rect.right, rect.bottom, source,
                                              rect.left, rect.top);
            platform::ReleaseSurfaceDrawContext(source);
            platform::ReleaseSurfaceDrawContext(destination);
        } else {
            platform::BltFastSurface(destination, 0, 0, source, &rect, 0);
        }
    }
    return static_cast<double>(ReadMicrosecondClock(0) - start);
}

}  // namespace

// Returns the first value that appears twice, checked in order of first appearance, not by count:
// {17, 16, 17, 16, 16} gives 17, and all-distinct trials give -1.
int FramePeriodOfTrials(const int* trials, int count) {
    for (int first = 0; first < count; ++first) {
        for (int later = first + 1; later < count; ++later) {
            if (trials[later] == trials[first]) {
                return trials[first];
            }
        }
    }
    return -1;
}

// Two thirds of the period less a little, rounded towards zero: 16 ms gives (32 - 4) / 3 = 9, and
// an unknown period of -1 stays -1.
int SleepThresholdOfPeriod(int period) {
    return period < 0 ? -1 : (2 * period - 4) / 3;
}

// Needs both the primary and the work surface, and measures nothing without them. A tie goes to
// BitBlt.
int MeasureCopyMethod() {
    platform::DisplaySurface* source = direct_draw.primary;
    platform::DisplaySurface* destination = direct_draw.work;
    if (source == nullptr || destination == nullptr) {
        return 0;
    }
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    // Half the width and half the height, a quarter of the screen, copied from the primary to the
    // top left of the work surface.
    const platform::DisplayRect quarter{0, 0, width / 2, height / 2};
    const double blt_fast = TimeCopies(false, source, destination, quarter);
    const double bit_blt = TimeCopies(true, source, destination, quarter);
    direct_draw.flags.bitblt_for_copies = bit_blt <= blt_fast ? 1 : 0;
    WriteLogFormat(kCopyMethodFormat,
                   direct_draw.flags.bitblt_for_copies != 0 ? "BitBlt" : "BltFast");
    WriteLogFormat(kCopyTimesFormat, bit_blt, blt_fast);
    return 0;
}

int MeasureFramePeriod() {
    const int trial_count =
        direct_draw.display_refresh_rate > 0 ? kTrialsWithKnownRate : kTrialsWithUnknownRate;
    WriteLogFormat(kScanLineCountFormat, platform::ReadDisplayModeInForce().height);
    // Three blank cycles line the timing up with the display before any trial starts.
    for (int sync = 0; sync < kSynchronisations; ++sync) {
        WaitForBlankOrWrap();
        WaitWhileInBlank();
    }
    WaitForBlankOrWrap();
    int trials[kMaximumTrials] = {};
    std::uint64_t microseconds = 0;
    int trials_run = 0;
    int period = -1;
    // A close that comes meanwhile leaves the period unmeasured: the screens are wanted no more.
    for (int round = 0; round < kMaximumRounds && period < 0 && IsCloseWaiting() == 0; ++round) {
        for (int trial = 0; trial < trial_count; ++trial) {
            trials[trial] = RunTrial(&microseconds);
            ++trials_run;
        }
        period = FramePeriodOfTrials(trials, trial_count);
        const std::uint64_t average = microseconds / static_cast<std::uint64_t>(trials_run);
        if (direct_draw.display_refresh_rate <= 0 && average > 0) {
            // The rate in tenths of a hertz, rounded to whole hertz: an average of 16667 µs gives
            // 599 tenths, so 59 + 1 = 60. A last digit of exactly 5 rounds down, and once the rate
            // is set, later rounds leave it.
            const std::uint64_t tenths = 10000000 / average;
            direct_draw.display_refresh_rate =
                static_cast<int>(tenths / 10 + (tenths % 10 > 5 ? 1 : 0));
        }
    }
    if (period < 0) {
        WriteLog(kFramePeriodFailedText);
    } else {
        WriteLogFormat(kFramePeriodFormat, period);
    }
    for (int trial = 0; trial < trial_count; ++trial) {
        WriteLogFormat(kTrialFormat, trial, trials[trial]);
    }
    // -1 is stored for both the period and the threshold when no period was found.
    direct_draw.frame_period = period;
    direct_draw.vertical_blank_sleep_threshold = SleepThresholdOfPeriod(period);
    return 0;
}

}  // namespace layer
