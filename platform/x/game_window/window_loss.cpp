#include "platform/x/game_window/window_loss.h"

#include <X11/Xproto.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/x/game_window/x_geometry_read.h"
#include "platform/x/game_window/x_window.h"

namespace platform {
namespace {

// The GLX extension's errors that name a drawable which is no longer a usable window.
constexpr std::array<int, 4> kGlxDrawableErrors{
    2,   // GLXBadDrawable
    5,   // GLXBadCurrentWindow
    11,  // GLXBadCurrentDrawable
    12,  // GLXBadWindow
};

struct LossWatch {
    SDL_Window* sdl = nullptr;
    Display* display = nullptr;
    ::Window window = 0;
    // The GLX extension's first error code, or 0 where the server has no GLX.
    int glx_first_error = 0;
    bool lost = false;
    bool untaken = false;
};

LossWatch watch;
// While a window is being made its X window is not yet known: the errors that say a window is
// gone are held, and told apart once it is known.
bool window_being_made = false;
std::vector<XErrorEvent> held_errors;
// The last window lost, kept after its watch ends: errors naming it are still its aftermath.
::Window lost_window = 0;
XErrorHandler earlier_handler = nullptr;

void (*connection_loss_end)(const char*) = nullptr;
int connection_loss_status = 1;
std::atomic<bool> connection_lost{false};

void (*read_past_end)() = nullptr;
int read_past_status = 0;

int GlxFirstError(Display* display) {
    int opcode = 0;
    int first_event = 0;
    int first_error = 0;
    return XQueryExtension(display, "GLX", &opcode, &first_event, &first_error) ? first_error : 0;
}

void MarkLost() {
    if (!watch.lost) {
        watch.lost = true;
        watch.untaken = true;
        lost_window = watch.window;
    }
}

bool SaysDrawableGone(const XErrorEvent& error) {
    if (error.error_code == BadWindow || error.error_code == BadDrawable) {
        return true;
    }
    const int glx_error = error.error_code - watch.glx_first_error;
    if (watch.glx_first_error == 0 || glx_error < 0) {
        return false;
    }
    for (const int gone : kGlxDrawableErrors) {
        if (glx_error == gone) {
            return true;
        }
    }
    return false;
}

// A failed size read of the watched window that did not come through the program's own read:
// its caller takes the size from outputs nothing set.
bool IsWindowReadPastTheProgram(const XErrorEvent& error) {
    return error.request_code == X_GetGeometry && !IsOwnGeometryReadAsking() &&
           error.resourceid != 0 &&
           (error.resourceid == watch.window || error.resourceid == lost_window);
}

int OnXError(Display* display, XErrorEvent* error) {
    if (read_past_end != nullptr && IsWindowReadPastTheProgram(*error)) {
        read_past_end();
        std::fflush(nullptr);
        _exit(read_past_status);
    }
    // An event sent to a window that has gone (the server window of an input method that quit,
    // a clipboard requestor's) has no one left to reach: it is dropped, and the game goes on.
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        return 0;
    }
    if (window_being_made && SaysDrawableGone(*error)) {
        held_errors.push_back(*error);
        return 0;
    }
    const bool on_watched = watch.window != 0 && error->resourceid == watch.window;
    if (on_watched && SaysDrawableGone(*error)) {
        MarkLost();
        return 0;
    }
    // Until the lost window is closed SDL still makes requests on its account, some on windows
    // that a failed request on it left unknown (its frame's, or none): window errors are its
    // aftermath then. After the close only the errors naming it are.
    if ((watch.lost && SaysDrawableGone(*error)) ||
        (lost_window != 0 && error->resourceid == lost_window)) {
        return 0;
    }
    return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

// Xlib calls this from inside the request that met the broken connection, and ends the process
// itself if it returns: it never returns.
int OnConnectionLoss(Display* display) {
    EndForConnectionLoss(DisplayString(display));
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

void PrepareWindowLossWatch() {
    // SDL puts its own handler back when its video ends, so each watch installs ours again.
    const XErrorHandler current = XSetErrorHandler(OnXError);
    if (current != OnXError) {
        earlier_handler = current;
    }
    window_being_made = true;
}

void WatchWindowLoss(SDL_Window* window) {
    Display* display = nullptr;
    const ::Window x_window = XWindowOf(window, &display);
    // Asked while the errors are still held: the answer's round trip takes in the errors of the
    // requests made on a window destroyed while it was made.
    const int glx_first_error = x_window != 0 ? GlxFirstError(display) : 0;
    window_being_made = false;
    std::vector<XErrorEvent> held;
    held.swap(held_errors);
    watch = {};
    if (x_window != 0) {
        watch = {window, display, x_window, glx_first_error, false, false};
    }
    for (XErrorEvent& error : held) {
        OnXError(error.display, &error);
    }
    if (x_window == 0) {
        return;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_DelEventWatch(OnSdlEvent, nullptr);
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

void MarkWindowLost() {
    if (watch.sdl != nullptr) {
        MarkLost();
    }
}

bool IsWindowLost() {
    return watch.lost;
}

bool ConfirmWindowThere() {
    FollowWatchedWindow();
    if (watch.lost || watch.display == nullptr || watch.window == 0) {
        return !watch.lost;
    }
    if (!SizeOfXWindow(watch.display, watch.window)) {
        MarkLost();
    }
    return !watch.lost;
}

unsigned long WatchedXWindow() {
    return watch.lost ? 0 : XWindowOf(watch.sdl, nullptr);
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

// No X call is made from here on.
void EndForConnectionLoss(const char* display_name) {
    if (connection_lost.exchange(true)) {
        for (;;) {
            pause();
        }
    }
    if (connection_loss_end != nullptr) {
        connection_loss_end(display_name);
    }
    std::fflush(nullptr);
    _exit(connection_loss_status);
}

void EndOnConnectionLoss(void (*before_end)(const char* display_name), int exit_status) {
    connection_loss_end = before_end;
    connection_loss_status = exit_status;
    XSetIOErrorHandler(OnConnectionLoss);
}

bool IsConnectionLost() {
    return connection_lost.load();
}

void EndOnWindowReadPastTheProgram(void (*before_end)(), int exit_status) {
    read_past_end = before_end;
    read_past_status = exit_status;
}

}  // namespace platform
