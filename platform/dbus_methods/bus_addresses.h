#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbus_methods/method_environment.h"

namespace platform {

// Where the buses of the input methods are, found as their own clients find them; nothing is
// ever started to find one, and only a socket is connected to: an address's entries that would
// have the connection run a program (unixexec:, a container's) are left out, wherever the address
// comes from.

// The D-Bus session bus: the one the environment names, else the one the user's runtime folder
// holds (a socket of the user's own), else the one X's autolaunch published on the display
// (`published_on_x`, asked last).
std::optional<std::string> SessionBusAddress(
    const MethodEnvironment& environment,
    const std::function<std::optional<std::string>()>& published_on_x);

// ibus's own bus: the one the environment names, else the one its daemon wrote in its address
// file for this machine (`machine_id`) and display, while that daemon runs.
std::optional<std::string> IbusAddress(const MethodEnvironment& environment,
                                       const std::string& machine_id);

// The file ibus's daemon writes its address in.
std::string IbusAddressFile(const MethodEnvironment& environment, const std::string& machine_id);

// The entries of a D-Bus address (`;` between them) that name a socket (unix: or tcp:); none where
// no entry does.
std::optional<std::string> SocketEntriesOf(const std::string& address);

// The paths of the sockets a D-Bus address names (its unix:path= entries), where a bus that is not
// there yet will appear.
std::vector<std::string> SocketPathsOf(const std::string& address);

// A value escaped for a D-Bus address (a path, say).
std::string EscapedAddressValue(const std::string& value);

}  // namespace platform
