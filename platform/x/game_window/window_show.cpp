#include "platform/x/game_window/window_show.h"

#include <poll.h>

#include <cstdio>

#include "platform/system/quit_signals.h"
#include "platform/text/text_encoding.h"
#include "platform/x/game_window/window_loss.h"
#include "platform/x/game_window/window_show_texts.h"
#include "platform/x/game_window/x_window.h"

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

MapWait MapAndAwaitNotice(Display* display, ::Window window, XEvent* notice) {
    XMapRaised(display, window);
    XFlush(display);
    AwaitedNotices notices{window, false};
    for (;;) {
        if (XCheckIfEvent(display, notice, TakesMapNotice, reinterpret_cast<XPointer>(&notices))) {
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

}  // namespace

bool ShowHiddenWindow(SDL_Window* window) {
    // A window destroyed while it was made is not shown.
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
    XEvent notice;
    const MapWait wait = MapAndAwaitNotice(display, x_window, &notice);
    if (wait == MapWait::kQuit) {
        return false;
    }
    if (wait == MapWait::kLost) {
        std::fputs(Cp932ToUtf8(kWindowLostBeforeShownText).c_str(), stderr);
        return false;
    }
    // SDL asks whether the window is mapped and, when it finds it not (another client unmapped
    // or destroyed it meanwhile), maps it and waits for the notice that it is mapped, which
    // such a window never sends. The notice taken goes back to the head of the queue, where
    // that wait finds it at once; else SDL's event pump takes it as a shown window's notice.
    XPutBackEvent(display, &notice);
    SDL_ShowWindow(window);
    return true;
}

}  // namespace platform
