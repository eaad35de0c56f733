#include "platform/system/quit_signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/system/wakeup.h"

namespace platform {
namespace {

// The handlers only touch these lock-free atomics and call write, alarm, clock_gettime and
// _exit, and wake the window's thread from its wait (WakeWaiter does no more).
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<long long>::is_always_lock_free);

constexpr long long kNanosecondsPerSecond = 1'000'000'000;

std::atomic<bool> installed{false};
std::atomic<int> first_signal{0};
std::atomic<bool> interrupted{false};
std::atomic<bool> quit_pending{false};
std::atomic<bool> grace_ended{false};
std::atomic<unsigned> grace{0};
std::atomic<unsigned> wait_limit{0};
std::atomic<unsigned> seconds_seen{0};
std::atomic<long long> processor_at_first{0};

constexpr char kForcedQuitText[] = "Quit signal not answered: the program ends at once\n";

[[noreturn]] void ExitAtOnce() {
    [[maybe_unused]] const ssize_t written =
        write(STDERR_FILENO, kForcedQuitText, sizeof kForcedQuitText - 1);
    _exit(128 + first_signal.load());
}

// The processor time of all the program's threads.
long long ProcessorNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * kNanosecondsPerSecond + now.tv_nsec;
}

// Another thread may run a handler at the same time: each step is one atomic operation, and
// which signal comes first decides nothing but the exit status.
void OnQuitSignal(int number) {
    if (number == SIGINT && interrupted.exchange(true)) {
        ExitAtOnce();
    }
    int none = 0;
    if (first_signal.compare_exchange_strong(none, number)) {
        processor_at_first.store(ProcessorNanoseconds());
        quit_pending.store(true);
        WakeWaiter();
        alarm(1);
    }
}

// Each second of the run after the first signal. The alarm is set again only here, so a time
// the program spends stopped or held up brings one alarm, however long it lasts.
void OnAlarm(int) {
    if (grace_ended.load()) {
        return;
    }
    const long long used = ProcessorNanoseconds() - processor_at_first.load();
    if (used >= grace.load() * kNanosecondsPerSecond ||
        seconds_seen.fetch_add(1) + 1 >= wait_limit.load()) {
        ExitAtOnce();
    }
    alarm(1);
}

// While one of the handlers runs in a thread, the signals of the others wait there: a handler
// is never interrupted by another halfway through.
void Install(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (const int held : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) {
        sigaddset(&action.sa_mask, held);
    }
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

bool IsIgnored(int number) {
    struct sigaction current {};
    return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void CatchQuitSignals(unsigned grace_seconds, unsigned wait_seconds) {
    if (installed.exchange(true)) {
        return;
    }
    grace.store(grace_seconds);
    wait_limit.store(wait_seconds);
    Install(SIGALRM, &OnAlarm);
    Install(SIGINT, &OnQuitSignal);
    Install(SIGTERM, &OnQuitSignal);
    // Started to outlive its terminal (nohup), the program keeps ignoring the hang-up.
    if (!IsIgnored(SIGHUP)) {
        Install(SIGHUP, &OnQuitSignal);
    }
    // A write into a connection whose other end is gone (the X server's, killed from outside;
    // stderr's reader) fails with EPIPE for the writer to answer, rather than ending the program
    // by a signal before it can say why or write "Game.ini".
    Install(SIGPIPE, SIG_IGN);
}

bool TakeQuitSignal() {
    return quit_pending.exchange(false);
}

bool IsQuitSignalWaiting() {
    return quit_pending.load();
}

bool HasQuitSignalCome() {
    return first_signal.load() != 0;
}

void EndQuitGrace() {
    grace_ended.store(true);
    alarm(0);
}

}  // namespace platform
