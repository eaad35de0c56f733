/*
 * Watches one window from a connection of its own, collecting into seen_ the sizes from its
 * configure notices and the changes of its _NET_WM_STATE property. Take hands that over and clears
 * it. Before doing so it makes sure everything asked earlier has been carried out. On a bare
 * server one sync suffices. When a window manager runs, Take asks it about the frame of a hidden
 * window of the watch's own and waits up to a minute for the answer, noting every event read on
 * the way. CurrentSize and IsHeldFullScreen ask the server directly and touch no collected state.
 */
#include "tests/support/x_window_watch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <ostream>

#include "platform/x/game_window/x_window.h"

namespace test {
namespace {

// How long a window manager may take to answer, far more than a loaded machine needs.
constexpr std::chrono::seconds kAnswerPatience{60};

// Creates the atom when the server has none by that name, so a name always yields an atom.
Atom AtomNamed(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// A window manager owns the selection WM_S<screen> while it runs.
bool WindowManagerRuns(Display* display) {
    char selection[32];
    // Screen 0 gives "WM_S0".
    std::snprintf(selection, sizeof selection, "WM_S%d", DefaultScreen(display));
    return XGetSelectionOwner(display, AtomNamed(display, selection)) != None;
}

}  // namespace

unsigned long XWindowOfSdlWindow(SDL_Window* window) {
    return platform::XWindowOf(window, nullptr);
}

void PrintTo(const XWindowWatch::Size& size, std::ostream* out) {
    *out << size.width << " x " << size.height;
}

XWindowWatch::XWindowWatch(const std::string& display_name, unsigned long window)
    : display_(XOpenDisplay(display_name.c_str())), window_(window) {
    if (display_ == nullptr)
        return;
    // StructureNotify brings the window's ConfigureNotify events; PropertyChange brings its
    // _NET_WM_STATE changes.
    XSelectInput(display_, window_, StructureNotifyMask | PropertyChangeMask);
    // A 1 x 1 window at the root's origin, never mapped, that the question names.
    question_window_ =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display_, question_window_, PropertyChangeMask);
    // Makes the selections take effect before the watch is used; notices sent before it are not
    // seen.
    XSync(display_, False);
}

XWindowWatch::~XWindowWatch() {
    if (display_ != nullptr)
        XCloseDisplay(display_);
}

// The question is the frame a window would be given (_NET_REQUEST_FRAME_EXTENTS), which a window
// manager answers by setting _NET_FRAME_EXTENTS on the window: it takes what it is sent in turn,
// so the answer comes after all it was asked before.
bool XWindowWatch::WindowManagerAnswers() {
    XEvent question{};
    question.xclient.type = ClientMessage;
    question.xclient.window = question_window_;
    question.xclient.message_type = AtomNamed(display_, "_NET_REQUEST_FRAME_EXTENTS");
    question.xclient.format = 32;
    // Sent to the root with the redirect mask, which a window manager selects there, so the
    // manager receives it.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &question);
    XFlush(display_);
    const Atom answer = AtomNamed(display_, "_NET_FRAME_EXTENTS");
    const auto deadline = std::chrono::steady_clock::now() + kAnswerPatience;
    while (true) {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // Only the answer ends the wait; every other event read before it is still kept
            // through Note.
            if (event.type == PropertyNotify && event.xproperty.window == question_window_ &&
                event.xproperty.atom == answer)
                return true;
            Note(event);
        }
        // Milliseconds left until the deadline; when none are left, the wait fails and complete
        // becomes false.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        // Wakes when the connection is readable or the time runs out; the inner loop's XPending
        // then reads what arrived.
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

void XWindowWatch::Note(const XEvent& event) {
    // Every configure notice of the window adds an entry, even one that keeps the size, such as a
    // move.
    if (event.type == ConfigureNotify && event.xconfigure.window == window_)
        seen_.sizes.push_back({event.xconfigure.width, event.xconfigure.height});
    if (event.type == PropertyNotify && event.xproperty.window == window_ &&
        event.xproperty.atom == AtomNamed(display_, "_NET_WM_STATE"))
        ++seen_.state_changes;
}

XWindowWatch::Seen XWindowWatch::Take() {
    if (display_ == nullptr)
        return {};
    // On a bare server the server alone acts: what it did is told before the reply to a sync.
    if (WindowManagerRuns(display_)) {
        // What came in before a timeout is still returned, with complete false.
        seen_.complete = WindowManagerAnswers();
    } else {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            Note(event);
        }
    }
    // Copied and then reset, so each notice is returned by exactly one Take.
    Seen taken = seen_;
    seen_ = {};
    return taken;
}

XWindowWatch::Size XWindowWatch::CurrentSize() const {
    ::Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    // A failed query, as for a window already gone, gives 0 x 0.
    if (display_ == nullptr ||
        XGetGeometry(display_, window_, &root, &x, &y, &width, &height, &border, &depth) == 0)
        return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

bool XWindowWatch::IsHeldFullScreen() const {
    if (display_ == nullptr)
        return false;
    const Atom full_screen = AtomNamed(display_, "_NET_WM_STATE_FULLSCREEN");
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* value = nullptr;
    bool held = false;
    // Reads at most 64 long values, so at most 64 states are checked.
    if (XGetWindowProperty(display_, window_, AtomNamed(display_, "_NET_WM_STATE"), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &left, &value) == Success &&
        value != nullptr) {
        const auto* states = reinterpret_cast<const Atom*>(value);
        // A property of another type or format yields no match, so the answer is false.
        for (unsigned long i = 0; type == XA_ATOM && format == 32 && i < count; ++i)
            held = held || states[i] == full_screen;
        XFree(value);
    }
    return held;
}

}  // namespace test
