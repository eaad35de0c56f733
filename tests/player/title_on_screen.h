// The demo's title as the player shows it on an X server of the tests' own: the choice cursor's
// rule, and the wait for the window, centred on the screen, to show the title's picture.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/virtual_screen.h"

namespace test {

// The title's choice cursor in the demo's first frames, under a rule of its own; it blinks, so
// by default a grab may catch it at any point of its beat.
RouteRule ChoiceCursor(int tolerance = 255,
                       const char* why = "the blinking cursor, grabbed at any point");

// Grabs the 640 × 480 window centred on the 1280 × 1024 screen (through `file`) until it passes
// the rules of the golden picture or the player ends. A player that came to show it is ended
// with SIGTERM and is expected to exit with 0. The last grab, or none.
std::optional<RgbaImage> AwaitCentredTitle(pid_t player, const VirtualScreen& screen,
                                           std::string_view golden,
                                           const std::vector<RouteRule>& rules,
                                           const std::filesystem::path& file);

}  // namespace test
