#include "platform/system/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace platform {
namespace {

// The handlers stay for the life of a process, so every case runs in a child process.

// An interrupt, a termination and a hang-up (the terminal closed, a logout) alike.
TEST(QuitSignalsDeathTest, TheFirstSignalIsTakenOnceAsAQuitRequest) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                CatchQuitSignals(60, 60);
                const bool before = TakeQuitSignal();
                raise(number);
                const bool first = TakeQuitSignal();
                const bool again = TakeQuitSignal();
                _exit(!before && first && !again ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << number;
    }
}

// Started under nohup, the program is meant to outlive its terminal.
TEST(QuitSignalsDeathTest, AHangUpIgnoredAtTheStartStaysIgnored) {
    EXPECT_EXIT(
        {
            signal(SIGHUP, SIG_IGN);
            CatchQuitSignals(60, 60);
            raise(SIGHUP);
            _exit(TakeQuitSignal() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// A connection whose other end is gone (the X server's, killed from outside) fails the write,
// which the writer answers; it neither ends the program nor asks it to quit.
TEST(QuitSignalsDeathTest, AWriteIntoAClosedPipeFailsAndEndsNothing) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(60, 60);
            int ends[2];
            if (pipe(ends) != 0)
                _exit(2);
            close(ends[0]);
            const bool failed = write(ends[1], "x", 1) == -1 && errno == EPIPE;
            _exit(failed && !TakeQuitSignal() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A closed terminal's hang-up comes from the kernel and again from the shell; a logout sends
// SIGTERM and then SIGHUP: whatever comes after the first signal, but a second interrupt, is the
// same request, taken once and answered as the first.
TEST(QuitSignalsDeathTest, QuitSignalsThatComeTogetherAreOneRequest) {
    const struct {
        int first;
        int second;
    } pairs[] = {{SIGTERM, SIGHUP}, {SIGHUP, SIGHUP}, {SIGTERM, SIGTERM}, {SIGHUP, SIGTERM},
                 {SIGINT, SIGTERM}, {SIGINT, SIGHUP}, {SIGTERM, SIGINT},  {SIGHUP, SIGINT}};
    for (const auto [first, second] : pairs) {
        EXPECT_EXIT(
            {
                CatchQuitSignals(60, 60);
                raise(first);
                raise(second);
                const bool taken = TakeQuitSignal();
                const bool again = TakeQuitSignal();
                _exit(taken && !again ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << first << " then " << second;
    }
}

// Signals sent back to back can both wait for the program (here, held until both are there): the
// one handled first is not interrupted by the other, which counts as the second, whatever the
// two are.
TEST(QuitSignalsDeathTest, QuitSignalsThatArriveTogetherAreOneRequest) {
    const struct {
        int first;
        int second;
    } pairs[] = {{SIGINT, SIGTERM}, {SIGTERM, SIGINT}, {SIGINT, SIGHUP}, {SIGHUP, SIGTERM}};
    for (const auto [first, second] : pairs) {
        EXPECT_EXIT(
            {
                CatchQuitSignals(60, 60);
                sigset_t both;
                sigemptyset(&both);
                sigaddset(&both, first);
                sigaddset(&both, second);
                sigprocmask(SIG_BLOCK, &both, nullptr);
                raise(first);
                raise(second);
                sigprocmask(SIG_UNBLOCK, &both, nullptr);
                const bool taken = TakeQuitSignal();
                const bool again = TakeQuitSignal();
                _exit(taken && !again ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << first << " with " << second;
    }
}

// The user's own Ctrl+C again cuts the end short, whatever came between.
TEST(QuitSignalsDeathTest, ASecondInterruptEndsTheProgramAtOnce) {
    const struct {
        int first;
        int between;
    } cases[] = {{SIGINT, 0}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}, {SIGHUP, SIGINT}};
    for (const auto [first, between] : cases) {
        EXPECT_EXIT(
            {
                CatchQuitSignals(60, 60);
                raise(first);
                if (between != 0)
                    raise(between);
                raise(SIGINT);
                _exit(0);
            },
            testing::ExitedWithCode(128 + first), "Quit signal not answered")
            << first << " then " << between;
    }
}

// A frame that never ends spends the grace's processor time; a wait that never ends, its run.
TEST(QuitSignalsDeathTest, AProgramThatDoesNotEndInTimeIsEnded) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(1, 60);
            raise(SIGTERM);
            volatile unsigned spin = 0;
            for (;;)
                spin = spin + 1;
        },
        testing::ExitedWithCode(128 + SIGTERM), "Quit signal not answered");
    EXPECT_EXIT(
        {
            CatchQuitSignals(60, 1);
            raise(SIGTERM);
            for (;;)
                pause();
        },
        testing::ExitedWithCode(128 + SIGTERM), "Quit signal not answered");
}

// An end that takes longer than the grace on a busy machine, its processor time well within it,
// is let finish.
TEST(QuitSignalsDeathTest, AnEndSlowedByOtherProgramsIsNotCutShort) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(1, 60);
            raise(SIGTERM);
            timespec left{};
            left.tv_sec = 3;
            while (nanosleep(&left, &left) != 0) {
            }
            EndQuitGrace();
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// Held up longer than its run may last (stopped, swapped out; here its alarm held back), the
// program is not ended for that.
TEST(QuitSignalsDeathTest, TimeTheProgramIsHeldUpCountsAsOneSecond) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(60, 3);
            raise(SIGTERM);
            sigset_t alarm_only;
            sigemptyset(&alarm_only);
            sigaddset(&alarm_only, SIGALRM);
            sigprocmask(SIG_BLOCK, &alarm_only, nullptr);
            sleep(4);
            sigprocmask(SIG_UNBLOCK, &alarm_only, nullptr);
            EndQuitGrace();
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(QuitSignalsDeathTest, AProgramThatHasEndedIsNotEndedByTheGrace) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(1, 1);
            raise(SIGTERM);
            EndQuitGrace();
            sleep(2);
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
