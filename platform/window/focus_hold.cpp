#include "platform/window/focus_hold.h"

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
    held_scancodes_.reset();
    source_ = Source::kFocusTaken;
    awaiting_keymap_ = true;
}

// SDL looks at the keyboard again as it takes this state in: what it then finds down is judged
// as at the focus-in.
void FocusHold::TakeKeymap(const std::bitset<kWindowSystemKeys>& down) {
    if (!awaiting_keymap_) {
        source_ = Source::kNone;
        return;
    }
    held_keys_ = down;
    awaiting_keymap_ = false;
    source_ = Source::kFocusTaken;
}

void FocusHold::TakeWindowSystemKey(int key, bool pressed) {
    if (key < 0 || key >= kWindowSystemKeys) {
        source_ = Source::kNone;
        return;
    }
    if (!pressed) {
        held_keys_[key] = false;
        source_ = Source::kNone;
        return;
    }
    source_ = held_keys_[key] ? Source::kPressOfHeldKey : Source::kPressOfNewKey;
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
    const Source source = from_window_system ? source_ : Source::kNone;
    // One key event comes of a press.
    if (source == Source::kPressOfHeldKey || source == Source::kPressOfNewKey) {
        source_ = Source::kNone;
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

void FocusHold::TakeKeyUp(int scancode) {
    if (IsScancode(scancode)) {
        held_scancodes_[scancode] = false;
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
    held_scancodes_.reset();
    source_ = Source::kNone;
    awaiting_keymap_ = false;
    text_held_ = false;
}

}  // namespace platform
