// The GL driver's software path reads the size of the window it draws into through Xlib's
// XGetGeometry before each frame, and takes the size from its outputs without looking at its
// result: when another client has destroyed the window, the read fails and leaves them as they
// were, whatever the driver's stack held. The program exports an XGetGeometry of its own, which
// calls from the libraries it loads reach before Xlib's: it asks Xlib's and, when the read
// fails, gives a window of no size at no place. The failure's error reaches the window watch's
// handler as any other does, which takes the window as lost.
#include "platform/x/game_window/x_geometry_read.h"

#include <X11/Xlib.h>

#include <atomic>

#include "platform/x/connection/xlib_own_function.h"

namespace {

thread_local bool asking = false;

using GeometryRead = Status (*)(Display*, Drawable, ::Window*, int*, int*, unsigned*, unsigned*,
                                unsigned*, unsigned*);

}  // namespace

namespace platform {

bool IsOwnGeometryReadAsking() {
    return asking;
}

}  // namespace platform

extern "C" Status XGetGeometry(Display* display, Drawable drawable, ::Window* root, int* x, int* y,
                               unsigned* width, unsigned* height, unsigned* border,
                               unsigned* depth) {
    static std::atomic<GeometryRead> found{nullptr};
    const GeometryRead read = platform::FoundXlibFunction(found, "XGetGeometry");
    asking = true;
    const Status status =
        read != nullptr ? read(display, drawable, root, x, y, width, height, border, depth) : 0;
    asking = false;
    if (status == 0) {
        *root = None;
        *x = 0;
        *y = 0;
        *width = 0;
        *height = 0;
        *border = 0;
        *depth = 0;
    }
    return status;
}
