#pragma once

#include <SDL.h>

namespace test {

// Key and mouse-button events pushed into SDL's queue as a keyboard or mouse would send them;
// the layer's input sees them from the push on. Safe from any thread.
void PushKey(SDL_Scancode scancode, bool down);
// A key-down of the desktop's key repeat, for a key already down.
void PushKeyRepeat(SDL_Scancode scancode);
// Text as the desktop commits it (UTF-8).
void PushText(const char* utf8);
// SDL's button numbers: SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT, ...
void PushMouseButton(int button, bool down);

}  // namespace test
