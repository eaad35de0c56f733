#pragma once

#include <X11/Xlib.h>

#include <optional>

namespace platform {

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
