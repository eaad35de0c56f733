#pragma once

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <optional>

namespace platform {

// The X window behind an SDL window, and the display it is on when `display` is given; 0 off X.
// Reads SDL's own record: no request is made.
inline ::Window XWindowOf(SDL_Window* window, Display** display) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    if (display != nullptr) {
        *display = info.info.x11.display;
    }
    return info.info.x11.window;
}

struct XWindowSize {
    unsigned width = 0;
    unsigned height = 0;
};

// The size of an X window (or of the root window, the screen's), or none when the server no
// longer has the window.
inline std::optional<XWindowSize> SizeOfXWindow(Display* display, ::Window window) {
    ::Window root = 0;
    int x = 0;
    int y = 0;
    XWindowSize size;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(display, window, &root, &x, &y, &size.width, &size.height, &border, &depth) ==
        0) {
        return std::nullopt;
    }
    return size;
}

}  // namespace platform
