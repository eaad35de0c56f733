/*
 * Sends fake keyboard and pointer input through the XTEST extension. Each call opens a fresh
 * connection, and closing it sends the queued requests to the server. A true result means only
 * that the server was reached.
 */
#include "tests/support/x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace test {
namespace {

// A display connection of the helper's own, closed (and its requests sent) with the object.
class Connection {
  public:
    // A failed open leaves display_ null, which each caller checks before use.
    explicit Connection(const std::string& name) : display_(XOpenDisplay(name.c_str())) {}
    ~Connection() {
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* get() const { return display_; }

  private:
    Display* display_;
};

}  // namespace

bool StrikeKey(const std::string& display_name, unsigned long key_symbol, KeyStroke stroke) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    // A key symbol that the keyboard map lacks gives key number 0.
    const unsigned key = XKeysymToKeycode(display, key_symbol);
    // kPress and kPressAndRelease press; kRelease and kPressAndRelease release.
    if (stroke != KeyStroke::kRelease)
        XTestFakeKeyEvent(display, key, True, CurrentTime);
    if (stroke != KeyStroke::kPress)
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    return true;
}

bool MovePointerTo(const std::string& display_name, int x, int y) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    // Screen -1 is the screen the pointer is on now.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    return true;
}

bool ClickAt(const std::string& display_name, int x, int y, unsigned button) {
    const Connection connection(display_name);
    Display* display = connection.get();
    if (display == nullptr)
        return false;
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    // The press and release follow the motion in one request stream, so the click lands at (x, y).
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    return true;
}

}  // namespace test
