// The program exports an XOpenDisplay and an XCloseDisplay of its own, which calls from the
// libraries it loads reach before Xlib's: each hands the call to Xlib's and notes the connections
// open, so that a fault in a library can be told to come from a broken connection. The open keeps
// a refusal's words for the watch of refusals that lives (x_connection_refusal.h).
#include "platform/x/connection/x_connections.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <array>
#include <atomic>

#include "platform/x/connection/x_connection_refusal.h"
#include "platform/x/connection/xlib_own_function.h"

namespace {

using DisplayOpen = Display* (*)(const char*);
using DisplayClose = int (*)(Display*);

// More connections than the program opens at once (SDL's, a message box's): one past these is
// not noted.
std::array<std::atomic<Display*>, 8> open_connections{};
thread_local unsigned asked_here = 0;
std::atomic<bool> count_none{false};

void Note(Display* display) {
    for (std::atomic<Display*>& slot : open_connections) {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong(empty, display)) {
            return;
        }
    }
}

void Forget(Display* display) {
    for (std::atomic<Display*>& slot : open_connections) {
        Display* noted = display;
        slot.compare_exchange_strong(noted, nullptr);
    }
}

// Xlib's connection shuts its socket down at a failure it meets; the socket of a connection the
// server closed reports its hang-up too.
bool IsBroken(Display* display) {
    pollfd connection{ConnectionNumber(display), POLLRDHUP, 0};
    return poll(&connection, 1, 0) == 1 &&
           (connection.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL)) != 0;
}

}  // namespace

namespace platform {

const char* BrokenXConnection() {
    for (const std::atomic<Display*>& slot : open_connections) {
        Display* display = slot.load();
        if (display != nullptr && IsBroken(display)) {
            return DisplayString(display);
        }
    }
    return nullptr;
}

unsigned XConnectionsAskedOnThisThread() {
    return asked_here;
}

void CountNoXConnectionsForTests(bool none) {
    count_none = none;
}

}  // namespace platform

extern "C" Display* XOpenDisplay(const char* name) {
    static std::atomic<DisplayOpen> found{nullptr};
    const DisplayOpen open = platform::FoundXlibFunction(found, "XOpenDisplay");
    if (!count_none) {
        ++asked_here;
    }
    Display* display = open != nullptr ? platform::OpenWatchingRefusal(open, name) : nullptr;
    if (display != nullptr) {
        Note(display);
    }
    return display;
}

extern "C" int XCloseDisplay(Display* display) {
    static std::atomic<DisplayClose> found{nullptr};
    const DisplayClose close = platform::FoundXlibFunction(found, "XCloseDisplay");
    Forget(display);
    return close != nullptr ? close(display) : 0;
}
