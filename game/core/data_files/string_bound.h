#pragma once

#include <cstddef>

namespace game {

// The most bytes one string of the game holds: a string variable, a common event's text slot,
// a system string or a database text. 64 MiB lies far past any text a game shows or stores,
// and is small enough that a few strings of that size, with the copies an operation makes on
// its way, cannot exhaust the machine's memory.
inline constexpr std::size_t kMaxStringBytes = std::size_t{64} << 20;

// The most bytes the string variables and the common events' text slots hold together. A game
// never nears it; it keeps many strings near the bound above from taking the machine's memory.
inline constexpr std::size_t kMaxHeldTextBytes = std::size_t{256} << 20;

// True when a text of `bytes` bytes fits the bound. Otherwise the error box reports the
// refusal with the running command's place, and the caller keeps the string as it was.
bool FitsStringBound(std::size_t bytes);

// The report of a refusal by either bound: the error box with the running command's place.
void ReportStringBound();

}  // namespace game
