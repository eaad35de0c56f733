// A library that reads X windows' sizes through Xlib, as a GL driver does, and takes the size
// from the outputs without looking at the result. It brings libX11 in itself: loaded for itself
// alone by a program that does not link libX11, or with its own libX11 first (RTLD_DEEPBIND).
#include <X11/Xlib.h>

namespace {

// What a driver's outputs hold before a read: whatever its stack held.
constexpr unsigned kUnset = 0xAAAAAAAAu;

}  // namespace

// The width of a window, read on the display given.
extern "C" unsigned ReadWindowWidth(Display* display, ::Window window) {
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = kUnset;
    unsigned height = kUnset;
    unsigned border = 0;
    unsigned depth = 0;
    XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    return width;
}

// The width of the root window of the display named (null: DISPLAY's), read on a connection of
// its own; -1 when the display cannot be reached.
extern "C" long ReadRootWidth(const char* display_name) {
    Display* display = XOpenDisplay(display_name);
    if (display == nullptr)
        return -1;
    const long width = ReadWindowWidth(display, DefaultRootWindow(display));
    XCloseDisplay(display);
    return width;
}
