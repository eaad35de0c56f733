#include "platform/system/wakeup.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/system/quit_signals.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/thread_wait.h"

namespace platform {
namespace {

// A wait longer than any the cases need: a wait that lasts it was never woken.
constexpr int kNeverMilliseconds = 60'000;

// A quit signal ends the wait at once, also where another thread catches it (the kernel gives a
// process's signal to any of its threads that takes it) and the waiting thread's poll is not
// interrupted. The quit handlers stay for the life of a process, so the case runs in a child
// process.
TEST(WakeupDeathTest, AQuitSignalCaughtByAnotherThreadEndsTheWait) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(60, 60);
            // The waiting thread takes none of the signals (the quit signal's, its alarm's): the
            // other thread catches them all.
            sigset_t caught;
            sigemptyset(&caught);
            for (const int number : {SIGTERM, SIGALRM})
                sigaddset(&caught, number);
            pthread_sigmask(SIG_BLOCK, &caught, nullptr);
            const pid_t waiter = gettid();
            std::thread catcher([waiter, caught] {
                pthread_sigmask(SIG_UNBLOCK, &caught, nullptr);
                test::WaitUntil([waiter] { return test::IsThreadWaitingInPoll(waiter); });
                kill(getpid(), SIGTERM);
            });
            const auto start = std::chrono::steady_clock::now();
            {
                const WakeableWait wait;
                if (!IsQuitSignalWaiting())
                    wait.Block(-1, kNeverMilliseconds);
            }
            const bool woken = std::chrono::steady_clock::now() - start <
                               std::chrono::milliseconds(kNeverMilliseconds);
            catcher.join();
            _exit(woken && IsQuitSignalWaiting() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A wake-up from another thread ends the wait, also one that comes between the arming and the
// block.
TEST(Wakeup, AWakeUpEndsTheArmedWaitWhenItComesBeforeTheBlockOrDuringIt) {
    const auto start = std::chrono::steady_clock::now();
    {
        const WakeableWait wait;
        WakeWaiter();
        wait.Block(-1, kNeverMilliseconds);
    }
    const pid_t waiter = gettid();
    std::thread waker([waiter] {
        test::WaitUntil([waiter] { return test::IsThreadWaitingInPoll(waiter); });
        WakeWaiter();
    });
    {
        const WakeableWait wait;
        wait.Block(-1, kNeverMilliseconds);
    }
    waker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(kNeverMilliseconds));
}

}  // namespace
}  // namespace platform
