/*
 * Flushes the window's X requests, then says how to wait on its connection: the descriptor, and
 * whether Xlib already holds events.
 */
#include "platform/x/game_window/x_connection_wait.h"

#include "platform/x/game_window/x_window.h"

namespace platform {

XConnectionWait PrepareXConnectionWait(SDL_Window* window) {
    Display* display = nullptr;
    if (XWindowOf(window, &display) == 0) {
        return {};
    }
    XFlush(display);
    XConnectionWait wait;
    wait.on_x = true;
    // QueuedAlready counts only events Xlib has read already, without reading the connection.
    wait.events_held = XEventsQueued(display, QueuedAlready) > 0;
    wait.descriptor = ConnectionNumber(display);
    return wait;
}

}  // namespace platform
