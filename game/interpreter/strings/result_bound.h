#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

class EventInterpreter;

// A text command whose result, told from its operands as held, would pass a string bound is
// refused before anything is copied, so that a refusal in a loop costs no pass over a long
// text. The operands are the target's text when appending and the text put in before its
// codes are expanded; a result that passes a bound only once expanded is refused after it is
// built.

// True, after the bound's report, when `addedBytes` put into the string variable or text slot
// `targetId`, after its present text when `appends` is set, pass the bound of one string or of
// the held texts together. False when they fit, and when the target holds no text.
bool ResultPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                       std::size_t addedBytes, bool appends);

// The same with the text of the string variable or text slot `sourceId` put in; false when
// that holds no text.
bool ResultOfHeldTextPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                                 std::int32_t sourceId, bool appends);

}  // namespace game
