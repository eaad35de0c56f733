/*
 * Reads the system monotonic clock, or, while a fake clock is installed, an atomic counter that
 * sleeps and AdvanceFakeClock move forward. Atomics let readings, advances and the listener's
 * calls come from different threads without torn values. Local time always comes from the real
 * clock.
 */
#include "platform/system/clock.h"

#include <atomic>
#include <ctime>
#include <thread>

namespace platform {
namespace {

std::atomic<bool> fake_installed{false};
std::atomic<std::uint64_t> fake_nanoseconds{0};
std::atomic<FakeClockListener> fake_listener{nullptr};
std::atomic<std::uint64_t> fake_read_step{0};

std::uint64_t RealNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(now.tv_nsec);
}

}  // namespace

std::uint64_t MonotonicNanoseconds() {
    // fetch_add returns the value before the step: with a step of 5 and the counter at 100,
    // readings give 100, then 105.
    return fake_installed.load() ? fake_nanoseconds.fetch_add(fake_read_step.load())
                                 : RealNanoseconds();
}

std::uint32_t MonotonicMilliseconds() {
    // Truncating to 32 bits wraps about every 49.7 days (2^32 ms).
    return static_cast<std::uint32_t>(MonotonicNanoseconds() / 1000000u);
}

std::uint32_t CoarseRealMilliseconds() {
    timespec now{};
    // Reads the coarse monotonic clock directly, so the fake clock never affects it.
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

void SleepMilliseconds(int milliseconds) {
    if (fake_installed.load()) {
        // Under the fake clock nothing waits; zero or negative milliseconds do nothing, not even a
        // yield.
        if (milliseconds > 0)
            AdvanceFakeClock(static_cast<std::uint64_t>(milliseconds) * 1000000u);
        return;
    }
    if (milliseconds <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

LocalTime LocalTimeOf(std::int64_t unix_seconds) {
    const std::time_t seconds = static_cast<std::time_t>(unix_seconds);
    std::tm parts{};
    // tm counts years from 1900 and months from 0, hence the offsets below.
    localtime_r(&seconds, &parts);
    LocalTime result;
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    result.second = parts.tm_sec;
    result.day_of_week = parts.tm_wday;
    return result;
}

LocalTime ReadLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalTime result = LocalTimeOf(now.tv_sec);
    result.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return result;
}

void InstallFakeClock(std::uint64_t start_nanoseconds) {
    // The install flag is set last, so a reader that sees it installed already finds the new start
    // and a zero step.
    fake_read_step.store(0);
    fake_nanoseconds.store(start_nanoseconds);
    fake_installed.store(true);
}

void RemoveFakeClock() {
    fake_installed.store(false);
}

bool IsFakeClockInstalled() {
    return fake_installed.load();
}

void AdvanceFakeClock(std::uint64_t nanoseconds) {
    fake_nanoseconds.fetch_add(nanoseconds);
    // The listener runs on the advancing thread after the counter moved.
    if (const FakeClockListener listener = fake_listener.load()) {
        listener(nanoseconds);
    }
}

void SetFakeClockReadStep(std::uint64_t nanoseconds) {
    fake_read_step.store(nanoseconds);
}

void SetFakeClockListener(FakeClockListener listener) {
    fake_listener.store(listener);
}

}  // namespace platform
