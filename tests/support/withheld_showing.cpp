/*
 * Plays the window manager's part from a connection of its own. Selecting substructure redirection
 * on the root sends the windows' map and configure requests to this client instead of the server.
 * Destroy drains only what is already queued: it destroys a window of the given process at the
 * chosen moment and carries out the other requests as asked. The error handler and the refusal
 * flag are file-wide, not the object's; the handler is swapped in for the object's life.
 */
#include "tests/support/withheld_showing.h"

#include <X11/Xlib.h>

#include "tests/support/x_windows.h"

namespace test {
namespace {

// Set by NoteRefusal and cleared just before the selection, so only the selection's answer counts.
bool redirect_refused = false;
// The handler in place before this one; the destructor puts it back.
XErrorHandler earlier_handler = nullptr;

// A window can go between its notice and the questions about it: its errors are no failure. The
// one error that counts is the refusal of the redirection, which another client holds.
int NoteRefusal(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess)
        redirect_refused = true;
    return 0;
}

}  // namespace

WithheldShowing::WithheldShowing(const std::string& display_name)
    : display_(XOpenDisplay(display_name.c_str())) {
    // Installed even when the open fails, so the destructor's restoring holds in either case.
    earlier_handler = XSetErrorHandler(NoteRefusal);
    if (display_ == nullptr)
        return;
    redirect_refused = false;
    XSelectInput(display_, DefaultRootWindow(display_),
                 SubstructureRedirectMask | SubstructureNotifyMask);
    // The sync waits for the server's reply, so a BadAccess from the selection has reached
    // NoteRefusal before taken_ reads the flag.
    XSync(display_, False);
    taken_ = !redirect_refused;
}

WithheldShowing::~WithheldShowing() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
    XSetErrorHandler(earlier_handler);
}

void WithheldShowing::DestroyIfOfProcess(unsigned long window, pid_t process) {
    // Once one window is destroyed, every later one passes untouched.
    if (destroyed_ || ProcessOfXWindow(display_, window) != process)
        return;
    XDestroyWindow(display_, window);
    XSync(display_, False);
    destroyed_ = true;
}

bool WithheldShowing::Destroy(pid_t process, Moment moment) {
    const bool when_made = moment == Moment::kWhenMade;
    // XPending does not block, so only events already sent are taken; nothing is read when the
    // redirection was refused.
    while (taken_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == CreateNotify && when_made) {
            // The process's id may be set before the watch of the window's properties begins.
            XSelectInput(display_, event.xcreatewindow.window, PropertyChangeMask);
            DestroyIfOfProcess(event.xcreatewindow.window, process);
        } else if (event.type == PropertyNotify && when_made) {
            DestroyIfOfProcess(event.xproperty.window, process);
        } else if (event.type == MapRequest && moment == Moment::kAsItIsShown) {
            // The map goes out first, and the destroy follows in the same sync, so the window is
            // shown and gone at once.
            XMapWindow(display_, event.xmaprequest.window);
            DestroyIfOfProcess(event.xmaprequest.window, process);
        } else if (event.type == MapRequest) {
            // With kWhenShowingIsAsked the window is checked before it is shown, so a window of
            // the process is destroyed instead of mapped.
            if (!when_made)
                DestroyIfOfProcess(event.xmaprequest.window, process);
            if (!destroyed_)
                XMapWindow(display_, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            // Configure requests are redirected too, so each is passed on unchanged; the client's
            // own mask picks which fields apply.
            const XConfigureRequestEvent& asked = event.xconfigurerequest;
            XWindowChanges changes{
                asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
                asked.above, asked.detail};
            XConfigureWindow(display_, asked.window, static_cast<unsigned>(asked.value_mask),
                             &changes);
        }
    }
    // Sends the maps and configures made since the last sync.
    XFlush(display_);
    return destroyed_;
}

}  // namespace test
