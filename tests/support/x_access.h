#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace test {

// A cookie of the X authority protocol MIT-MAGIC-COOKIE-1.
using XCookie = std::array<std::uint8_t, 16>;

// Writes an X authority file that holds `cookie` for every display of every host, as the file a
// server is started with (-auth) or the one a client shows (XAUTHORITY). False when it cannot
// be written.
bool WriteXAuthority(const std::filesystem::path& file, const XCookie& cookie);

// Turns an X server's access control on and takes the local clients off its list of hosts let
// in, as "xhost -" and "xhost -local:" do: from then on only a client with a cookie the server
// holds is let in. False when the server cannot be reached.
bool ShutOutLocalClients(const std::string& display_name);

}  // namespace test
