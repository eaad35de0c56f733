#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/dbus_methods/method_environment.h"
#include "tests/support/environment_settings.h"

namespace platform {

// A method environment with the named variables set, the rest empty.
using Setting = std::pair<std::string MethodEnvironment::*, std::string>;

inline MethodEnvironment With(std::initializer_list<Setting> settings) {
    MethodEnvironment environment;
    for (const auto& [variable, value] : settings) {
        environment.*variable = value;
    }
    return environment;
}

// Every variable the program reads of the desktop's input method and its buses unset for the
// test (put back after it), so that none of the user's reaches it.
inline void UnsetMethodVariables(test::EnvironmentSettings& settings) {
    for (const char* name :
         {"SDL_IM_MODULE", "XMODIFIERS", "GTK_IM_MODULE", "QT_IM_MODULE",
          "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "DISPLAY", "WAYLAND_DISPLAY",
          "IBUS_ADDRESS", "IBUS_ADDRESS_FILE", "XDG_CONFIG_HOME", "HOME"}) {
        settings.Set(name, "");
    }
}

}  // namespace platform
