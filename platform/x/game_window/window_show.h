#pragma once

#include <SDL.h>

namespace platform {

// Shows a window that was made hidden and is watched for its loss (WatchWindowLoss). SDL shows
// an X window by mapping it and then waiting for the server's notice that it is mapped, which
// never comes when another client destroys the window first: here the window is mapped and the
// notice awaited beside the window's loss, and SDL is given the window once it is mapped. A
// window lost before it is shown is not shown, which one line on stderr says. A quit signal ends
// the wait. True when the window is shown.
bool ShowHiddenWindow(SDL_Window* window);

}  // namespace platform
