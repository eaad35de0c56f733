#include "game/interpreter/strings/result_bound.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "game/core/data_files/string_bound.h"
#include "game/interpreter/running/event_interpreter.h"

namespace game {

bool ResultPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                       std::size_t addedBytes, bool appends) {
    const std::optional<std::string_view> present = interpreter.HeldInterpreterText(targetId);
    if (!present)
        return false;
    return !FitsStringBound((appends ? present->size() : 0) + addedBytes,
                            interpreter.InterpreterTextRoom(targetId));
}

bool ResultOfHeldTextPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                                 std::int32_t sourceId, bool appends) {
    const std::optional<std::string_view> source = interpreter.HeldInterpreterText(sourceId);
    return source && ResultPassesBound(interpreter, targetId, source->size(), appends);
}

std::size_t AddedTextRoom(const EventInterpreter& interpreter, std::int32_t targetId,
                          std::size_t keptBytes) {
    const std::size_t room = interpreter.InterpreterTextRoom(targetId);
    return room - std::min(room, keptBytes);
}

}  // namespace game
