/*
 * Turns an X key press or release that SDL passes on as a window-system message into a MethodKey,
 * reading its key symbol through Xlib's lookup with no text buffer.
 */
#include "platform/x/keys/x_method_key.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform {

std::optional<MethodKey> MethodKeyOf(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) {
        return std::nullopt;
    }
    XEvent event = message.msg.x11.event;
    // A keycode of 0 carries no key, so such a press or release is not handed on as a key.
    if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.keycode == 0) {
        return std::nullopt;
    }
    KeySym keysym = NoSymbol;
    XLookupString(&event.xkey, nullptr, 0, &keysym, nullptr);
    return MethodKey{static_cast<std::uint32_t>(keysym), event.xkey.keycode, event.xkey.state,
                     event.type == KeyPress, static_cast<std::uint32_t>(event.xkey.time)};
}

}  // namespace platform
