#pragma once

#include <optional>
#include <string>

namespace platform {

// The address of the D-Bus session bus that X's autolaunch published on the display for this user
// on this machine (`machine_id`): the one a program of the session started through the X server,
// where nothing else names a bus. Only read: none where no bus is published or the display cannot
// be reached; nothing is ever launched.
std::optional<std::string> SessionBusPublishedOnX(const std::string& display_name,
                                                  const std::string& machine_id);

}  // namespace platform
