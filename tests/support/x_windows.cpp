/*
 * Test helpers that find, inspect and drive windows on an X server, and resize or split its screen
 * with RandR. Each public function opens its own Connection to the named display, which also makes
 * Xlib ignore protocol errors, and closes it on return, so no state is shared between calls. A
 * process's windows are found by walking the window tree from the root and reading the _NET_WM_PID
 * property of each window. WindowsOfProcess keeps only viewable windows and stops descending at
 * each one it keeps, while ClientWindowOfProcess returns the first window carrying the id, mapped
 * or not. ShownXWindow differs from the rest: it keeps its display open for the object's whole
 * life, so its window stays on the server.
 */
#include "tests/support/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bounded_wait.h"

namespace test {
namespace {

// A window can go between the listing and the questions about it: its errors are no failure.
int IgnoreError(Display*, XErrorEvent*) {
    // The return value is not used by Xlib. Installing this in place of the default handler stops
    // the error from ending the test process.
    return 0;
}

// A display connection of the helper's own, with errors ignored while it is open.
class Connection {
  public:
    // The handler is set even when XOpenDisplay fails. earlier_ keeps whatever handler was in
    // place, so the destructor can restore it.
    explicit Connection(const std::string& name)
        : display_(XOpenDisplay(name.c_str())), earlier_(XSetErrorHandler(IgnoreError)) {}
    ~Connection() {
        if (display_ != nullptr) {
            // Syncing makes the requests sent on this connection reach the server, and their
            // errors arrive, while IgnoreError is still installed.
            XSync(display_, False);
            XCloseDisplay(display_);
        }
        // A handler another thread put in meanwhile (a message box under test) stays: putting
        // the earlier one back would take the box's ignoring of its own errors away.
        const XErrorHandler now = XSetErrorHandler(IgnoreError);
        XSetErrorHandler(now == IgnoreError ? earlier_ : now);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Null when the display could not be opened; every caller checks this before use.
    Display* get() const { return display_; }

  private:
    // Owned; closed in the destructor only when non-null.
    Display* display_;
    // The handler in place before this connection set IgnoreError.
    XErrorHandler earlier_;
};

// The RandR resources of a connection's screen, freed with this; null where there are none.
class ScreenResources {
  public:
    // Asked of the default root window, so only the default screen's outputs, CRTCs and modes are
    // seen.
    explicit ScreenResources(Display* display)
        : resources_(XRRGetScreenResources(display, DefaultRootWindow(display))) {}
    ~ScreenResources() {
        if (resources_ != nullptr)
            XRRFreeScreenResources(resources_);
    }
    ScreenResources(const ScreenResources&) = delete;
    ScreenResources& operator=(const ScreenResources&) = delete;

    // Owned by this object and valid only while it lives.
    XRRScreenResources* get() const { return resources_; }

