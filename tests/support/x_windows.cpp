#include "tests/support/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace test {
namespace {

// A window can go between the listing and the questions about it: its errors are no failure.
int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

// A display connection of the helper's own, with errors ignored while it is open.
class Connection {
  public:
    explicit Connection(const std::string& name)
        : display_(XOpenDisplay(name.c_str())), earlier_(XSetErrorHandler(IgnoreError)) {}
    ~Connection() {
        if (display_ != nullptr) {
            XSync(display_, False);
            XCloseDisplay(display_);
        }
        XSetErrorHandler(earlier_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }

  private:
    Display* display_;
    XErrorHandler earlier_;
};

// The one 32-bit item of type `type` a window's property holds, or nothing.
std::optional<long> OneItemProperty(Display* display, ::Window window, Atom property, Atom type) {
    Atom held_type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    std::optional<long> item;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &held_type, &format,
                           &items, &after, &value) == Success &&
        value != nullptr) {
        if (held_type == type && format == 32 && items == 1)
            item = *reinterpret_cast<const long*>(value);
        XFree(value);
    }
    return item;
}

// The process id set on a window, or -1.
long ProcessOfWindow(Display* display, ::Window window, Atom pid_atom) {
    return OneItemProperty(display, window, pid_atom, XA_CARDINAL).value_or(-1);
}

// The windows under `parent`, at any depth, that carry the process id and are shown, as a user
// sees them: a window manager puts each top-level window into a frame of its own.
void FindWindowsOfProcess(Display* display, ::Window parent, Atom pid_atom, pid_t process,
                          std::vector<::Window>& found) {
    ::Window root = 0;
    ::Window parent_again = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &parent_again, &children, &count) == 0)
        return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (ProcessOfWindow(display, children[i], pid_atom) == process &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            found.push_back(children[i]);
        else
            FindWindowsOfProcess(display, children[i], pid_atom, process, found);
    }
    if (children != nullptr)
        XFree(children);
}

std::vector<::Window> WindowsOfProcess(Display* display, pid_t process) {
    std::vector<::Window> found;
    FindWindowsOfProcess(display, DefaultRootWindow(display),
                         XInternAtom(display, "_NET_WM_PID", False), process, found);
    return found;
}

}  // namespace

int DestroyWindowsOfProcess(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    if (connection.get() == nullptr)
        return 0;
    const std::vector<::Window> windows = WindowsOfProcess(connection.get(), process);
    for (const ::Window window : windows)
        XDestroyWindow(connection.get(), window);
    return static_cast<int>(windows.size());
}

int CountWindowsOfProcess(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    if (connection.get() == nullptr)
        return 0;
    return static_cast<int>(WindowsOfProcess(connection.get(), process).size());
}

int AskWindowsOfProcessToClose(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return 0;
    const std::vector<::Window> windows = WindowsOfProcess(display, process);
    for (const ::Window window : windows) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    return static_cast<int>(windows.size());
}

int KillClientOfProcess(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    if (connection.get() == nullptr)
        return 0;
    const std::vector<::Window> windows = WindowsOfProcess(connection.get(), process);
    if (windows.empty())
        return 0;
    XKillClient(connection.get(), windows.front());
    return 1;
}

bool IsWindowManaged(const std::string& display_name) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    return OneItemProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW)
        .has_value();
}

}  // namespace test
