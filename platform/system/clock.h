#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of the monotonic clock; wraps like the 32-bit system tick count.
std::uint32_t MonotonicMilliseconds();
// Nanoseconds of the monotonic clock.
std::uint64_t MonotonicNanoseconds();
// Milliseconds of the real monotonic clock at the system's coarse resolution (a few
// milliseconds), cheap enough to read often; never the fake clock. For how long the program
// has been busy.
std::uint32_t CoarseRealMilliseconds();
// Sleeps for the given milliseconds; 0 yields the rest of the time slice.
void SleepMilliseconds(int milliseconds);

struct LocalTime {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int milliseconds = 0;
    int day_of_week = 0;  // 0 Sunday
};
LocalTime ReadLocalTime();
// Local time of a moment given in seconds since the Unix epoch.
LocalTime LocalTimeOf(std::int64_t unix_seconds);

// While a fake clock is installed, readings come from it and sleeps advance it instead of
// waiting; the local time stays real. Tests and replays use it.
void InstallFakeClock(std::uint64_t start_nanoseconds);
void RemoveFakeClock();
bool IsFakeClockInstalled();
void AdvanceFakeClock(std::uint64_t nanoseconds);
// Moves the fake clock on by the given nanoseconds at each of its readings, after the reading, as
// a real clock moves between any two readings: a reader that compares two clocks read one after
// the other finds the finer one moved. 0, as each install sets it (and replays keep it), leaves
// the clock still between advances. The listener is not told of these steps.
void SetFakeClockReadStep(std::uint64_t nanoseconds);
// Called with the nanoseconds of every advance of the fake clock, after it moved (the manual
// audio output renders the time that passed); null removes it.
using FakeClockListener = void (*)(std::uint64_t nanoseconds);
void SetFakeClockListener(FakeClockListener listener);

}  // namespace platform