  private:
    XRRScreenResources* resources_;
};

// The one 32-bit item of type `type` a window's property holds, or nothing.
std::optional<long> OneItemProperty(Display* display, ::Window window, Atom property, Atom type) {
    Atom held_type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    std::optional<long> item;
    // Offset 0 and length 1 ask for one 32-bit unit, so a property that holds more items still
    // yields its first item, with `after` non-zero.
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &held_type, &format,
                           &items, &after, &value) == Success &&
        value != nullptr) {
        // Xlib hands format-32 data back as an array of C long, whatever long's width, which is
        // why it is read as a long. A property of another type comes back with its real type and
        // is refused here.
        if (held_type == type && format == 32 && items == 1)
            item = *reinterpret_cast<const long*>(value);
        // Freed whenever Xlib returned data, including when the type or format did not match.
        XFree(value);
    }
    return item;
}

// The process id set on a window, or -1.
long ProcessOfWindow(Display* display, ::Window window, Atom pid_atom) {
    // A window whose client set no _NET_WM_PID gives -1, so it matches no real process id.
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
    // XQueryTree fails when the window has gone since it was listed; its subtree is then skipped.
    if (XQueryTree(display, parent, &root, &parent_again, &children, &count) == 0)
        return;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        // A window is kept only if it carries the id, its attributes can be read, and it is
        // viewable. Anything else is descended into. For example, under root → frame (no id) →
        // client (id, viewable), the frame is searched and the client is kept. A kept window's
        // children are not searched, so a process's subwindows are never counted twice.
        if (ProcessOfWindow(display, children[i], pid_atom) == process &&
            XGetWindowAttributes(display, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            found.push_back(children[i]);
        else
            FindWindowsOfProcess(display, children[i], pid_atom, process, found);
    }
    // With no children, Xlib may return null, so the free is guarded.
    if (children != nullptr)
        XFree(children);
}

// The first window under `parent`, at any depth, that carries the process id, mapped or not; 0
// when there is none.
::Window ClientWindowOfProcess(Display* display, ::Window parent, Atom pid_atom, pid_t process) {
    ::Window root = 0;
    ::Window parent_again = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &parent_again, &children, &count) == 0)
        return 0;
    ::Window found = 0;
    // The search is depth-first in the order XQueryTree lists children (bottom of the stacking
    // order first), and stops at the first window found.
    for (unsigned i = 0; i < count && found == 0; ++i) {
        // No map check is made here, so an unmapped or iconified client window is still found.
        found = ProcessOfWindow(display, children[i], pid_atom) == process
                    ? children[i]
                    : ClientWindowOfProcess(display, children[i], pid_atom, process);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

::Window ClientWindowOfProcess(Display* display, pid_t process) {
    // The atom is interned (made if absent) on each call through this connection.
    return ClientWindowOfProcess(display, DefaultRootWindow(display),
                                 XInternAtom(display, "_NET_WM_PID", False), process);
}

std::vector<::Window> WindowsOfProcess(Display* display, pid_t process) {
    std::vector<::Window> found;
    FindWindowsOfProcess(display, DefaultRootWindow(display),
                         XInternAtom(display, "_NET_WM_PID", False), process, found);
    return found;
}

// The server's mode of the size, made and given to the output when it has none; 0 when refused.
RRMode ModeOfSize(Display* display, XRRScreenResources* resources, RROutput output, int width,
                  int height) {
    // Matching is by width and height alone, so an existing mode of that size is reused whatever
    // its timings.
    for (int i = 0; i < resources->nmode; ++i) {
        const XRRModeInfo& mode = resources->modes[i];
        if (static_cast<int>(mode.width) == width && static_cast<int>(mode.height) == height)
            return mode.id;
    }
    // Gives names such as "1024x768".
    std::string name = std::to_string(width) + "x" + std::to_string(height);
    XRRModeInfo info{};
    info.width = static_cast<unsigned>(width);
    info.height = static_cast<unsigned>(height);
    // Totals equal to the visible size mean no blanking. The dot clock is then width × height ×
    // 60, so the refresh rate works out to 60 Hz. For example, 800x600 gives 28,800,000.
    info.hTotal = info.width;
    info.vTotal = info.height;
    info.dotClock = static_cast<unsigned long>(width) * static_cast<unsigned long>(height) * 60;
    // The name points into the local string, which lives until the return, past XRRCreateMode.
    info.name = name.data();
    info.nameLength = static_cast<unsigned>(name.size());
    const RRMode mode = XRRCreateMode(display, DefaultRootWindow(display), &info);
    if (mode != 0)
        XRRAddOutputMode(display, output, mode);
    return mode;
}

// Whether the window manager frames a window mapped now within `patience`.
bool FramesProbe(Display* display, std::chrono::milliseconds patience) {
    const ::Window root = DefaultRootWindow(display);
    // A 1x1 window that is not override-redirect, so a running window manager will reparent it
    // into a frame.
    const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(display, probe);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    bool framed = false;
    // Polls every 10 ms. A framed window's parent is no longer the root.
    while (!framed && std::chrono::steady_clock::now() < deadline) {
        ::Window root_again = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, probe, &root_again, &parent, &children, &count) != 0) {
            framed = parent != root;
            if (children != nullptr)
                XFree(children);
        }
        if (!framed)
            usleep(10000);
    }
    // The probe is destroyed whether or not it was framed, so repeated probes do not pile up on
    // the screen.
    XDestroyWindow(display, probe);
    return framed;
}

}  // namespace

