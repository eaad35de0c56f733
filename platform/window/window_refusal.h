#pragma once

#include <string_view>

namespace platform {

// Says that the window system refused the game's window, and why (`reason`, in its own words),
// as a refused start that can show a box says it: one line on stderr, and the box where one can
// show. The reason's control bytes are shown escaped, never obeyed.
void SayWindowRefused(std::string_view reason);

}  // namespace platform
