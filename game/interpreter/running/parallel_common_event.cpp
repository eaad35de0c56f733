/*
 * Keeps one parallel common event running alongside the map. CheckParallelTrigger derives the kind
 * from the event's trigger and either keeps a single interpreter or clears the list.
 * StepParallelCommonEvent then runs that interpreter one frame at a time, restarting it on the
 * common event's list whenever it has stopped. The common event table is read through a
 * bounds-checked lookup on every call, so an event that disappears behaves like kind 0.
 */
#include "game/interpreter/running/parallel_common_event.h"

#include "game/core/events/common_event.h"
#include "game/interpreter/running/run_interpreter.h"

namespace game {
namespace {

constexpr int kParallelWhileCondition = 2;
constexpr int kParallelAlways = 3;
// Parallel common events run under map event number 0, so the running map event's IDs they
// use address event 0 of the map.
constexpr int kParallelEventNumber = 0;

// A negative index or one past the table's end yields null, so a removed event reads as absent
// instead of out of range.
const CommonEvent* CommonEventAt(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= CommonEvents.events.size())
        return nullptr;
    return &CommonEvents.events[static_cast<std::size_t>(index)];
}

}  // namespace

ParallelCommonEvent::ParallelCommonEvent(int commonEventIndex)
    : commonEventIndex_(commonEventIndex) {
    CheckParallelTrigger();
}

int ParallelCommonEvent::GetCommonEventTriggerKind() const {
    const CommonEvent* event = CommonEventAt(commonEventIndex_);
    // A trigger of 0x13 gives kind 3 (always); a missing event gives 0, which matches neither
    // parallel kind and so clears the interpreter.
    return event != nullptr ? event->trigger & 15 : 0;
}

bool ParallelCommonEvent::TestCommonEventCondition() const {
    const CommonEvent* event = CommonEventAt(commonEventIndex_);
    return event != nullptr && TestAutoRunCondition(*event);
}

void ParallelCommonEvent::CheckParallelTrigger() {
    const int kind = GetCommonEventTriggerKind();
    if (kind == kParallelAlways ||
        (kind == kParallelWhileCondition && TestCommonEventCondition())) {
        // The check is repeated while the map runs; creating only when the list is empty keeps a
        // running interpreter from being restarted mid-list.
        if (interpreters.empty())
            interpreters.emplace_back().SetUpInterpreter(0, false);
        return;
    }
    // Any other kind, or kind 2 whose condition fails, discards the interpreter wherever it
    // stopped.
    interpreters.clear();
}

void ParallelCommonEvent::StepParallelCommonEvent() {
    if (interpreters.empty())
        return;
    EventInterpreter& interpreter = interpreters.front();
    // An idle interpreter restarts from the common list's first line, with the common index as its
    // common number.
    if (!interpreter.IsInterpreterRunning()) {
        interpreter.StartInterpreter(CommandListRef::Common(commonEventIndex_),
                                     kParallelEventNumber, commonEventIndex_);
    }
    RunInterpreter(interpreter);
}

}  // namespace game
