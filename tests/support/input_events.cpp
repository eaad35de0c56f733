/*
 * Builds SDL events the way a keyboard, text input or mouse would produce them, and pushes each
 * one onto SDL's event queue.
 */
#include "tests/support/input_events.h"

namespace test {

namespace {

SDL_Event KeyEvent(SDL_Scancode scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    // The key code comes from the current keyboard layout's mapping of the scancode.
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return event;
}

}  // namespace

void PushKey(SDL_Scancode scancode, bool down) {
    SDL_Event event = KeyEvent(scancode, down);
    SDL_PushEvent(&event);
}

void PushKeyRepeat(SDL_Scancode scancode) {
    SDL_Event event = KeyEvent(scancode, true);
    event.key.repeat = 1;
    SDL_PushEvent(&event);
}

void PushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Text longer than the event's fixed buffer is cut to fit and stays NUL-terminated.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    SDL_PushEvent(&event);
}

void PushMouseButton(int button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.button = static_cast<Uint8>(button);
    // Always a single click.
    event.button.clicks = 1;
    SDL_PushEvent(&event);
}

}  // namespace test
