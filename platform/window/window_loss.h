#pragma once

#include <SDL.h>

namespace platform {

// A window on an X server can be destroyed by another client rather than asked to close. The
// watch turns that into a close request: the server's notice of the destruction, or an error
// the server reports for a request on the destroyed window, marks the window lost; an error
// that follows the loss is the window's aftermath and is ignored instead of ending the program.
// Other window systems have no such loss: there the calls do nothing.
void WatchWindowLoss(SDL_Window* window);

// SDL may replace the X window behind its window (when it changes the window's kind), and
// destroys the old one itself: the watch takes the current one before each pump of events.
void FollowWatchedWindow();

// True once for a lost window not yet taken.
bool TakeWindowLoss();
// True while a lost window waits to be taken; it stays waiting.
bool IsWindowLossWaiting();

// Before the window system shuts down: the errors still on their way are taken while the watch
// holds them, then the watch ends.
void EndWindowLossWatch();

}  // namespace platform
