#include "game/interpreter/strings/result_bound.h"

#include <optional>

#include "game/core/data_files/string_bound.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/event_interpreter.h"

namespace game {

bool ResultPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                       std::size_t addedBytes, bool appends) {
    const std::optional<std::size_t> present = interpreter.HeldInterpreterTextBytes(targetId);
    if (!present)
        return false;
    const std::size_t bytes = (appends ? *present : 0) + addedBytes;
    return !FitsStringBound(bytes) || !TheVariableStore.FitsHeldTexts(bytes, *present);
}

bool ResultOfHeldTextPassesBound(const EventInterpreter& interpreter, std::int32_t targetId,
                                 std::int32_t sourceId, bool appends) {
    const std::optional<std::size_t> source = interpreter.HeldInterpreterTextBytes(sourceId);
    return source && ResultPassesBound(interpreter, targetId, *source, appends);
}

}  // namespace game
