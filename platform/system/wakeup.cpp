#include "platform/system/wakeup.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace platform {
namespace {

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// Made by the first wait; a wake-up before it has no wait to end.
std::atomic<int> wake_descriptor{-1};
std::atomic<bool> waiting{false};
// Without a descriptor to be woken through, a wait looks again this often.
constexpr int kUnwakeableLookMilliseconds = 10;

int WakeDescriptor() {
    int descriptor = wake_descriptor.load();
    if (descriptor >= 0) {
        return descriptor;
    }
    const int made = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (made < 0 || wake_descriptor.compare_exchange_strong(descriptor, made)) {
        return made;
    }
    close(made);
    return descriptor;
}

void ClearWakeUps(int descriptor) {
    std::uint64_t count = 0;
    while (read(descriptor, &count, sizeof count) > 0) {
    }
}

}  // namespace

void WakeWaiter() {
    const int descriptor = wake_descriptor.load();
    if (!waiting.load() || descriptor < 0) {
        return;
    }
    // A signal handler that calls this leaves the interrupted code its errno.
    const int kept_errno = errno;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(descriptor, &one, sizeof one);
    errno = kept_errno;
}

WakeableWait::WakeableWait() {
    const int descriptor = WakeDescriptor();
    if (descriptor >= 0) {
        ClearWakeUps(descriptor);
    }
    waiting.store(true);
}

WakeableWait::~WakeableWait() {
    waiting.store(false);
}

void WakeableWait::Block(int descriptor, int timeout_ms) const {
    const int wake = wake_descriptor.load();
    if (wake < 0 && (timeout_ms < 0 || timeout_ms > kUnwakeableLookMilliseconds)) {
        timeout_ms = kUnwakeableLookMilliseconds;
    }
    pollfd watched[2] = {{wake, POLLIN, 0}, {descriptor, POLLIN, 0}};
    // A signal caught meanwhile ends the poll early too.
    poll(watched, 2, timeout_ms < 0 ? -1 : timeout_ms);
}

}  // namespace platform
