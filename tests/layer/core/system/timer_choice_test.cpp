// The timer choice counts the changes of the nanosecond clock and of the millisecond clock, read
// one after the other. The milliseconds are made of the nanoseconds: however the clocks move, the
// milliseconds never change more often, and the performance counter is kept.
#include "layer/core/system/timer_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "layer/core/system/system_info.h"
#include "platform/system/clock.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/layer/core/log_capture.h"
#include "tests/support/sjis.h"

namespace {

class TimerChoice : public test::LogCapture {
  protected:
    void TearDown() override {
        layer::system_info = kept_;
        test::LogCapture::TearDown();
    }

    const layer::SystemInfo kept_ = layer::system_info;
};

struct ReadStepCase {
    std::uint64_t step;
    const char8_t* result;
};

// A clock moved by its readings alone: a nanosecond a reading leaves the milliseconds still; a
// millisecond a reading moves both at each reading, a tie, which keeps the performance counter.
TEST_F(TimerChoice, AClockMovedByItsReadingsKeepsThePerformanceCounter) {
    for (const ReadStepCase& known :
         {ReadStepCase{1, u8"マルチメディアタイマー：0  パフォーマンスカウンター：60"},
          ReadStepCase{1'000'000, u8"マルチメディアタイマー：60  パフォーマンスカウンター：60"}}) {
        SCOPED_TRACE(known.step);
        layer::InitLog();
        layer::system_info.uses_performance_counter = false;
        platform::SetFakeClockReadStep(known.step);
        layer::ChooseMicrosecondTimer();
        platform::SetFakeClockReadStep(0);
        EXPECT_TRUE(layer::system_info.uses_performance_counter);
        const std::string log = ReadLog();
        EXPECT_NE(log.find(test::Sjis(known.result)), std::string::npos) << log;
        EXPECT_NE(log.find(test::Sjis(u8"パフォーマンスカウンターを使用します")),
                  std::string::npos);
    }
}

// The tests' ticking clock moves as a real one can between two readings, whatever the scheduling
// of its own moves: each reading is later than the one before it.
TEST(TickingClock, EachReadingIsLaterThanTheOneBefore) {
    const test::TickingClock clock;
    std::uint64_t last = platform::MonotonicNanoseconds();
    for (int reading = 0; reading < 10'000; ++reading) {
        const std::uint64_t now = platform::MonotonicNanoseconds();
        ASSERT_GT(now, last) << "reading " << reading;
        last = now;
    }
}

// The start's choice on the clock the layer's tests run on, whatever the scheduling of its moves.
class TimerChoiceOnTheTickingClock : public TimerChoice {
  protected:
    test::TickingClock ticking_;
};

TEST_F(TimerChoiceOnTheTickingClock, KeepsThePerformanceCounter) {
    for (int choice = 0; choice < 20; ++choice) {
        layer::system_info.uses_performance_counter = false;
        layer::ChooseMicrosecondTimer();
        EXPECT_TRUE(layer::system_info.uses_performance_counter) << "choice " << choice;
    }
}

}  // namespace