int DestroyWindowsOfProcess(const std::string& display_name, pid_t process) {
    // When the display cannot be opened, nothing is done and 0 is returned.
    const Connection connection(display_name);
    if (connection.get() == nullptr)
        return 0;
    // Only the viewable client windows carrying the id are destroyed; their frames are left for
    // the window manager to remove.
    const std::vector<::Window> windows = WindowsOfProcess(connection.get(), process);
    for (const ::Window window : windows)
        XDestroyWindow(connection.get(), window);
    // Counts the destroy requests sent, not the windows confirmed gone.
    return static_cast<int>(windows.size());
}

int CountWindowsOfProcess(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    if (connection.get() == nullptr)
        return 0;
    return static_cast<int>(WindowsOfProcess(connection.get(), process).size());
}

// Looks only at the root's direct children, with no process id check.
std::vector<unsigned long> TopLevelWindowsShown(const std::string& display_name) {
    const Connection connection(display_name);
    std::vector<unsigned long> shown;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (connection.get() == nullptr ||
        XQueryTree(connection.get(), DefaultRootWindow(connection.get()), &root, &parent, &children,
                   &count) == 0)
        return shown;
    // Under a window manager these are its frames; override-redirect pop-ups appear here directly.
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(connection.get(), children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable)
            shown.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return shown;
}

int AskWindowsOfProcessToClose(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return 0;
    const std::vector<::Window> windows = WindowsOfProcess(display, process);
    for (const ::Window window : windows) {
        // A ClientMessage laid out as the window protocols define it: the message type
        // WM_PROTOCOLS, data.l[0] the protocol atom, and data.l[1] the timestamp.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask, X delivers the event only to the client that created the
        // window.
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    // Counts the windows asked, whether or not their client takes part in WM_DELETE_WINDOW.
    return static_cast<int>(windows.size());
}

int SendKeyToWindowsOfProcess(const std::string& display_name, pid_t process,
                              unsigned long key_symbol, bool down) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return 0;
    const std::vector<::Window> windows = WindowsOfProcess(display, process);
    for (const ::Window window : windows) {
        // The event is zeroed, so it carries no modifier state and pointer position 0,0. The
        // keycode comes from the current keyboard map. The server marks sent events with
        // send_event, so they differ from real key presses.
        XEvent event{};
        event.xkey.type = down ? KeyPress : KeyRelease;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display);
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(display, key_symbol);
        XSendEvent(display, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    }
    return static_cast<int>(windows.size());
}

std::optional<WindowPlace> PlaceOfWindowOfProcess(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return std::nullopt;
    const std::vector<::Window> windows = WindowsOfProcess(display, process);
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // Only the first window of the depth-first list is used. Translating its origin (0,0) to root
    // coordinates gives its place on the screen inside any frame.
    if (windows.empty() || XGetWindowAttributes(display, windows.front(), &attributes) == 0 ||
        XTranslateCoordinates(display, windows.front(), DefaultRootWindow(display), 0, 0, &x, &y,
                              &child) == 0)
        return std::nullopt;
    // For example, a frame at (100,50) with the client at offset (4,24) inside it gives x=104 and
    // y=74. Width and height exclude the border and the frame.
    return WindowPlace{x, y, attributes.width, attributes.height};
}

