/*
 * Reads the layer's clocks and turns local times and file times into DateTime. The microsecond
 * clock picks its source from what start-up stored in system_info: the CPU counter with its
 * measured frequency, the nanosecond clock, or the millisecond clock. Tick counts become
 * microseconds through a 128-bit multiply and divide, so large counts do not overflow.
 */
#include "layer/core/routines/time_routines.h"

#include "layer/core/routines/wide_arithmetic.h"
#include "layer/core/system/system_info.h"
#include "platform/system/clock.h"

namespace layer {
namespace {

constexpr std::uint64_t kPerformanceCounterFrequency = 1000000000u;
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000;

// The product ticks x 1000000 is kept in 128 bits before dividing. For example, 5000000000 ticks
// at 1000000000 per second gives 5000000 microseconds.
std::uint64_t TicksToMicroseconds(std::uint64_t ticks, std::uint64_t frequency) {
    return Div128By64(Mul64To128(ticks, 1000000u), frequency);
}

DateTime ToDateTime(const platform::LocalTime& time) {
    return {time.year, time.month, time.day, time.hour, time.minute, time.second};
}

}  // namespace

int ReadMillisecondClock() {
    return static_cast<int>(platform::MonotonicMilliseconds() & 0x7FFFFFFFu);
}

std::uint64_t ReadCpuCounter() {
    return platform::MonotonicNanoseconds();
}

std::uint64_t ReadMicrosecondClock(int use_cpu_counter) {
    if (use_cpu_counter == 1 && system_info.has_time_stamp_counter &&
        system_info.cpu_counter_frequency != 0) {
        return TicksToMicroseconds(ReadCpuCounter(), system_info.cpu_counter_frequency);
    }
    if (system_info.uses_performance_counter) {
        return TicksToMicroseconds(platform::MonotonicNanoseconds(), kPerformanceCounterFrequency);
    }
    return static_cast<std::uint64_t>(platform::MonotonicMilliseconds()) * 1000u;
}

void GetLocalDateTime(DateTime* date_time) {
    *date_time = ToDateTime(platform::ReadLocalTime());
}

void FileTimeToDateTime(std::uint64_t file_time, DateTime* date_time) {
    // Floor division, so that times before 1970 fall into the right second; the differences
    // are taken unsigned, so that no stored time overflows them.
    constexpr std::uint64_t kTicks = kFileTimeTicksPerSecond;
    std::int64_t seconds = 0;
    if (file_time >= kFileTimeOfUnixEpoch) {
        seconds = static_cast<std::int64_t>((file_time - kFileTimeOfUnixEpoch) / kTicks);
    } else {
        // Rounding up the distance gives the floor. One tick before the epoch gives (1 + 9999999)
        // / 10000000 = 1, so seconds is -1.
        seconds =
            -static_cast<std::int64_t>((kFileTimeOfUnixEpoch - file_time + kTicks - 1) / kTicks);
    }
    *date_time = ToDateTime(platform::LocalTimeOf(seconds));
}

}  // namespace layer
