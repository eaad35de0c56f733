#pragma once

#include <cstddef>

namespace game {

// The texts a game can grow count in one total, held to HeldTextBound (string_bound.h): the
// running game's string variables, text slots, database texts and the system strings it writes,
// and the texts of the saves the save cache keeps of the slots. The saves give way: past the
// bound the cache lets go of them, and reads them from their files again when asked for.

// The running game's share. Defined in game/interpreter, which reaches the holders of the system
// strings.
std::size_t RunningGameTextBytes();

// Lets go of the saves the save cache keeps, but those a slot command is using, when they and
// the running game's texts, `runningTextBytes` as a store left them, together pass the bound.
// Defined in game/save.
void LetGoOfSavesPastTheBound(std::size_t runningTextBytes);

}  // namespace game
