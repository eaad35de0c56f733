/*
 * Counts display holds and keeps the messages a nested pump sets aside. Each DisplayHold raises
 * the count for as long as it lives. The pump is nested while the count is above zero, unless the
 * window is shutting down. Kept messages wait in a queue and leave oldest first.
 */
#include "layer/core/window/nested_pump.h"

#include <algorithm>

#include "layer/core/window/window_state.h"

namespace layer {

using platform::MessageKind;

DisplayHold::DisplayHold() {
    ++window_state.display_holds;
}

DisplayHold::~DisplayHold() {
    --window_state.display_holds;
}

bool IsPumpNested() {
    return window_state.display_holds > 0 && window_state.close_state != kWindowShuttingDown;
}

bool IsKeptForOuterPump(const platform::Message& message) {
    return message.kind == MessageKind::kActivateApp || message.kind == MessageKind::kActivate ||
           message.kind == MessageKind::kDisplayChange || message.kind == MessageKind::kClose;
}

void KeepForOuterPump(const platform::Message& message) {
    window_state.kept_messages.push_back(message);
}

bool TakeKeptMessage(platform::Message* message) {
    if (window_state.kept_messages.empty()) {
        return false;
    }
    *message = std::move(window_state.kept_messages.front());
    window_state.kept_messages.pop_front();
    return true;
}

bool IsCloseKept() {
    // Only scans the queue, so the close stays kept until the outer pump takes it.
    return std::any_of(
        window_state.kept_messages.begin(), window_state.kept_messages.end(),
        [](const platform::Message& message) { return message.kind == MessageKind::kClose; });
}

}  // namespace layer
