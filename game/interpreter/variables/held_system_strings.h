#pragma once

#include <cstddef>

namespace game {

// The bytes of the system strings the game writes that the main interpreter and the party hold:
// the party's graphics, the message's additions and the panorama's and fog's files. The proxy
// strings, which the settings hold, the data model counts itself.
std::size_t HeldSystemStringBytes();

}  // namespace game
