#pragma once

#include <cstddef>
#include <string>

namespace game {

// The most bytes one string of the game holds: a string variable, a common event's text slot,
// a system string or a database text. 64 MiB lies far past any text a game shows or stores,
// and is small enough that a few strings of that size, with the copies an operation makes on
// its way, cannot exhaust the machine's memory.
inline constexpr std::size_t kMaxStringBytes = std::size_t{64} << 20;

// The most bytes a total of texts holds: the string variables and the common events' text
// slots together, and, in a total of their own, the databases' texts together. A game never
// nears it; it keeps many strings near the bound above from taking the machine's memory.
inline constexpr std::size_t kMaxHeldTextBytes = std::size_t{256} << 20;

// True when a text of `bytes` bytes fits the bound, or the smaller room a total leaves.
// Otherwise the error box reports the refusal with the running command's place, and the
// caller keeps the string as it was.
bool FitsStringBound(std::size_t bytes, std::size_t room = kMaxStringBytes);

// The report of a refusal by either bound: the error box with the running command's place.
void ReportStringBound();

// The most bytes a text may hold that takes the place of a text of `presentBytes` in a total
// that holds `heldBytes`: within the bound of one string and the bound of the total.
std::size_t RoomInTextTotal(std::size_t heldBytes, std::size_t presentBytes);

// Puts a text into a slot a total counts. A text much shorter than the slot's buffer gets a
// buffer of its own size, so that the bytes it gives back to the total are given back to the
// machine too.
void PutFittedText(std::string& slot, const std::string& text);

}  // namespace game
