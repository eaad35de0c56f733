#include "platform/system/quit_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// The handlers stay for the life of a process, so every case runs in a child process.

// An interrupt, a termination and a hang-up (the terminal closed, a logout) alike.
TEST(QuitSignalsDeathTest, TheFirstSignalIsTakenOnceAsAQuitRequest) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                CatchQuitSignals(60);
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
            CatchQuitSignals(60);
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
            CatchQuitSignals(60);
            int ends[2];
            if (pipe(ends) != 0)
                _exit(2);
            close(ends[0]);
            const bool failed = write(ends[1], "x", 1) == -1 && errno == EPIPE;
            _exit(failed && !TakeQuitSignal() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(QuitSignalsDeathTest, ASecondSignalEndsTheProgramAtOnce) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(60);
            raise(SIGINT);
            raise(SIGTERM);
            _exit(0);
        },
        testing::ExitedWithCode(128 + SIGINT), "Quit signal not answered");
}

TEST(QuitSignalsDeathTest, AProgramThatDoesNotEndInTimeIsEnded) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(1);
            raise(SIGTERM);
            for (;;)
                pause();
        },
        testing::ExitedWithCode(128 + SIGTERM), "Quit signal not answered");
}

TEST(QuitSignalsDeathTest, AProgramThatHasEndedIsNotEndedByTheGrace) {
    EXPECT_EXIT(
        {
            CatchQuitSignals(1);
            raise(SIGTERM);
            EndQuitGrace();
            sleep(2);
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
