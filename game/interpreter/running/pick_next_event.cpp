/*
 * Chooses what an idle main interpreter runs next. A reserved common event on the screen state
 * comes first, then the first map event with a run request, then the first automatic common event
 * whose condition holds. The first match copies its command list into the interpreter's own list
 * and starts it; when nothing matches, the interpreter stays idle. Pending page refreshes are
 * applied first, so the requests and pages checked are current.
 */
#include "game/core/events/common_event.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/map/map_state/map_state.h"

namespace game {
namespace {

constexpr int kAutomaticPage = 1;

}  // namespace

void EventInterpreter::PickNextEvent() {
    if (TheMapState.pageRefreshRequest != 0)
        RefreshEventPages(TheMapState);

    const int reserved = TheScreenState.reservedCommonEvent;
    if (reserved >= 0) {
        const auto index = static_cast<std::size_t>(reserved);
        // A reserved index past the table's end starts an empty list rather than failing.
        ownCommands = index < CommonEvents.events.size() ? CommonEvents.events[index].commands
                                                         : std::vector<EventCommand>{};
        // The event number stays that of the event run last.
        StartInterpreter(CommandListRef::Own(), eventNumber, reserved);
        // Clearing the reservation makes the reserved event run once.
        TheScreenState.reservedCommonEvent = -1;
        return;
    }

    for (EventCharacter& event : TheMapState.eventCharacters) {
        if (event.runRequest == 0)
            continue;
        // An automatic page keeps its request and runs again whenever the interpreter idles.
        if (event.startKind != kAutomaticPage) {
            // Other pages run once per request and turn the hero's way before their list starts.
            event.runRequest = 0;
            event.FaceHeroForEvent();
        }
        ownCommands = event.commands;
        StartInterpreter(CommandListRef::Own(), event.referenceId, -1);
        return;
    }

    for (const CommonEvent& event : automaticEvents) {
        if (!TestAutoRunCondition(event))
            continue;
        ownCommands = event.commands;
        StartInterpreter(CommandListRef::Own(), -1, event.number);
        return;
    }
}

}  // namespace game
