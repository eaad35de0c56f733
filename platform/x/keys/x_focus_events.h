#pragma once

#include <SDL_syswm.h>

#include <optional>

#include "platform/key_holds/focus_hold.h"
#include "platform/x/input_method/x_key_filter.h"

namespace platform {

// What an event SDL takes in from the window system told the focus hold.
enum class FocusHoldNews {
    // Not an X event: nothing.
    kNone,
    // The window lost the input focus.
    kFocusLost,
    // Any other X event.
    kOther,
};

// Hands the focus hold what an X event says of the focus and the keys: the focus-in and focus-out
// (those a grab makes, or that move the focus within the window, are other events, as SDL has
// them), the keyboard's state that follows the focus-in, and the keys pressed and let go.
FocusHoldNews TellFocusHold(const SDL_SysWMmsg& message, FocusHold& hold);

// The key press an event SDL takes in from the window system is; none for any other event, and
// for a press of no key (an input method's commit).
std::optional<WindowSystemKey> KeyPressOf(const SDL_SysWMmsg& message);

}  // namespace platform