std::optional<WindowShowing> ShowingOfWindowOfProcess(const std::string& display_name,
                                                      pid_t process) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return std::nullopt;
    // ClientWindowOfProcess is used so that an unmapped or iconified window is still found, which
    // WindowsOfProcess would skip.
    const ::Window window = ClientWindowOfProcess(display, process);
    XWindowAttributes attributes{};
    WindowShowing showing;
    ::Window child = 0;
    if (window == 0 || XGetWindowAttributes(display, window, &attributes) == 0 ||
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &showing.place.x,
                              &showing.place.y, &child) == 0)
        return std::nullopt;
    showing.place.width = attributes.width;
    showing.place.height = attributes.height;
    showing.viewable = attributes.map_state == IsViewable;
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    // The WM_STATE property is of type WM_STATE, and its first item is the state. Without a window
    // manager the property is absent, the optional is empty, and iconic stays false.
    showing.iconic = OneItemProperty(display, window, wm_state, wm_state) == IconicState;
    return showing;
}

bool MinimiseWindowOfProcess(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    const ::Window window = ClientWindowOfProcess(display, process);
    // XIconifyWindow only sends the request to the root window; true means it was sent, not that
    // the window manager obeyed.
    return window != 0 && XIconifyWindow(display, window, DefaultScreen(display)) != 0;
}

bool ActivateWindowOfProcess(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    const ::Window window = ClientWindowOfProcess(display, process);
    if (window == 0)
        return false;
    const ::Window root = DefaultRootWindow(display);
    // The check-window property on the root is taken as a sign that a window manager is running,
    // as in IsWindowManaged.
    if (OneItemProperty(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False),
                        XA_WINDOW)
            .has_value()) {
        // From a pager or task bar (source 2), which the window manager obeys at once.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        // The request goes to the root with both substructure masks, so the window manager, which
        // selects SubstructureRedirect there, receives it. True only means the message was sent.
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        return true;
    }
    // Syncing before the focus request makes the map take effect first. Focusing a window that is
    // not viewable fails with BadMatch, which is ignored here.
    XMapRaised(display, window);
    XSync(display, False);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    return true;
}

bool FocusWindow(const std::string& display_name, unsigned long window) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    // The window is not checked: errors for a missing window are ignored, and true only means the
    // server was reached.
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    return true;
}

bool ResizeScreen(const std::string& display_name, int width, int height) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    const ::Window root = DefaultRootWindow(display);
    const ScreenResources held(display);
    XRRScreenResources* resources = held.get();
    if (resources == nullptr)
        return false;
    bool resized = false;
    // The first output and the first CRTC are used, whatever CRTC currently drives that output.
    if (resources->noutput > 0 && resources->ncrtc > 0) {
        RROutput output = resources->outputs[0];
        const RRMode mode = ModeOfSize(display, resources, output, width, height);
        // The screen is never smaller than what its output shows: it grows before and shrinks
        // after the output takes the mode. Millimetres keep the screen's resolution.
        const int screen = DefaultScreen(display);
        // The physical size is scaled in proportion to the pixels, with integer division
        // truncating. For example, 270 mm over 1024 px, made 1280 px wide, gives 270×1280/1024 =
        // 337 mm.
        const int millimetres_wide =
            DisplayWidthMM(display, screen) * width / DisplayWidth(display, screen);
        const int millimetres_high =
            DisplayHeightMM(display, screen) * height / DisplayHeight(display, screen);
        // For example, 800x600 to 1024x768 grows, so the screen is enlarged before the CRTC takes
        // the mode. 1024x768 to 800x600 does not grow, so the CRTC changes first and the screen
        // shrinks only if that worked.
        const bool grows =
            width > DisplayWidth(display, screen) || height > DisplayHeight(display, screen);
        if (grows)
            XRRSetScreenSize(display, root, width, height, millimetres_wide, millimetres_high);
        // With no mode (0), the CRTC is left alone and the result is false.
        resized =
            mode != 0 && XRRSetCrtcConfig(display, resources, resources->crtcs[0], CurrentTime, 0,
                                          0, mode, RR_Rotate_0, &output, 1) == Success;
        if (resized && !grows)
            XRRSetScreenSize(display, root, width, height, millimetres_wide, millimetres_high);
        // Syncing makes all the RandR requests reach the server before the result is returned.
        XSync(display, False);
    }
    return resized;
}

