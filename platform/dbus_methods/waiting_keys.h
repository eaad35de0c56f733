#pragma once

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace platform {

// The key events an input method answers before the game sees them, in the order they came. Each
// waits for the method's answer, and for every key before it: a key the method takes is never
// sent on, a key it gives back is sent on once, in its place among the others, with the text SDL
// made of it. A key-up is sent on in its place whatever the answer, so that no key stays down. A
// key is with the method from its key-down until that is sent on, or, where the method took it,
// until its key-up is sent on.
class WaitingKeys {
  public:
    using Number = std::uint64_t;

    // A key event kept for the method's answer: its number.
    Number Keep(const SDL_KeyboardEvent& key);
    // The text SDL made of a key-down kept: false where it is to be dropped, as its key was
    // taken. It is sent on with its key where that still waits, else after what waits now.
    bool KeepText(Number number, const SDL_TextInputEvent& text);
    // The method's answer to a key; a number it answered already, or that it never had, changes
    // nothing.
    void Answer(Number number, bool taken);
    // Every key waiting is given back, as with no method.
    void GiveAllBack();
    // A key-up that passes by, not kept (text input ended, the focus or the method went): the key
    // is no longer the method's, whichever way its key-up came.
    void LetGo(int scancode) { SetWithMethod(scancode, false); }
    // The events to send on now, in order: those of the keys answered before any key that still
    // waits.
    std::vector<SDL_Event> TakeAnswered();

    bool IsEmpty() const { return keys_.empty(); }
    // By SDL's scancode.
    const std::bitset<SDL_NUM_SCANCODES>& WithMethod() const { return with_method_; }

  private:
    struct Kept {
        Number number;
        // None for a text whose key was sent on before the text came.
        std::optional<SDL_KeyboardEvent> key;
        std::optional<SDL_TextInputEvent> text;
        // Unset while the method has not answered.
        std::optional<bool> taken;
    };

    static bool IsScancode(int scancode) { return scancode >= 0 && scancode < SDL_NUM_SCANCODES; }
    void SetWithMethod(int scancode, bool with);

    std::deque<Kept> keys_;
    Number next_number_ = 1;
    // The key-down sent on or dropped last, and whether the method took it.
    Number last_down_ = 0;
    bool last_down_taken_ = false;
    std::bitset<SDL_NUM_SCANCODES> with_method_;
};

}  // namespace platform
