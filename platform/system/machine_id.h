#pragma once

#include <optional>
#include <string>

namespace platform {

// The machine's D-Bus identity (32 hexadecimal digits), as D-Bus and the input methods read it:
// /var/lib/dbus/machine-id, else /etc/machine-id; none where neither holds one.
std::optional<std::string> LocalMachineId();

}  // namespace platform
