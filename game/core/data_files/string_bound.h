#pragma once

#include <algorithm>
#include <cstddef>
#include <string>

namespace game {

// The most bytes one string of the game holds: a string variable, a common event's text slot,
// a system string or a database text. 64 MiB lies far past any text a game shows or stores,
// and is small enough that a few strings of that size, with the copies an operation makes on
// its way, cannot exhaust the machine's memory.
inline constexpr std::size_t kMaxStringBytes = std::size_t{64} << 20;

// The most bytes all the texts a game can grow hold together: the string variables and the
// common events' text slots, the databases' texts, the system strings the game writes, and the
// saves the save cache keeps of the slots (game/core/state/held_texts.h). A game never nears
// it; it keeps many strings near the bound above from taking the machine's memory.
inline constexpr std::size_t kMaxHeldTextBytes = std::size_t{512} << 20;

// The bound of the texts together in force: kMaxHeldTextBytes. Tests lower it to show the
// total with small texts.
extern std::size_t HeldTextBound;

// True when a text of `bytes` bytes fits the bound, or the smaller room the total leaves.
// Otherwise the error box reports the refusal with the running command's place, and the
// caller keeps the string as it was.
bool FitsStringBound(std::size_t bytes, std::size_t room = kMaxStringBytes);

// The report of a refusal of a text of `bytes` bytes: the error box with the running command's
// place, naming the bound of one string when the text passes it or the total leaves room for
// one that large, and else the bound of the total.
void ReportStringBound(std::size_t bytes);

// The most bytes a text may hold that takes the place of a text of `presentBytes` among texts
// that hold `heldBytes` together: within the bound of one string and the bound of the total. A
// total over its bound, as a save or the game's files may leave it, leaves no room but for a
// text no longer than the present one, which cannot make the total larger.
inline std::size_t RoomInTextTotal(std::size_t heldBytes, std::size_t presentBytes) {
    const std::size_t others = heldBytes - std::min(heldBytes, presentBytes);
    const std::size_t left = HeldTextBound - std::min(HeldTextBound, others);
    return std::min(kMaxStringBytes, std::max(left, presentBytes));
}

// Puts a text into a slot a total counts. A text much shorter than the slot's buffer gets a
// buffer of its own size, so that the bytes it gives back to the total are given back to the
// machine too.
void PutFittedText(std::string& slot, const std::string& text);

}  // namespace game
