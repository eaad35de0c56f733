#pragma once

#include <string>

#include "game/core/events/common_event.h"

namespace tools {

// A common event that runs in parallel from the first frame: string variable 1 becomes "a" and
// is appended to itself `doublings` times in a counted loop within one frame, then its text is
// written to `file` in the game folder, and the event waits for good. Past 26 doublings the
// string would pass the game's 64 MiB bound.
game::CommonEvent StringDoublingEvent(int doublings, const std::string& file);

}  // namespace tools
