/*
 * Makes an SDL window that asked for desktop full screen cover its display itself where no window
 * manager will take the full-screen state. CoverDisplayWithoutWindowManager goes on only for an X
 * window that is not lost and is flagged full-screen desktop. It does nothing where a window
 * manager owns WM_S<screen> and lists _NET_WM_STATE_FULLSCREEN in the root's _NET_SUPPORTED;
 * otherwise it moves and resizes the window to SDL's bounds for its display, then raises it.
 */
#include "platform/x/game_window/full_screen_cover.h"

#include <X11/Xatom.h>

#include <cstdio>

#include "platform/x/game_window/window_loss.h"
#include "platform/x/game_window/x_window.h"

namespace platform {
namespace {

// How many of the states and protocols a window manager lists are looked through.
constexpr long kSupportedAtomsRead = 1024;

// A window manager owns the selection WM_S<screen> while it runs.
bool WindowManagerRuns(Display* display) {
    char selection[32];
    // For screen 0 the name is WM_S0; 32 bytes hold any int's digits.
    std::snprintf(selection, sizeof selection, "WM_S%d", DefaultScreen(display));
    return XGetSelectionOwner(display, XInternAtom(display, selection, False)) != None;
}

// The window manager names the window states it takes in the root window's _NET_SUPPORTED.
bool WindowManagerTakesFullScreen(Display* display) {
    const Atom full_screen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    bool takes = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTED", False), 0, kSupportedAtomsRead,
                           False, XA_ATOM, &type, &format, &count, &left, &value) == Success &&
        value != nullptr) {
        const auto* atoms = reinterpret_cast<const Atom*>(value);
        // A property of another type or format counts as not listing the state, yet its value is
        // still freed below.
        for (unsigned long i = 0; type == XA_ATOM && format == 32 && i < count; ++i) {
            takes = takes || atoms[i] == full_screen;
        }
        XFree(value);
    }
    return takes;
}

}  // namespace

void CoverDisplayWithoutWindowManager(SDL_Window* window) {
    Display* display = nullptr;
    const ::Window x_window = XWindowOf(window, &display);
    // An x_window of 0 means no X window stands behind the SDL window.
    if (x_window == 0 || IsWindowLost() ||
        (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) !=
            SDL_WINDOW_FULLSCREEN_DESKTOP) {
        return;
    }
    // Without a running window manager, the root's property is never asked for.
    if (WindowManagerRuns(display) && WindowManagerTakesFullScreen(display)) {
        return;
    }
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) {
        return;
    }
    XMoveResizeWindow(display, x_window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(display, x_window);
    // Flushed so the requests reach the server without waiting for the next read of events.
    XFlush(display);
}

}  // namespace platform
