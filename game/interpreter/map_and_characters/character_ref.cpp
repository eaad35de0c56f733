/*
 * Turns character reference values into map characters. Values -3 and below are party members
 * after the hero (-3 is the first), -2 is the party object itself, -1 is the running event and 0
 * upward are map events by number. ResolveCharacterRef first reads the reference through the
 * interpreter's variables.
 */
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"

namespace game {

MapCharacter* CharacterOfReference(const EventInterpreter& interpreter, std::int64_t value) {
    if (value <= -3) {
        const std::int64_t member = -value - 3;  // 0: the first member after the hero
        // For example, -5 gives member 2, which GetPartyCharacter receives as index 3 because
        // index 0 is the hero.
        if (member >= static_cast<std::int64_t>(TheParty.members.size()))
            return nullptr;
        return GetPartyCharacter(TheParty, static_cast<int>(member) + 1);
    }
    if (value == -2)
        return &TheParty;
    return MapEventOfReference(interpreter, value);
}

EventCharacter* MapEventOfReference(const EventInterpreter& interpreter, std::int64_t value) {
    // Values past INT32_MAX are rejected before they are narrowed to int for the lookup.
    if (value < -1 || value > INT32_MAX)
        return nullptr;
    const std::int64_t number = value == -1 ? interpreter.eventNumber : value;
    return FindEventCharacter(TheMapState, static_cast<int>(number));
}

MapCharacter* ResolveCharacterRef(EventInterpreter& interpreter, std::int32_t reference) {
    return CharacterOfReference(interpreter, interpreter.ReadInterpreterValue(reference));
}

}  // namespace game
