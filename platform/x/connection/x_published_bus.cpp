// D-Bus's X launcher owns a selection named for the user and the machine while its bus runs, and
// keeps the bus's address in a property of the window that owns it.
#include "platform/x/connection/x_published_bus.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace platform {
namespace {

constexpr long kLongestAddress = 1024;

std::optional<std::string> UserName() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_name == nullptr) {
        return std::nullopt;
    }
    return std::string(found->pw_name);
}

std::optional<std::string> AddressOfOwner(Display* display, ::Window owner) {
    const Atom address = XInternAtom(display, "_DBUS_SESSION_BUS_ADDRESS", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int read = XGetWindowProperty(display, owner, address, 0, kLongestAddress, False,
                                        XA_STRING, &type, &format, &items, &after, &data);
    std::optional<std::string> found;
    if (read == Success && type == XA_STRING && format == 8 && after == 0 && data != nullptr) {
        found = std::string(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (found && (found->empty() || found->find('\0') != std::string::npos)) {
        return std::nullopt;
    }
    return found;
}

}  // namespace

std::optional<std::string> SessionBusPublishedOnX(const std::string& display_name,
                                                  const std::string& machine_id) {
    const std::optional<std::string> user = UserName();
    if (!user || display_name.empty()) {
        return std::nullopt;
    }
    Display* display = XOpenDisplay(display_name.c_str());
    if (display == nullptr) {
        return std::nullopt;
    }
    const std::string selection_name = "_DBUS_SESSION_BUS_SELECTION_" + *user + "_" + machine_id;
    const Atom selection = XInternAtom(display, selection_name.c_str(), True);
    std::optional<std::string> address;
    if (selection != None) {
        // The owner cannot go between the two reads while the server serves this connection
        // alone: a read of a window gone would be an error, which ends the program.
        XGrabServer(display);
        const ::Window owner = XGetSelectionOwner(display, selection);
        if (owner != None) {
            address = AddressOfOwner(display, owner);
        }
        XUngrabServer(display);
    }
    XCloseDisplay(display);
    return address;
}

}  // namespace platform
