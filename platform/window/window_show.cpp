#include "platform/window/window_show.h"

#include <poll.h>

#include <cstdio>

#include "platform/system/quit_signals.h"
#include "platform/text/text_encoding.h"
#include "platform/window/window_loss.h"
#include "platform/window/window_show_texts.h"
#include "platform/window/x_window.h"

namespace platform {
namespace {

// How often a wait for the window's notices looks for a quit signal.
constexpr int kQuitLookMilliseconds = 100;

enum class MapWait { kMapped, kLost, kQuit };

struct AwaitedNotices {
    ::Window window = 0;
    bool destroyed = false;
};

// Takes the window's notice that it is mapped off the queue, as SDL's own wait does; the notice
// that it was destroyed is noted and left for SDL's event pump.
Bool TakesMapNotice(Display*, XEvent* event, XPointer argument) {
    auto* notices = reinterpret_cast<AwaitedNotices*>(argument);
    if (event->type == DestroyNotify && event->xdestroywindow.window == notices->window) {
        notices->destroyed = true;
    }
    return event->type == MapNotify && event->xmap.window == notices->window ? True : False;
}

MapWait MapAndAwaitNotice(Display* display, ::Window window) {
    XMapRaised(display, window);
    XFlush(display);
    AwaitedNotices notices{window, false};
    for (;;) {
        XEvent event;
        if (XCheckIfEvent(display, &event, TakesMapNotice, reinterpret_cast<XPointer>(&notices))) {
            return MapWait::kMapped;
        }
        if (notices.destroyed) {
            MarkWindowLost();
        }
        if (IsWindowLost()) {
            return MapWait::kLost;
        }
        if (IsQuitSignalWaiting()) {
            return MapWait::kQuit;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, kQuitLookMilliseconds);
    }
}

bool IsMapped(Display* display, ::Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

}  // namespace

bool ShowHiddenWindow(SDL_Window* window) {
    // First: SDL takes a window destroyed while it was made as shown or not by what its failed
    // read of the window's attributes left.
    if (IsWindowLost()) {
        std::fputs(Cp932ToUtf8(kWindowLostBeforeShownText).c_str(), stderr);
        return false;
    }
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0) {
        return true;
    }
    Display* display = nullptr;
    const ::Window x_window = XWindowOf(window, &display);
    if (x_window == 0) {
        SDL_ShowWindow(window);
        return true;
    }
    while (!IsWindowLost()) {
        const MapWait wait = MapAndAwaitNotice(display, x_window);
        if (wait == MapWait::kQuit) {
            return false;
        }
        if (wait == MapWait::kLost) {
            break;
        }
        // SDL asks whether the window is mapped, and maps it and waits for the notice again when
        // it is not or when the question fails (its answer is then left unset): it asks under
        // a hold, with the window there and mapped.
        const WindowHold hold;
        if (hold.there() && IsMapped(display, x_window)) {
            SDL_ShowWindow(window);
            return true;
        }
    }
    std::fputs(Cp932ToUtf8(kWindowLostBeforeShownText).c_str(), stderr);
    return false;
}

}  // namespace platform
