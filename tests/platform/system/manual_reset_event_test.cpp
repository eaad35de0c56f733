/*
 * Checks a manual-reset event: a Set lasts through any number of waits until Reset, a wait on an
 * unset event returns false once its timeout runs out (zero or negative at once), and one Set
 * releases every blocked waiter.
 */
#include "platform/system/manual_reset_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(ManualResetEvent, StaysSetUntilReset) {
    platform::ManualResetEvent event;
    EXPECT_FALSE(event.IsSet());
    EXPECT_FALSE(event.WaitFor(0));
    event.Set();
    EXPECT_TRUE(event.IsSet());
    EXPECT_TRUE(event.WaitFor(0));
    EXPECT_TRUE(event.WaitFor(0));  // waiting does not consume it
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    EXPECT_TRUE(platform::ManualResetEvent(true).IsSet());
}

TEST(ManualResetEvent, TimedWaitRunsOut) {
    platform::ManualResetEvent event;
    EXPECT_FALSE(event.WaitFor(20));
    EXPECT_FALSE(event.WaitFor(-5));
}

TEST(ManualResetEvent, SetWakesEveryWaiter) {
    platform::ManualResetEvent event;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            event.Wait();
            ++woken;
        });
    }
    // Whether this thread starts waiting before or after Set, WaitFor must return true.
    std::thread timed([&] { EXPECT_TRUE(event.WaitFor(60'000)); });
    event.Set();
    for (std::thread& waiter : waiters)
        waiter.join();
    timed.join();
    EXPECT_EQ(woken.load(), 3);
}

}  // namespace