bool SplitScreenIntoMonitors(const std::string& display_name,
                             const std::vector<WindowPlace>& monitors) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    const ::Window root = DefaultRootWindow(display);
    const ScreenResources resources(display);
    if (resources.get() == nullptr)
        return false;
    // A monitor that holds the output takes the place of the one the server made for it.
    RROutput output = resources.get()->noutput > 0 ? resources.get()->outputs[0] : None;
    const int screen = DefaultScreen(display);
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const WindowPlace& place = monitors[i];
        // The monitors are named MONITOR-0, MONITOR-1 and so on, interned as atoms. A monitor set
        // again under the same name replaces the earlier one.
        std::string name = "MONITOR-" + std::to_string(i);
        XRRMonitorInfo info{};
        info.name = XInternAtom(display, name.c_str(), False);
        info.primary = i == 0 ? True : False;
        info.x = place.x;
        info.y = place.y;
        info.width = place.width;
        info.height = place.height;
        // Scaled in proportion to the screen's pixels and millimetres, as in ResizeScreen.
        info.mwidth = DisplayWidthMM(display, screen) * place.width / DisplayWidth(display, screen);
        info.mheight =
            DisplayHeightMM(display, screen) * place.height / DisplayHeight(display, screen);
        info.noutput = i == 0 && output != None ? 1 : 0;
        // outputs points at the local output, which lives through the whole loop.
        info.outputs = info.noutput > 0 ? &output : nullptr;
        XRRSetMonitor(display, root, &info);
    }
    XSync(display, False);
    int count = 0;
    // Success is judged only by the count of active monitors matching the number asked for; which
    // monitors they are is not checked.
    XRRMonitorInfo* now = XRRGetMonitors(display, root, True, &count);
    if (now != nullptr)
        XRRFreeMonitors(now);
    return count == static_cast<int>(monitors.size());
}

bool MovePointer(const std::string& display_name, int x, int y) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    // With no source window, the pointer is moved to the absolute point x, y of the root window.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, x, y);
    return true;
}

ShownXWindow::ShownXWindow(const std::string& display_name, const WindowPlace& place)
    : display_(XOpenDisplay(display_name.c_str())) {
    if (display_ == nullptr)
        return;
    const ::Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), place.x,
                                                place.y, static_cast<unsigned>(place.width),
                                                static_cast<unsigned>(place.height), 0, 0, 0);
    XSizeHints hints{};
    // Marking position and size as user-given asks a window manager to keep the window where it is
    // put, not place it itself.
    hints.flags = USPosition | USSize;
    hints.x = place.x;
    hints.y = place.y;
    hints.width = place.width;
    hints.height = place.height;
    XSetWMNormalHints(display_, window, &hints);
    // Selecting structure events makes MapNotify arrive on this connection, for the wait below.
    XSelectInput(display_, window, StructureNotifyMask);
    XMapWindow(display_, window);
    XEvent event;
    // XCheckTypedWindowEvent does not block, so WaitUntil polls it. If the wait times out, window_
    // stays 0, but the window still lives until the display closes in the destructor.
    if (WaitUntil([&] { return XCheckTypedWindowEvent(display_, window, MapNotify, &event); },
                  std::chrono::minutes(1)))
        window_ = window;
}

// The window is gone from the server once the object has ended.
ShownXWindow::~ShownXWindow() {
    if (display_ == nullptr)
        return;
    // Syncing after the destroy makes the window gone on the server before the destructor returns.
    if (window_ != 0)
        XDestroyWindow(display_, window_);
    XSync(display_, False);
    XCloseDisplay(display_);
}

