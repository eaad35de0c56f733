#include "platform/key_holds/focus_hold.h"

#include <SDL.h>

namespace platform {

static_assert(FocusHold::kScancodes == SDL_NUM_SCANCODES);

namespace {

bool IsScancode(int scancode) {
    return scancode >= 0 && scancode < FocusHold::kScancodes;
}

}  // namespace

void FocusHold::TakeFocusIn() {
    held_keys_.reset();
    held_at_focus_.reset();
    held_scancodes_.reset();
    source_ = Source::kFocusTaken;
    awaiting_keymap_ = true;
}

// SDL looks at the keyboard again as it takes this state in: what it then finds down is judged
// as at the focus-in.
void FocusHold::TakeKeymap(const std::bitset<kWindowSystemKeys>& down,
                           const KeyScancodes* scancodes) {
    scancodes_ = scancodes;
    if (!awaiting_keymap_) {
        source_ = Source::kNone;
        return;
    }
    held_keys_ = down;
    held_at_focus_.reset();
    for (int key = 0; key < kWindowSystemKeys; ++key) {
        if (down[key] && ScancodeOf(key) != 0) {
            held_at_focus_[ScancodeOf(key)] = true;
        }
    }
    awaiting_keymap_ = false;
    source_ = Source::kFocusTaken;
}

void FocusHold::TakeWindowSystemKey(int key, bool pressed) {
    if (key < 0 || key >= kWindowSystemKeys) {
        source_ = Source::kNone;
        return;
    }
    source_scancode_ = ScancodeOf(key);
    if (!pressed) {
        held_keys_[key] = false;
        held_at_focus_[source_scancode_] = false;
        source_ = Source::kNone;
        return;
    }
    source_ = held_keys_[key] ? Source::kPressOfHeldKey : Source::kPressOfNewKey;
    // SDL makes the text of a press whether it makes a key event of it or not.
    text_held_ = held_keys_[key];
}

void FocusHold::TakeFocusOut() {
    Clear();
}

void FocusHold::TakeOtherEvent() {
    source_ = Source::kNone;
}

FocusHold::KeyDown FocusHold::TakeKeyDown(int scancode, bool repeat, bool from_window_system) {
    const KeyDown down = JudgeKeyDown(scancode, repeat, from_window_system);
    text_held_ = down == KeyDown::kHeld;
    return down;
}

// A modifier SDL found down as it took the focus in stays held until its key is let go, or until
// the window system tells its press: then it went down after the focus-in.
FocusHold::KeyDown FocusHold::JudgeKeyDown(int scancode, bool repeat, bool from_window_system) {
    if (!IsScancode(scancode)) {
        return repeat ? KeyDown::kRepeat : KeyDown::kPress;
    }
    Source source = from_window_system ? source_ : Source::kNone;
    // One key event comes of a press.
    const bool of_press = source == Source::kPressOfHeldKey || source == Source::kPressOfNewKey;
    if (of_press) {
        source_ = Source::kNone;
    }
    // Where the window system's key numbers are known as scancodes, a key event that is not of
    // the press SDL took in last came of no window-system event of its own (an input method took
    // the key's event), or of SDL's look at the keyboard as it took the keyboard's state in:
    // either is judged by whether its key was down at the focus-in.
    const bool of_own_event = of_press && (source_scancode_ == 0 || source_scancode_ == scancode);
    if (from_window_system && scancodes_ != nullptr && !awaiting_keymap_ && !of_own_event) {
        source = held_at_focus_[scancode] ? Source::kPressOfHeldKey : Source::kPressOfNewKey;
    }
    switch (source) {
        case Source::kFocusTaken:
        case Source::kPressOfHeldKey:
            held_scancodes_[scancode] = true;
            return KeyDown::kHeld;
        case Source::kPressOfNewKey: {
            const bool was_held = held_scancodes_[scancode];
            held_scancodes_[scancode] = false;
            return repeat && !was_held ? KeyDown::kRepeat : KeyDown::kPress;
        }
        case Source::kNone:
            break;
    }
    if (held_scancodes_[scancode]) {
        return KeyDown::kHeld;
    }
    return repeat ? KeyDown::kRepeat : KeyDown::kPress;
}

// A key let go is no longer held, whether the window system told its release or not (an input
// method took it).
void FocusHold::TakeKeyUp(int scancode) {
    if (!IsScancode(scancode)) {
        return;
    }
    held_scancodes_[scancode] = false;
    if (held_at_focus_[scancode]) {
        held_at_focus_[scancode] = false;
        for (int key = 0; key < kWindowSystemKeys; ++key) {
            if (ScancodeOf(key) == scancode) {
                held_keys_[key] = false;
            }
        }
    }
}

bool FocusHold::TakeTextOfHeldKey() {
    const bool held = text_held_;
    text_held_ = false;
    return held;
}

bool FocusHold::IsHeld(int scancode) const {
    return IsScancode(scancode) && held_scancodes_[scancode];
}

void FocusHold::Clear() {
    held_keys_.reset();
    held_at_focus_.reset();
    held_scancodes_.reset();
    source_ = Source::kNone;
    source_scancode_ = 0;
    awaiting_keymap_ = false;
    text_held_ = false;
}

int FocusHold::ScancodeOf(int key) const {
    return scancodes_ != nullptr ? (*scancodes_)[static_cast<std::size_t>(key)] : 0;
}

}  // namespace platform
