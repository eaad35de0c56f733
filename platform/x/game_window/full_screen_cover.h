#pragma once

#include <SDL.h>

namespace platform {

// SDL asks the window manager for full screen (the window state _NET_WM_STATE_FULLSCREEN), and
// the window keeps its size when nothing takes that state: no window manager runs (a kiosk, a
// bare X session), or the one that runs does not know the state. There the window covers its
// display itself. Where the window manager takes the state, and off X, nothing is done.
void CoverDisplayWithoutWindowManager(SDL_Window* window);

}  // namespace platform
