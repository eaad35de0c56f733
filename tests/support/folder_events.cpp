/*
 * Collects a folder's inotify events through a non-blocking descriptor opened in the constructor.
 * Take reads until the queue is empty and returns each named entry's mask and name in the kernel's
 * order. A failed watch is reported as a test expectation rather than thrown; the descriptor is
 * then negative, and Take returns nothing.
 */
#include "tests/support/folder_events.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace test {

FolderEvents::FolderEvents(const std::filesystem::path& folder, std::uint32_t mask)
    : watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(watch_, 0);
    EXPECT_GE(inotify_add_watch(watch_, folder.c_str(), mask), 0) << folder;
}

FolderEvents::~FolderEvents() {
    if (watch_ >= 0)
        close(watch_);
}

std::vector<FolderEvents::Event> FolderEvents::Take() {
    std::vector<Event> events;
    // The kernel queues the events as the changes are made: a read that finds none has them all.
    alignas(inotify_event) char buffer[65536];
    for (;;) {
        const ssize_t got = read(watch_, buffer, sizeof buffer);
        // With the descriptor non-blocking, an empty queue ends the read with an error at once,
        // ending the call.
        if (got <= 0)
            return events;
        for (const char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Events of the watched folder itself carry no name (len 0) and are dropped.
            if (event->len > 0)
                events.push_back({event->mask, event->name});
            // Each record is a fixed header followed by `len` bytes of name, padding included, so
            // stepping past both reaches the next record.
            at += sizeof(inotify_event) + event->len;
        }
    }
}

}  // namespace test
