#pragma once

#include <cstddef>

namespace game {

class VariableStore;

// The texts a game can grow count in one total, held to HeldTextBound (string_bound.h): the
// running game's string variables, text slots, database texts and the system strings it writes,
// and the texts of the saves the save cache keeps of the slots. The saves give way: past the
// bound the cache lets go of them, and reads them from their files again when asked for; but a
// slot's change that its file could not take stays, and counts as the running game's texts do.

// The shares of the total that the folders above the data model hold, handed down by them
// (InstallHeldTextShares, game/program): the string variables and text slots of the running
// game's variable store, which the interpreter holds, the system strings the main interpreter
// and the party hold, and the saves the save cache keeps. A share not handed down counts
// nothing.
struct HeldTextShares {
    std::size_t (*runningStore)() = nullptr;
    std::size_t (*systemStrings)() = nullptr;
    // The saves kept whatever the total needs, but for the slot whose store is `asking`, which
    // weighs its own texts itself (none: every such save).
    std::size_t (*savesThatStay)(const VariableStore* asking) = nullptr;
    // Lets go of the other saves kept, but those a slot command is using, when they and
    // `stayingBytes` together pass the bound.
    void (*letGoOfSaves)(std::size_t stayingBytes) = nullptr;
};
extern HeldTextShares TheHeldTextShares;

// The running game's share: its databases' texts, the proxy strings, and its variable store and
// system strings handed down.
std::size_t RunningGameTextBytes();

// The texts that keep their place in the total: the running game's and the saves that stay, but
// for those of the slot whose store is `asking`.
std::size_t StayingTextBytes(const VariableStore* asking = nullptr);

// Lets go of the saves kept that give way when they and `stayingBytes` pass the bound.
void LetGoOfSavesPastTheBound(std::size_t stayingBytes);

}  // namespace game
