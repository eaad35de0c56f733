#include "game/interpreter/running/event_interpreter.h"

#include <algorithm>
#include <array>

#include "game/core/messages/exit_program.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/messages/window_links.h"
#include "game/map/map_state/map_state.h"

namespace game {
namespace {

// A common event's trigger packs its kind in the low four bits, where 1 is automatic, and its
// comparison number in the bits above.
constexpr int kAutomaticTrigger = 1;

using Comparison = bool (*)(std::int32_t, std::int32_t);
// Indexed by comparison number. The last entry is a bit test: left 0b1110 holds with right 0b0110
// but not with right 0b0001.
constexpr std::array<Comparison, 7> kComparisons{{
    [](std::int32_t l, std::int32_t r) { return l > r; },
    [](std::int32_t l, std::int32_t r) { return l >= r; },
    [](std::int32_t l, std::int32_t r) { return l == r; },
    [](std::int32_t l, std::int32_t r) { return l <= r; },
    [](std::int32_t l, std::int32_t r) { return l < r; },
    [](std::int32_t l, std::int32_t r) { return l != r; },
    [](std::int32_t l, std::int32_t r) { return (l & r) == r; },
}};

}  // namespace

EventInterpreter::~EventInterpreter() {
    // Runs for every destroyed interpreter, children included, so no window keeps a link to a
    // freed one.
    DropWindowLinks(TheScreenState, this);
}

void EventInterpreter::SetUpInterpreter(int newSlot, bool newAutoPick) {
    slot = newSlot;
    autoPick = newAutoPick;
    // Slot 100 is still allowed; 101 or more writes a console line and ends the program.
    if (slot > kMaxSlot) {
        WriteConsoleLine(
            FormatText("Event calls nested deeper than %d: the program ends", kMaxSlot));
        ExitProgram(1);
    }
    if (autoPick) {
        // Rebuilt at each set-up from the common events loaded at that moment, so events loaded
        // later are missing until the next set-up.
        automaticEvents.clear();
        for (const CommonEvent& event : CommonEvents.events) {
            if ((event.trigger & 0x0F) == kAutomaticTrigger)
                automaticEvents.push_back(event);
        }
    }
    // Reset last, so a set-up always leaves the interpreter idle.
    ResetInterpreter();
}

void EventInterpreter::ResetInterpreter() {
    mapId = 0;
    eventNumber = -1;
    commonNumber = -1;
    messageWait = false;
    moveWait = false;
    keyWait = false;
    waitFrames = 0;
    commandList = CommandListRef::None();
    children.clear();
    branchResults.fill(0);
    loopIndents.clear();
    loopCounts.clear();
    keyboardPollState = 0;
    padPollState = 0;
    calledCommon = 0;
}

void EventInterpreter::StartInterpreter(CommandListRef commands, int newEventNumber,
                                        int newCommonNumber) {
    // Reset first, so the loops, branch results and children of any previous run are gone.
    ResetInterpreter();
    mapId = TheMapState.mapNumber;
    eventNumber = newEventNumber;
    commonNumber = newCommonNumber;
    commandList = commands;
    line = 0;
}

const EventCommand& EndCommandLine() {
    // Built once on first use; only the end code is set, so its indent is the default.
    static const EventCommand end = [] {
        EventCommand line;
        line.args = {EventCommand::kEndCode};
        return line;
    }();
    return end;
}

const std::vector<EventCommand>* EventInterpreter::ResolveCommandList() const {
    switch (commandList.kind) {
        case CommandListRef::Kind::kOwn:
            return &ownCommands;
        case CommandListRef::Kind::kCommon:
            // An index outside the current table, as after a reload with fewer events, resolves to
            // null instead of reading out of range.
            if (commandList.commonIndex < 0 ||
                static_cast<std::size_t>(commandList.commonIndex) >= CommonEvents.events.size())
                return nullptr;
            return &CommonEvents.events[static_cast<std::size_t>(commandList.commonIndex)].commands;
        case CommandListRef::Kind::kNone:
            break;
    }
    return nullptr;
}

int EventInterpreter::BranchResult(int indent) const {
    if (indent < 0 || indent >= kBranchLevels)
        return 0;
    return branchResults[static_cast<std::size_t>(indent)];
}

void EventInterpreter::SetBranchResult(int indent, int value) {
    if (indent >= 0 && indent < kBranchLevels)
        branchResults[static_cast<std::size_t>(indent)] = value;
}

bool CompareValues(int comparison, std::int32_t left, std::int32_t right) {
    if (comparison < 0 || comparison >= static_cast<int>(kComparisons.size()))
        return false;
    return kComparisons[static_cast<std::size_t>(comparison)](left, right);
}

bool TestAutoRunCondition(const CommonEvent& commonEvent) {
    // The variable is read by ID from the global store and compared using the trigger's upper
    // bits: trigger 0x21 is an automatic event tested with comparison 2 (==).
    const std::int32_t value = TheVariableStore.ReadValueById(commonEvent.conditionVariable);
    return CompareValues(commonEvent.trigger >> 4, value, commonEvent.conditionValue);
}

std::int32_t ClampToBillions(std::int64_t value) {
    // Clamped in 64 bits before narrowing, so 2000000000 + 2000000000 = 4000000000 becomes
    // 2000000000 instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -2000000000, 2000000000));
}

std::int32_t ClampToSixDigits(bool apply, std::int32_t value) {
    // Applied only when asked: 1234567 becomes 999999 with apply true and stays 1234567 with apply
    // false.
    return apply ? std::clamp(value, -999999, 999999) : value;
}

}  // namespace game
