/*
 * Decides whether the microsecond clock reads the nanosecond performance counter or the
 * millisecond clock. It counts how often each clock changes in a loop that ends at 60 changes of
 * either, or after a second. The message pump runs each round so the window keeps answering during
 * the watch; once a pump returns nonzero, it is not run again. The choice lands in
 * system_info.uses_performance_counter and is logged.
 */
#include "layer/core/system/timer_choice.h"

#include <cstdint>

#include "layer/core/log/layer_log.h"
#include "layer/core/routines/elapsed_time.h"
#include "layer/core/system/system_info.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_texts.h"
#include "platform/system/clock.h"

namespace layer {
namespace {

constexpr int kEnoughChanges = 60;
constexpr int kLongestWatchMilliseconds = 1000;
// The performance counter is the nanosecond clock.
constexpr double kPerformanceCounterFrequency = 1e9;
constexpr int kMultimediaTimerPeriod = 1;

}  // namespace

void ChooseMicrosecondTimer() {
    system_info.uses_performance_counter = true;
    WriteLog(kTimerTestText);
    std::uint64_t last_counter = platform::MonotonicNanoseconds();
    const int start = ReadMillisecondClock();
    int last_milliseconds = start;
    int counter_changes = 0;
    int millisecond_changes = 0;
    bool pumping = RunMessagePump() == 0;
    while (counter_changes < kEnoughChanges && millisecond_changes < kEnoughChanges &&
           MillisecondsSince(start) < kLongestWatchMilliseconds) {
        const std::uint64_t counter = platform::MonotonicNanoseconds();
        if (counter != last_counter) {
            ++counter_changes;
            last_counter = counter;
        }
        const int milliseconds = ReadMillisecondClock();
        if (milliseconds != last_milliseconds) {
            ++millisecond_changes;
            last_milliseconds = milliseconds;
        }
        pumping = pumping && RunMessagePump() == 0;
    }
    WriteLogFormat(kTimerResultFormat, millisecond_changes, counter_changes);
    WriteLog(" ");
    // Only strictly more millisecond changes switch the clock: 60 against 40 drops the counter,
    // while 60 against 60 keeps it.
    if (millisecond_changes > counter_changes) {
        WriteLogFormat(kMultimediaTimerFormat, kMultimediaTimerPeriod);
        system_info.uses_performance_counter = false;
    } else {
        WriteLogFormat(kPerformanceCounterFormat, kPerformanceCounterFrequency * 0.001);
    }
    WriteLog(" ");
}

}  // namespace layer
