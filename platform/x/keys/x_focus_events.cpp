#include "platform/x/keys/x_focus_events.h"

#include <X11/Xlib.h>

#include <bitset>

#include "platform/x/keys/x_key_scancodes.h"

namespace platform {
namespace {

// SDL gives up the focus changes that a grab makes or that only move the focus within the
// window, and so does the hold.
bool IsFocusChange(const XFocusChangeEvent& focus) {
    return focus.mode != NotifyGrab && focus.mode != NotifyUngrab &&
           focus.detail != NotifyInferior && focus.detail != NotifyPointer;
}

// The keys of the keyboard's state event, by the window system's key number (8 to 255; its first
// byte holds none).
std::bitset<FocusHold::kWindowSystemKeys> KeysDown(const XKeymapEvent& keymap) {
    std::bitset<FocusHold::kWindowSystemKeys> down;
    for (int key = 8; key < FocusHold::kWindowSystemKeys; ++key) {
        down[static_cast<std::size_t>(key)] = (keymap.key_vector[key / 8] >> (key % 8) & 1) != 0;
    }
    return down;
}

}  // namespace

FocusHoldNews TellFocusHold(const SDL_SysWMmsg& message, FocusHold& hold) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return FocusHoldNews::kNone;
    }
    const XEvent& event = message.msg.x11.event;
    switch (event.type) {
        case FocusIn:
            IsFocusChange(event.xfocus) ? hold.TakeFocusIn() : hold.TakeOtherEvent();
            break;
        case FocusOut:
            if (IsFocusChange(event.xfocus)) {
                hold.TakeFocusOut();
                return FocusHoldNews::kFocusLost;
            }
            hold.TakeOtherEvent();
            break;
        case KeymapNotify:
            hold.TakeKeymap(KeysDown(event.xkeymap), ScancodesOfXKeys(event.xkeymap.display));
            break;
        case KeyPress:
        case KeyRelease:
            hold.TakeWindowSystemKey(static_cast<int>(event.xkey.keycode), event.type == KeyPress);
            break;
        default:
            hold.TakeOtherEvent();
            break;
    }
    return FocusHoldNews::kOther;
}

std::optional<WindowSystemKey> KeyPressOf(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    const XEvent& event = message.msg.x11.event;
    if (event.type != KeyPress || event.xkey.keycode == 0) {
        return std::nullopt;
    }
    return WindowSystemKey{event.xkey.keycode, event.xkey.time, true};
}

}  // namespace platform
