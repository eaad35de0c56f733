#pragma once

namespace platform {

// A wait of the window's thread that any thread, or a signal handler, can end early. One wait
// at a time: the window's thread is the only waiter.

// Ends the wait under way, if any. Safe in a signal handler.
void WakeWaiter();

// Arms a wait for as long as it lives: a WakeWaiter from then on ends its Block, even one that
// came before Block was called. What the wait is for is to be checked after the arming, so that
// nothing that comes meanwhile is missed.
class WakeableWait {
  public:
    WakeableWait();
    ~WakeableWait();
    WakeableWait(const WakeableWait&) = delete;
    WakeableWait& operator=(const WakeableWait&) = delete;

    // Until a wake-up, `descriptor` readable (none when -1) or `timeout_ms` milliseconds (-1: no
    // limit).
    void Block(int descriptor, int timeout_ms) const;
};

}  // namespace platform
