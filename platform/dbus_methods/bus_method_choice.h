#pragma once

#include <vector>

#include "platform/dbus_methods/method_environment.h"

namespace platform {

// The input methods the program reaches over D-Bus itself.
enum class BusMethodKind { kIbus, kFcitx5 };

// The methods to look for, in the order they are tried, as the desktop names one for programs:
// SDL's variable first, then the X input method's, then the toolkits'. A name of another method
// (an X input method's, or none) looks for neither; where nothing is named, both are looked for.
std::vector<BusMethodKind> BusMethodsToLookFor(const MethodEnvironment& environment);

}  // namespace platform
