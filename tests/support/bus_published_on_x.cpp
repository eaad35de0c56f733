#include "tests/support/bus_published_on_x.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>

#include "platform/system/machine_id.h"

namespace test {

BusPublishedOnX::BusPublishedOnX(const std::string& display, const std::string& address) {
    const std::optional<std::string> machine = platform::LocalMachineId();
    const passwd* user = getpwuid(getuid());
    display_ = XOpenDisplay(display.c_str());
    if (!machine || user == nullptr || display_ == nullptr) {
        return;
    }
    const std::string selection =
        std::string("_DBUS_SESSION_BUS_SELECTION_") + user->pw_name + "_" + *machine;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(display_, window_, XInternAtom(display_, "_DBUS_SESSION_BUS_ADDRESS", False),
                    XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(address.data()),
                    static_cast<int>(address.size()));
    XSetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False), window_,
                       CurrentTime);
    XSync(display_, False);
}

BusPublishedOnX::~BusPublishedOnX() {
    if (display_ == nullptr) {
        return;
    }
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
    }
    XCloseDisplay(display_);
}

}  // namespace test
