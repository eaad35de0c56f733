/*
 * Keeps the event as one flag under a mutex, with a condition variable for waiters. Set wakes
 * every waiter, while Reset only clears the flag. Both waits test the flag again under the lock,
 * so a spurious wake-up never ends a wait early.
 */
#include "platform/system/manual_reset_event.h"

#include <chrono>

namespace platform {

void ManualResetEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    // The notification comes after the lock is released, so a woken waiter does not block again on
    // a mutex that is still held.
    changed_.notify_all();
}

void ManualResetEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool ManualResetEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

void ManualResetEvent::Wait() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return set_; });
}

bool ManualResetEvent::WaitFor(int timeout_milliseconds) const {
    std::unique_lock lock(mutex_);
    const auto timeout =
        std::chrono::milliseconds(timeout_milliseconds < 0 ? 0 : timeout_milliseconds);
    return changed_.wait_for(lock, timeout, [this] { return set_; });
}

}  // namespace platform
