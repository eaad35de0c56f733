/*
 * Keeps one process-wide oldest-first queue of window messages behind a mutex: PostWindowMessage
 * appends and wakes the waiter, TakeWindowMessage pops the front, DiscardWindowMessages empties
 * it.
 */
#include "platform/window/message_queue.h"

#include <deque>
#include <mutex>

#include "platform/system/wakeup.h"

namespace platform {
namespace {

std::mutex queue_mutex;
std::deque<Message> queue;

}  // namespace

void PostWindowMessage(const Message& message) {
    {
        std::lock_guard lock(queue_mutex);
        queue.push_back(message);
    }
    // The wake comes after the lock is released, so the woken thread can take the message at once.
    WakeWaiter();
}

bool TakeWindowMessage(Message* message) {
    std::lock_guard lock(queue_mutex);
    if (queue.empty()) {
        return false;
    }
    *message = std::move(queue.front());
    queue.pop_front();
    return true;
}

bool HasWindowMessage() {
    std::lock_guard lock(queue_mutex);
    return !queue.empty();
}

void DiscardWindowMessages() {
    std::lock_guard lock(queue_mutex);
    queue.clear();
}

}  // namespace platform
