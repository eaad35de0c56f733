/*
 * Tests the layer's time routines against a fake platform clock and the process time zone. They
 * cover the millisecond clock's wrap into 31 bits, which source the microsecond clock picks from
 * the flags in the global system_info, conversion of file times to local dates, and reading
 * today's local date. The fixture copies system_info in SetUp and restores it in TearDown.
 * TearDown also removes any fake clock, so cases that rewrite those flags or install a clock do
 * not leak into later tests.
 */
#include "layer/core/routines/time_routines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "layer/core/system/system_info.h"
#include "platform/system/clock.h"

namespace layer {
namespace {

class TimeRoutines : public testing::Test {
  protected:
    void SetUp() override { saved_ = system_info; }
    void TearDown() override {
        system_info = saved_;
        platform::RemoveFakeClock();
    }

  private:
    SystemInfo saved_;
};

TEST_F(TimeRoutines, MillisecondClockClearsTheTopBit) {
    // The fake clock counts nanoseconds: (2^31 + 5) ms reads back as 5, so bit 31 is dropped.
    // Advancing 0x7FFFFFFA ms brings the total to 2^31 + 0x7FFFFFFF, which reads as 0x7FFFFFFF,
    // the largest value the clock can show.
    platform::InstallFakeClock((0x80000000ull + 5) * 1000000u);
    EXPECT_EQ(ReadMillisecondClock(), 5);
    platform::AdvanceFakeClock(0x7FFFFFFAull * 1000000u);
    EXPECT_EQ(ReadMillisecondClock(), 0x7FFFFFFF);
}

TEST_F(TimeRoutines, MicrosecondClockFollowsTheChosenCounter) {
    platform::InstallFakeClock(1234567890123u);
    struct Case {
        bool time_stamp_counter;
        std::uint64_t frequency;
        bool performance_counter;
        int use_cpu_counter;
        std::uint64_t expected;
    };
    // The clock stands at 1234567890123 ns. The millisecond clock gives 1234567 ms, or 1234567000
    // µs. The performance counter keeps microseconds, 1234567890. At a 2 GHz counter frequency,
    // 1234567890123 * 10^6 / 2*10^9 = 617283945.06, which is truncated. The counter is used only
    // when asked for and only with a nonzero frequency.
    const Case cases[] = {
        {false, 0, false, 1, 1234567000u},  // millisecond clock x 1000
        {false, 0, true, 1, 1234567890u},   // performance counter
        {true, 2000000000u, true, 1, 617283945u}, {true, 2000000000u, true, 0, 1234567890u},
        {true, 0, false, 1, 1234567000u},  // no frequency measured
    };
    for (const Case& c : cases) {
        system_info.has_time_stamp_counter = c.time_stamp_counter;
        system_info.cpu_counter_frequency = c.frequency;
        system_info.uses_performance_counter = c.performance_counter;
        EXPECT_EQ(ReadMicrosecondClock(c.use_cpu_counter), c.expected);
    }
}

TEST_F(TimeRoutines, FileTimesBecomeLocalDates) {
    struct Case {
        const char* zone;
        std::uint64_t file_time;
        DateTime expected;
    };
    // File times count 100 ns ticks from 1601-01-01. One tick before the Unix epoch truncates to
    // 23:59:59 of the day before. The largest 64-bit value still converts, to year 60056.
    const Case cases[] = {
        {"UTC0", 0, {1601, 1, 1, 0, 0, 0}},
        {"UTC0", kFileTimeOfUnixEpoch, {1970, 1, 1, 0, 0, 0}},
        {"UTC0", kFileTimeOfUnixEpoch - 1, {1969, 12, 31, 23, 59, 59}},
        {"UTC0", 125963012960000000u, {2000, 2, 29, 12, 34, 56}},
        {"JST-9", kFileTimeOfUnixEpoch, {1970, 1, 1, 9, 0, 0}},
        {"UTC0", ~std::uint64_t{0}, {60056, 5, 28, 5, 36, 10}},
    };
    for (const Case& c : cases) {
        // tzset is needed after setenv so the local-time conversion picks up the new zone. The
        // POSIX zone "JST-9" lies nine hours east, so the epoch reads 09:00.
        setenv("TZ", c.zone, 1);
        tzset();
        DateTime date;
        FileTimeToDateTime(c.file_time, &date);
        EXPECT_EQ(date.year, c.expected.year) << c.file_time;
        EXPECT_EQ(date.month, c.expected.month) << c.file_time;
        EXPECT_EQ(date.day, c.expected.day) << c.file_time;
        EXPECT_EQ(date.hour, c.expected.hour) << c.file_time;
        EXPECT_EQ(date.minute, c.expected.minute) << c.file_time;
        EXPECT_EQ(date.second, c.expected.second) << c.file_time;
    }
    // The variable is removed and tzset called again so later tests run in the default zone.
    unsetenv("TZ");
    tzset();
}

TEST_F(TimeRoutines, LocalDateIsToday) {
    DateTime date;
    GetLocalDateTime(&date);
    const platform::LocalTime now = platform::ReadLocalTime();
    EXPECT_EQ(date.year, now.year);
    EXPECT_EQ(date.month, now.month);
    EXPECT_GE(date.day, 1);
    // The two reads come at different instants, so only year and month are compared. Day and
    // second are only range-checked, and 60 allows a leap second.
    EXPECT_LE(date.second, 60);
}

}  // namespace
}  // namespace layer
