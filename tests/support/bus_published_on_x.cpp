/*
 * Publishes a D-Bus session address on an X display over an XCB connection. The constructor makes
 * a 1x1 window and stores the address in a string property of it. It then makes that window the
 * owner of a selection named from the user name and the machine id. window_ is set, and so
 * IsPublished turns true, only after a later round trip to the server got a reply. The destructor
 * destroys the window if one was published, and always disconnects.
 */
#include "tests/support/bus_published_on_x.h"

#include <pwd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

#include "platform/system/machine_id.h"

namespace test {
namespace {

// Interns the atom with only_if_exists at 0, so a missing atom is created; a failed reply gives
// XCB_ATOM_NONE.
xcb_atom_t AtomNamed(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

}  // namespace

BusPublishedOnX::BusPublishedOnX(const std::string& display, const std::string& address) {
    const std::optional<std::string> machine = platform::LocalMachineId();
    const passwd* user = getpwuid(getuid());
    connection_ = xcb_connect(display.c_str(), nullptr);
    // A missing machine id or user, or a failed connection, leaves window_ at 0; the connection is
    // still kept, for the destructor to close.
    if (!machine || user == nullptr || xcb_connection_has_error(connection_) != 0) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window,
                        AtomNamed(connection_, "_DBUS_SESSION_BUS_ADDRESS"), XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(address.size()), address.data());
    const std::string selection =
        std::string("_DBUS_SESSION_BUS_SELECTION_") + user->pw_name + "_" + *machine;
    xcb_set_selection_owner(connection_, window, AtomNamed(connection_, selection),
                            XCB_CURRENT_TIME);
    // Published once the server answers what was asked after it.
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    if (reply != nullptr) {
        window_ = window;
    }
    std::free(reply);
}

BusPublishedOnX::~BusPublishedOnX() {
    if (window_ != 0) {
        xcb_destroy_window(connection_, window_);
    }
    xcb_disconnect(connection_);
}

}  // namespace test
