/*
 * Picks the monitor a message box is centred on. It uses the monitor under the middle of the owner
 * window when the server can report that window's size and root position, and otherwise the
 * monitor under the pointer.
 */
#include "platform/x/box_window/box_placement.h"

#include <X11/Xlib.h>

#include <optional>

#include "platform/x/game_window/x_window.h"

namespace platform {
namespace {

std::optional<DesktopPoint> MiddleOfWindow(Display* display, ::Window window) {
    const std::optional<XWindowSize> size = SizeOfXWindow(display, window);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (!size || XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y,
                                       &child) == 0) {
        return std::nullopt;
    }
    // The origin is translated to root coordinates, then half the size is added: a 640x480 window
    // at (100,50) gives (420,290).
    return DesktopPoint{x + static_cast<int>(size->width / 2),
                        y + static_cast<int>(size->height / 2)};
}

// Nothing when the pointer is on another screen of the display.
std::optional<DesktopPoint> PointerPosition(Display* display) {
    ::Window root = 0;
    ::Window child = 0;
    DesktopPoint point;
    int window_x = 0;
    int window_y = 0;
    unsigned buttons = 0;
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &point.x, &point.y,
                      &window_x, &window_y, &buttons) == 0) {
        return std::nullopt;
    }
    return point;
}

}  // namespace

BoxPlace PlaceForBox(Display* display, unsigned long owner) {
    const std::optional<DesktopPoint> middle =
        owner != 0 ? MiddleOfWindow(display, owner) : std::nullopt;
    if (!middle) {
        // The owner falls back to 0 here, so a window whose geometry can no longer be read is not
        // named as the box's owner.
        return {XMonitorAt(display, PointerPosition(display)), 0};
    }
    return {XMonitorAt(display, middle), owner};
}

}  // namespace platform
