#include "tests/support/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace test {
namespace {

// The process id set on a window, or -1.
long ProcessOfWindow(Display* display, ::Window window, Atom pid_atom) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    long process = -1;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &value) == Success &&
        value != nullptr) {
        if (type == XA_CARDINAL && format == 32 && items == 1)
            process = *reinterpret_cast<const long*>(value);
        XFree(value);
    }
    return process;
}

}  // namespace

int DestroyWindowsOfProcess(const std::string& display_name, pid_t process) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr)
        return 0;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    int destroyed = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            if (ProcessOfWindow(display, children[i], pid_atom) == process) {
                XDestroyWindow(display, children[i]);
                ++destroyed;
            }
        }
        XFree(children);
    }
    XSync(display, False);
    XCloseDisplay(display);
    return destroyed;
}

}  // namespace test
