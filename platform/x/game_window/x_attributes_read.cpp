// SDL reads an X window's attributes to make a GL context for it (the window's visual) and to
// show it (whether it is mapped), and takes them from the outputs without looking at the
// result: when another client has destroyed the window, the read fails and leaves them as they
// were, whatever SDL's stack held. The program exports an XGetWindowAttributes of its own, which
// calls from the libraries it loads reach before Xlib's: it asks Xlib's and, when the read
// fails, gives an unmapped window of no size on the display's default screen, with that
// screen's visual. The failure's error reaches the window watch's handler as any other does.
#include <X11/Xlib.h>

#include <atomic>
#include <cstring>

#include "platform/x/connection/xlib_own_function.h"

namespace {

using AttributesRead = Status (*)(Display*, ::Window, XWindowAttributes*);

}  // namespace

extern "C" Status XGetWindowAttributes(Display* display, ::Window window,
                                       XWindowAttributes* attributes) {
    static std::atomic<AttributesRead> found{nullptr};
    const AttributesRead read = platform::FoundXlibFunction(found, "XGetWindowAttributes");
    const Status status = read != nullptr ? read(display, window, attributes) : 0;
    if (status == 0) {
        std::memset(attributes, 0, sizeof *attributes);
        Screen* screen = DefaultScreenOfDisplay(display);
        attributes->root = RootWindowOfScreen(screen);
        attributes->visual = DefaultVisualOfScreen(screen);
        attributes->depth = DefaultDepthOfScreen(screen);
        attributes->screen = screen;
        attributes->map_state = IsUnmapped;
    }
    return status;
}
