#pragma once

#include <SDL.h>

namespace platform {

// The window's X connection made ready to be waited on for the server's next events.
struct XConnectionWait {
    // False when the window is not on X: there is no connection to wait on.
    bool on_x = false;
    // Xlib already holds events it read along with a reply since the last pump: those are taken
    // in first, without a wait.
    bool events_held = false;
    // The descriptor the server's next events come through.
    int descriptor = -1;
};

// Sends the requests made so far on the window's connection, then tells how to wait on it.
XConnectionWait PrepareXConnectionWait(SDL_Window* window);

}  // namespace platform
