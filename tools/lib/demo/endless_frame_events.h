#pragma once

#include <string>
#include <vector>

#include "game/core/events/common_event.h"

namespace tools {

// Two common events, to be numbered `firstNumber` and the one after, that hold the game in one
// frame for good: the first runs in parallel from the first frame, writes the empty file
// `marker` in the game folder and then calls the second in an endless loop; the second counts
// a variable up 100000 times, within the per-frame step limit of its own interpreter.
std::vector<game::CommonEvent> EndlessFrameEvents(int firstNumber, const std::string& marker);

}  // namespace tools
