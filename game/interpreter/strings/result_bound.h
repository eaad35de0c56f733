#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

class EventInterpreter;

// A text command whose result, told from its operands as held, would pass its target's room
// (VariableStore::TextRoom: the bound of one string, or less where the target's total leaves
// less) is refused before anything is copied, so that a refusal in a loop costs no pass over a
// long text. The operands are the target's text when appending and the text put in before its
// codes are expanded; a result that passes the room only once expanded is refused after it is
// built.

// True, after the bound's report, when `addedBytes` put into the string variable, text slot
// or database text `targetId`, after its present text when `appends` is set, pass its room.
// False when they fit, and when the target holds no text.
bool ResultPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                       std::size_t addedBytes, bool appends);

// The same with the held text of `sourceId` put in; false when that holds no text.
bool ResultOfHeldTextPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                                 std::int32_t sourceId, bool appends);

}  // namespace game
