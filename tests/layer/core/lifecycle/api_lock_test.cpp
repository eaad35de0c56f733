/*
 * Tests layer::ApiLock as a reentrant lock. The owner may enter repeatedly while other threads
 * wait for its last Leave, and waiting threads get the lock in the order they arrived. Destroy
 * removes the lock only when no thread holds it or waits for it, and the next Enter creates it
 * again. waiting() counts the blocked threads.
 */
#include "layer/core/lifecycle/api_lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/bounded_wait.h"

namespace {

TEST(ApiLock, OwnerNestsAndOthersWaitForTheLastLeave) {
    layer::ApiLock lock;
    lock.Enter();
    lock.Enter();
    bool entered = false;
    std::thread other([&] {
        lock.Enter();
        entered = true;
        lock.Leave();
    });
    // Spins until the other thread is counted as waiting, so both Leaves happen while it is
    // blocked.
    while (lock.waiting() == 0) {
        std::this_thread::yield();
    }
    lock.Leave();
    // After one of the two Leaves the owner still holds the lock, so the waiter stays out.
    EXPECT_EQ(lock.waiting(), 1);
    EXPECT_FALSE(entered);
    lock.Leave();
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(lock.waiting(), 0);
}

TEST(ApiLock, WaitingThreadsAreServedInTheirOrderOfArrival) {
    layer::ApiLock lock;
    std::mutex order_mutex;
    std::vector<int> order;
    std::vector<std::thread> threads;
    lock.Enter();
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            lock.Enter();
            {
                std::lock_guard guard(order_mutex);
                order.push_back(i);
            }
            lock.Leave();
        });
        // The next thread starts only once this one is counted, which fixes the arrival order from
        // 0 to 3.
        while (lock.waiting() != i + 1) {
            std::this_thread::yield();
        }
    }
    lock.Leave();
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(ApiLock, DestroyClearsAFreeLockOnly) {
    layer::ApiLock lock;
    // A new lock exists only from its first Enter onward.
    EXPECT_FALSE(lock.created());
    lock.Enter();
    bool released = false;
    std::thread other([&] {
        lock.Enter();
        lock.Leave();
        released = true;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return lock.waiting() == 1; }));
    // Destroying the lock while it is held and has a waiter must leave it in place.
    lock.Destroy();
    EXPECT_TRUE(lock.created());
    EXPECT_EQ(lock.waiting(), 1);
    lock.Leave();
    other.join();
    EXPECT_TRUE(released);

    lock.Destroy();
    EXPECT_FALSE(lock.created());
    // An Enter from another thread creates the destroyed lock again.
    std::thread fresh([&] {
        lock.Enter();
        lock.Leave();
    });
    fresh.join();
    EXPECT_TRUE(lock.created());
    EXPECT_EQ(lock.waiting(), 0);
}

}  // namespace
