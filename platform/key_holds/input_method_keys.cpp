/*
 * Holds back SDL key-downs that an input method took, until the method gives them back.
 * KeepKeyDownTaken marks the key's scancode and keeps one key-down, tagged with the window-system
 * key number and time. RemoveGivenBack returns that key-down only when the same number and time
 * come back and SDL sends none of its own. RemoveFromMethod and TakeKeyUp clear the mark.
 */
#include "platform/key_holds/input_method_keys.h"

namespace platform {

void InputMethodKeys::KeepKeyDownTaken(const SDL_KeyboardEvent& down, unsigned key_number,
                                       unsigned long time) {
    if (IsScancode(down.keysym.scancode)) {
        with_method_[down.keysym.scancode] = true;
    }
    // A later taken key replaces the kept one, but the earlier scancode stays marked.
    kept_ = Kept{down, key_number, time, false};
}

std::optional<InputMethodKeys::GivenBack> InputMethodKeys::RemoveGivenBack(unsigned key_number,
                                                                           unsigned long time,
                                                                           bool sdl_sends_own) {
    // Both key number and time must match, so another press of the same key leaves the kept
    // key-down in place.
    if (sdl_sends_own || !kept_ || kept_->key_number != key_number || kept_->time != time) {
        return std::nullopt;
    }
    GivenBack given{kept_->down, kept_->let_go};
    kept_.reset();
    // SDL judged the repeat by its own state as the method took the key; a key let go since is
    // pressed anew.
    if (given.let_go) {
        given.down.repeat = 0;
    }
    if (IsScancode(given.down.keysym.scancode)) {
        with_method_[given.down.keysym.scancode] = false;
    }
    return given;
}

bool InputMethodKeys::RemoveFromMethod(int scancode) {
    if (!IsScancode(scancode) || !with_method_[scancode]) {
        return false;
    }
    with_method_[scancode] = false;
    return true;
}

void InputMethodKeys::TakeKeyUp(int scancode) {
    if (IsScancode(scancode)) {
        with_method_[scancode] = false;
    }
    if (kept_ && kept_->down.keysym.scancode == scancode) {
        // The key-down stays kept, so the method can still give it back along with its key-up.
        kept_->let_go = true;
    }
}

bool InputMethodKeys::IsWithMethod(int scancode) const {
    return IsScancode(scancode) && with_method_[scancode];
}

void InputMethodKeys::Clear() {
    with_method_.reset();
    kept_.reset();
}

}  // namespace platform
