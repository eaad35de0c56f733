#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "platform/dbus_methods/method_environment.h"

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

}  // namespace platform
