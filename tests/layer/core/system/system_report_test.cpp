#include "layer/core/system/system_report.h"

#include <gtest/gtest.h>

#include "layer/core/system/system_info.h"
#include "tests/support/fake_clock_scope.h"

namespace {

// The counter's tenth of a second is slept through, not spun: on a clock that moves only when
// the layer sleeps, the report ends, and the counter (the monotonic clock's nanoseconds) runs
// at 1 GHz.
TEST(SystemReport, TheCounterSpeedIsMeasuredOverATenthSleptThrough) {
    test::FakeClockScope clock(5'000'000'000);
    const layer::SystemInfo kept = layer::system_info;
    ASSERT_EQ(layer::LogSystemReport(), 0);
    ASSERT_TRUE(layer::system_info.has_time_stamp_counter);
    EXPECT_EQ(layer::system_info.cpu_counter_frequency, 1'000'000'000u);
    EXPECT_EQ(layer::system_info.cpu_mhz, 1000);
    layer::system_info = kept;
}

}  // namespace
