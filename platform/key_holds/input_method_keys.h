#pragma once

#include <SDL.h>

#include <bitset>
#include <optional>

namespace platform {

// The keys an X input method takes. The method's key is the method's: SDL still sends a key-down
// of each key event the method took, which is kept out (and its key out of the key state) until
// the method gives the key back, as the same window-system event sent again. Then it acts as any
// key does, once: SDL sends no key-down of a key given back where the method took no key event
// after it, and the key-down kept out is sent again; else SDL sends one of its own, as a repeat
// since its state holds the key down already, which is then a press.
class InputMethodKeys {
  public:
    // Keeps out SDL's key-down of a key event the method took (the window system's key number and
    // time) until the method gives the key back.
    void KeepKeyDownTaken(const SDL_KeyboardEvent& down, unsigned key_number, unsigned long time);
    // What to send again of a key the method gives back: its key-down, and its key-up where the
    // key was let go before the method gave it back (SDL sent that key-up already, and sends
    // none again).
    struct GivenBack {
        SDL_KeyboardEvent down;
        bool let_go;
    };
    // The window system's press of a key the method did not take, and whether SDL sends a
    // key-down of it: where it is the key kept out and SDL sends none, that key-down is removed
    // from keeping and answered, to send again in its place.
    std::optional<GivenBack> RemoveGivenBack(unsigned key_number, unsigned long time,
                                             bool sdl_sends_own);
    // SDL's key-down of a key the method did not take: the key is no longer the method's; true
    // where it was (the key given back).
    bool RemoveFromMethod(int scancode);
    void TakeKeyUp(int scancode);

    bool IsWithMethod(int scancode) const;
    void Clear();

  private:
    struct Kept {
        SDL_KeyboardEvent down;
        unsigned key_number;
        unsigned long time;
        bool let_go;
    };

    static bool IsScancode(int scancode) { return scancode >= 0 && scancode < SDL_NUM_SCANCODES; }

    std::bitset<SDL_NUM_SCANCODES> with_method_;
    // The key-down of the last key event the method took, where it took a press last.
    std::optional<Kept> kept_;
};

}  // namespace platform
