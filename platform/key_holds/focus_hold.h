#pragma once

#include <array>
#include <bitset>
#include <cstdint>

namespace platform {

// The keys held into the focus: keys already down when the window took the input focus are kept
// out of the key state until they are let go, while a key that goes down after the focus came is
// a press however late the program takes it in. Which keys were down is told by the order of the
// window system's events, not by when they are read: the keyboard's state that comes right after
// the focus-in names the keys down at the focus-in itself. SDL's key events are judged by the
// window system's event SDL made them from: its own look at the keyboard as it takes the focus
// in (the modifiers it finds down), a press of a key held since the focus-in (its repeat), or a
// press of another key. A key event SDL made of no window-system event of its own (an input
// method took the key's event, and SDL sends the key by itself) is judged by whether its key was
// down at the focus-in, where the window system's key numbers are known as SDL's scancodes.
// The text SDL makes of a key is kept out with the key.
class FocusHold {
  public:
    static constexpr int kWindowSystemKeys = 256;
    static constexpr int kScancodes = 512;
    // SDL's scancode of each of the window system's key numbers; 0 for a number without one.
    using KeyScancodes = std::array<std::uint16_t, kWindowSystemKeys>;

    enum class KeyDown {
        // A key held into the focus, or SDL's repeat of it: kept out.
        kHeld,
        // A key that went down: a press.
        kPress,
        // SDL's repeat of a key already down.
        kRepeat,
    };

    // The window system's events, in the order they come. The focus-in and the keyboard's state
    // that follows it (with SDL's scancodes of the key numbers where they are known, else null;
    // the table is kept until the next state); a key of the window system's own numbering
    // pressed or let go; the focus out; any other event.
    void TakeFocusIn();
    void TakeKeymap(const std::bitset<kWindowSystemKeys>& down, const KeyScancodes* scancodes);
    void TakeWindowSystemKey(int key, bool pressed);
    void TakeFocusOut();
    void TakeOtherEvent();

    // SDL's key events by scancode. `from_window_system`: made while SDL takes in the window
    // system's last event; a key event of any other source is judged by the hold alone.
    KeyDown TakeKeyDown(int scancode, bool repeat, bool from_window_system);
    void TakeKeyUp(int scancode);
    // SDL's text event: true when it is the text of a key kept out, the key SDL took in last (by
    // its key-down, or by the window system's press where SDL makes no key-down of it). One text
    // comes of a key.
    bool TakeTextOfHeldKey();

    bool IsHeld(int scancode) const;
    // Forgets every hold, as when the window closes.
    void Clear();

  private:
    // What SDL's key events come from while it takes in the last window-system event.
    enum class Source {
        kNone,
        // The focus-in, or the keyboard's state after it: SDL's look at the keyboard.
        kFocusTaken,
        kPressOfHeldKey,
        kPressOfNewKey,
    };

    KeyDown JudgeKeyDown(int scancode, bool repeat, bool from_window_system);
    int ScancodeOf(int key) const;

    // The window system's keys down at the focus-in and not let go since, and the same keys by
    // SDL's scancodes where those are known.
    std::bitset<kWindowSystemKeys> held_keys_;
    std::bitset<kScancodes> held_at_focus_;
    std::bitset<kScancodes> held_scancodes_;
    const KeyScancodes* scancodes_ = nullptr;
    Source source_ = Source::kNone;
    // The scancode of the key whose press is the source; 0 when unknown.
    int source_scancode_ = 0;
    bool awaiting_keymap_ = false;
    bool text_held_ = false;
};

}  // namespace platform