int KillClientOfProcess(const std::string& display_name, pid_t process) {
    const Connection connection(display_name);
    if (connection.get() == nullptr)
        return 0;
    const std::vector<::Window> windows = WindowsOfProcess(connection.get(), process);
    if (windows.empty())
        return 0;
    // XKillClient kills the client that created the first window found, which is the process's own
    // client window, not a frame.
    XKillClient(connection.get(), windows.front());
    return 1;
}

std::optional<FocusedWindow> WindowWithFocus(const std::string& display_name) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return std::nullopt;
    ::Window focus = None;
    int revert = 0;
    // The revert mode is read but not used.
    XGetInputFocus(display, &focus, &revert);
    XWindowAttributes attributes{};
    ::Window child = 0;
    FocusedWindow focused;
    // None and PointerRoot are focus modes, not windows, so neither gives a result.
    if (focus == None || focus == PointerRoot ||
        XGetWindowAttributes(display, focus, &attributes) == 0 ||
        XTranslateCoordinates(display, focus, DefaultRootWindow(display), 0, 0, &focused.place.x,
                              &focused.place.y, &child) == 0)
        return std::nullopt;
    focused.place.width = attributes.width;
    focused.place.height = attributes.height;
    // Reads the id on the focused window itself; this is -1 when its client set none there.
    focused.process = ProcessOfXWindow(display, focus);
    ::Window owner = None;
    // owner stays 0 when the window has no WM_TRANSIENT_FOR property.
    if (XGetTransientForHint(display, focus, &owner) != 0)
        focused.owner = owner;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    // Up to 1024 32-bit units (4096 bytes) of the name are read, so a longer name is cut. With
    // format 8, items counts bytes.
    if (XGetWindowProperty(display, focus, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display, "UTF8_STRING", False), &type, &format,
                           &items, &after, &value) == Success &&
        value != nullptr) {
        if (format == 8)
            focused.name.assign(reinterpret_cast<const char*>(value), items);
        XFree(value);
    }
    return focused;
}

bool IsWindowManaged(const std::string& display_name) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    // Only the root's property is checked, not whether the window it names exists.
    return OneItemProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW)
        .has_value();
}

bool FramesNewWindows(const std::string& display_name, std::chrono::milliseconds patience) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    // A window mapped while the manager starts may be passed over for good: each probe is given
    // a second before a new one is tried.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // Each probe may take up to a second, so the loop can run about a second past `patience`. For
    // example, 3 s allows about three probes.
    while (std::chrono::steady_clock::now() < deadline) {
        if (FramesProbe(display, std::chrono::seconds(1)))
            return true;
    }
    return false;
}

bool TakeFocusFor(const std::string& display_name, std::chrono::milliseconds duration) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    // A 320x120 white window at 100,100, made on this connection, so it belongs to a client other
    // than the game.
    const ::Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 320,
                                                120, 0, 0, WhitePixel(display, 0));
    XSelectInput(display, window, StructureNotifyMask);
    XStoreName(display, window, "another program");
    XMapRaised(display, window);
    // The window manager maps it in its frame in its own time; the focus is taken once it shows.
    const auto shown_by = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    XEvent event;
    // Polls every 5 ms for up to 10 s. On timeout, focus is still asked for, and any error is
    // ignored.
    while (XCheckTypedWindowEvent(display, window, MapNotify, &event) == False &&
           std::chrono::steady_clock::now() < shown_by)
        usleep(5000);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // Syncing makes the focus change take effect before the wait starts.
    XSync(display, False);
    // The connection, and with it the window, stay for `duration`. After the destroy, the
    // Connection's closing sync makes it reach the server.
    std::this_thread::sleep_for(duration);
    XDestroyWindow(display, window);
    return true;
}

long ProcessOfXWindow(Display* display, ::Window window) {
    // The public form of ProcessOfWindow, for callers holding their own display; it interns
    // _NET_WM_PID on each call.
    return ProcessOfWindow(display, window, XInternAtom(display, "_NET_WM_PID", False));
}

}  // namespace test
