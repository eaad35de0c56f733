#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

class EventInterpreter;

// A text command whose result would pass its target's room (VariableStore::TextRoom: the
// bound of one string, or less where the target's total leaves less) is refused before the
// result is built, so that a refusal in a loop costs no pass over a long text. Operands held
// as texts are weighed as they are held; a text put in is weighed as its references expand
// (ExpandMessageTextWithin), and a result that passes the room only once its codes are
// converted is refused after it is built.

// True, after the bound's report, when `addedBytes` put into the string variable, text slot
// or database text `targetId`, after its present text when `appends` is set, pass its room.
// False when they fit, and when the target holds no text.
bool ResultPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                       std::size_t addedBytes, bool appends);

// The same with the held text of `sourceId` put in; false when that holds no text.
bool ResultOfHeldTextPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                                 std::int32_t sourceId, bool appends);

// The most bytes a command may add to the text of `targetId` after `keptBytes` of it: the
// target's room less those, 0 when they leave none.
std::size_t AddedTextRoom(const EventInterpreter& interpreter, std::int32_t targetId,
                          std::size_t keptBytes);

}  // namespace game
