/*
 * Reads, in one call, the variables that name the desktop's input method and locate its buses into
 * a MethodEnvironment, each copied into its own string.
 */
#include "platform/dbus_methods/method_environment.h"

#include <cstdlib>

namespace platform {
namespace {

// An unset variable and one set to nothing both read as the empty string, so callers cannot tell
// them apart.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

MethodEnvironment ReadMethodEnvironment() {
    MethodEnvironment environment;
    environment.sdl_im_module = Variable("SDL_IM_MODULE");
    environment.xmodifiers = Variable("XMODIFIERS");
    environment.gtk_im_module = Variable("GTK_IM_MODULE");
    environment.qt_im_module = Variable("QT_IM_MODULE");
    environment.session_bus_address = Variable("DBUS_SESSION_BUS_ADDRESS");
    environment.runtime_folder = Variable("XDG_RUNTIME_DIR");
    environment.display = Variable("DISPLAY");
    environment.wayland_display = Variable("WAYLAND_DISPLAY");
    environment.ibus_address = Variable("IBUS_ADDRESS");
    environment.ibus_address_file = Variable("IBUS_ADDRESS_FILE");
    environment.config_home = Variable("XDG_CONFIG_HOME");
    environment.home = Variable("HOME");
    return environment;
}

}  // namespace platform
