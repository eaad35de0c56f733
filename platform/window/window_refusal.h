#pragma once

#include <string_view>

namespace platform {

// Says that the window system refused the game's window, and why (`reason`, in its own words),
// as a refused start that can show a box says it: one line on stderr, and the box where one can
// show. The reason's control bytes are shown escaped, never obeyed; an empty reason is said to
// be none. Stderr takes the reason whole, in the terminal's encoding; the box, in CP932.
void SayWindowRefused(std::string_view reason);

// Says, as SayWindowRefused does, that the display shows colours the game cannot draw in.
void SayDisplayColoursNotDrawn();

}  // namespace platform
