#include "platform/window/window_loss.h"

#include <SDL_syswm.h>

namespace platform {
namespace {

struct LossWatch {
    SDL_Window* sdl = nullptr;
    Display* display = nullptr;
    ::Window window = 0;
    bool lost = false;
    bool untaken = false;
};

LossWatch watch;
XErrorHandler earlier_handler = nullptr;

// The X window behind an SDL window, or 0 off X. Reads SDL's own record: no request is made.
::Window XWindowOf(SDL_Window* window, Display** display) {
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

void MarkLost() {
    if (!watch.lost) {
        watch.lost = true;
        watch.untaken = true;
    }
}

int OnXError(Display* display, XErrorEvent* error) {
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (watch.window != 0 && gone && error->resourceid == watch.window) {
        MarkLost();
        return 0;
    }
    if (watch.lost) {
        return 0;
    }
    return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

// Runs as SDL takes each X event in, before it acts on the event: so the loss is known
// before requests that SDL makes on the destroyed window come back as errors.
int OnSdlEvent(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || event->syswm.msg == nullptr ||
        event->syswm.msg->subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    const XEvent& x_event = event->syswm.msg->msg.x11.event;
    if (x_event.type == DestroyNotify && x_event.xdestroywindow.window != 0 &&
        x_event.xdestroywindow.window == XWindowOf(watch.sdl, nullptr)) {
        MarkLost();
    }
    return 0;
}

}  // namespace

void WatchWindowLoss(SDL_Window* window) {
    Display* display = nullptr;
    const ::Window x_window = XWindowOf(window, &display);
    if (x_window == 0) {
        return;
    }
    watch = {window, display, x_window, false, false};
    // SDL puts its own handler back when its video ends, so each watch installs ours again.
    const XErrorHandler current = XSetErrorHandler(OnXError);
    if (current != OnXError) {
        earlier_handler = current;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(OnSdlEvent, nullptr);
}

void FollowWatchedWindow() {
    if (watch.sdl != nullptr && !watch.lost) {
        watch.window = XWindowOf(watch.sdl, nullptr);
    }
}

bool TakeWindowLoss() {
    const bool untaken = watch.untaken;
    watch.untaken = false;
    return untaken;
}

bool IsWindowLossWaiting() {
    return watch.untaken;
}

void EndWindowLossWatch() {
    if (watch.display == nullptr) {
        return;
    }
    SDL_DelEventWatch(OnSdlEvent, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    XSync(watch.display, False);
    watch = {};
}

}  // namespace platform
