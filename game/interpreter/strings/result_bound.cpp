/*
 * Weighs a command's result against its target's room before the result is built. TargetRoom reads
 * the target's present length and its room from the interpreter only when first asked, and keeps
 * both until Refresh drops them. The free functions add the present length when the command
 * appends.
 */
#include "game/interpreter/strings/result_bound.h"

#include <algorithm>

#include "game/core/data_files/string_bound.h"
#include "game/interpreter/running/event_interpreter.h"

namespace game {

TargetRoom::TargetRoom(const EventInterpreter& interpreter, std::int32_t targetId)
    : interpreter_(interpreter), targetId_(targetId) {}

std::size_t TargetRoom::PresentBytes() {
    if (!presentBytes_) {
        const std::optional<std::string_view> present = interpreter_.HeldInterpreterText(targetId_);
        presentBytes_ = present ? present->size() : 0;
    }
    return *presentBytes_;
}

bool TargetRoom::Passes(std::size_t bytes) {
    // A result of at most 64 KiB, or no longer than the present text (capped at kMaxStringBytes),
    // is let through without asking the bound.
    if (bytes <= kShortResultBytes || bytes <= std::min(PresentBytes(), kMaxStringBytes))
        return false;
    return !FitsStringBound(bytes, Room());
}

std::size_t TargetRoom::After(std::size_t keptBytes) {
    const std::size_t room = Room();
    // Clamped, so kept bytes beyond the room give 0 instead of wrapping the unsigned difference.
    return room - std::min(room, keptBytes);
}

void TargetRoom::Refresh() {
    presentBytes_.reset();
    room_.reset();
}

std::size_t TargetRoom::Room() {
    if (!room_)
        room_ = interpreter_.InterpreterTextRoom(targetId_);
    return *room_;
}

bool ResultPassesBound(TargetRoom& room, std::size_t addedBytes, bool appends) {
    return room.Passes((appends ? room.PresentBytes() : 0) + addedBytes);
}

bool ResultOfHeldTextPassesBound(const EventInterpreter& interpreter, TargetRoom& room,
                                 std::int32_t sourceId, bool appends) {
    const std::optional<std::string_view> source = interpreter.HeldInterpreterText(sourceId);
    return source && ResultPassesBound(room, source->size(), appends);
}

}  // namespace game
