#pragma once

#include <SDL.h>

namespace platform {

// The SDL window behind the open Window, null while none is open: for the event
// translation and the presenters of the platform tier.
SDL_Window* CurrentSdlWindow();
// What is made on the window (the GL context) is let go of before the window closes.
void WhenWindowCloses(void (*handler)());

}  // namespace platform
