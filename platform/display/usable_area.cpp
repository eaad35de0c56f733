/*
 * Finds the desktop rectangle a window may fill on the monitor it is on now. On X it asks the
 * server directly: the monitor under the window's centre, cut down to the window manager's work
 * area read from root-window properties, or the whole monitor when that cut leaves nothing.
 * Without an X window it takes SDL's usable bounds for the window's display. The full-screen
 * client size is that area less the window's top border.
 */
#include "platform/display/usable_area.h"

#include <SDL.h>
#include <X11/Xatom.h>

#include <algorithm>
#include <array>
#include <optional>

#include "platform/window/sdl_main_window.h"
#include "platform/x/screen/monitors.h"
#include "platform/x/game_window/x_window.h"

namespace platform {
namespace {

// Rectangles are an origin plus a size, and their edges are compared as half-open spans, so two
// areas that only touch give the empty area. E.g. {0,0,100,100} and {50,20,100,100}: left 50, top
// 20, right min(100,150)=100, bottom min(100,120)=100, giving {50,20,50,80}.
DesktopArea Intersection(const DesktopArea& a, const DesktopArea& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) {
        return {};
    }
    return {left, top, right - left, bottom - top};
}

// The first `items` (at most 4) CARDINALs a property of the root window holds from `offset` on,
// or nothing.
std::optional<std::array<long, 4>> RootCardinals(Display* display, const char* property,
                                                 long offset, unsigned long items) {
    Atom type = None;
    int format = 0;
    unsigned long read = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    std::optional<std::array<long, 4>> cardinals;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, property, False), offset, static_cast<long>(items),
                           False, XA_CARDINAL, &type, &format, &read, &left, &value) == Success &&
        value != nullptr) {
        // A short read (fewer items than asked, as past the end of the property's list), another
        // type or another format gives nothing; Xlib hands format-32 data back as longs, hence the
        // copy as long.
        if (type == XA_CARDINAL && format == 32 && read == items) {
            std::array<long, 4> held{};
            std::copy_n(reinterpret_cast<const long*>(value), items, held.begin());
            cardinals = held;
        }
        XFree(value);
    }
    return cardinals;
}

// The window manager's work area of the current desktop (the screen less its docks), if it
// names one.
std::optional<DesktopArea> WorkArea(Display* display) {
    const std::optional<std::array<long, 4>> desktop =
        RootCardinals(display, "_NET_CURRENT_DESKTOP", 0, 1);
    // Without a current-desktop property the first desktop's area is used. _NET_WORKAREA holds
    // four values per desktop and the offset counts 32-bit units, so desktop 2 is read from offset
    // 8.
    const long index = desktop.has_value() ? (*desktop)[0] : 0;
    const std::optional<std::array<long, 4>> area =
        RootCardinals(display, "_NET_WORKAREA", 4 * index, 4);
    if (!area.has_value()) {
        return std::nullopt;
    }
    return DesktopArea{static_cast<int>((*area)[0]), static_cast<int>((*area)[1]),
                       static_cast<int>((*area)[2]), static_cast<int>((*area)[3])};
}

}  // namespace

DesktopArea ReadUsableArea() {
    SDL_Window* window = CurrentSdlWindow();
    Display* display = nullptr;
    if (XWindowOf(window, &display) != 0) {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &width, &height);
        // The monitor the window's centre lies on.
        const DesktopArea monitor =
            XMonitorAt(display, DesktopPoint{x + width / 2, y + height / 2});
        const std::optional<DesktopArea> work = WorkArea(display);
        const DesktopArea usable = work.has_value() ? Intersection(monitor, *work) : monitor;
        // When the work area does not overlap the monitor, as with an area reported for another
        // monitor, the whole monitor is used.
        return usable.width > 0 && usable.height > 0 ? usable : monitor;
    }
    // A negative index from SDL (its error value) is taken as display 0; if SDL cannot give the
    // usable bounds, the empty area is returned.
    const int display_index =
        window != nullptr ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(display_index, &usable) != 0) {
        return {};
    }
    return {usable.x, usable.y, usable.w, usable.h};
}

void ReadFullScreenClientSize(int* width, int* height) {
    const DesktopArea usable = ReadUsableArea();
    int title_bar = 0;
    if (SDL_Window* window = CurrentSdlWindow()) {
        // Only the top border is asked for, since only the title bar is taken from the height;
        // without a window it stays 0. The height is clamped so a border taller than the area
        // gives 0, not a negative size.
        SDL_GetWindowBordersSize(window, &title_bar, nullptr, nullptr, nullptr);
    }
    *width = usable.width;
    *height = std::max(usable.height - title_bar, 0);
}

}  // namespace platform
