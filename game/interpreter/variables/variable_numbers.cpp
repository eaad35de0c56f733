// The numeric accessors of the variable ID space.
#include "game/core/databases/variable_data_bases.h"
#include "game/core/messages/variable_reports.h"
#include "game/core/state/game_random.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"
#include "game/map/characters/character_variables.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"

namespace game {
namespace {

// Map numbers the self variables can be kept for.
constexpr int kLastMapNumber = 99999;

// Self variables are kept only for map numbers 0 to 99999, so a negative map, such as the -1 given
// to IDs of 1000000000 and above, stores and reads nothing.
bool IsStoredMap(int map) {
    return map >= 0 && map <= kLastMapNumber;
}

struct SelfAddress {
    std::size_t event;
    std::size_t slot;
};
// Only the five low digits count: the digits above the last give the event and the last digit
// gives the slot. For example, 1100523 % 100000 = 523 gives event 52, slot 3.
SelfAddress DecodeSelfId(std::int32_t id) {
    return {static_cast<std::size_t>((id % 100000) / 10), static_cast<std::size_t>(id % 10)};
}

struct CommonAddress {
    std::size_t event;
    int slot;
};
// Only the six low digits count: the digits above the last two give the event and the last two
// give the slot. For example, 15001207 % 1000000 = 1207 gives event 12, slot 7.
CommonAddress DecodeCommonId(std::int32_t id) {
    return {static_cast<std::size_t>((id % 1000000) / 100), id % 100};
}

// The tens and above past each kind's base pick the character, and the caller takes the field from
// id % 10. For example, 9100153 gives event 15, field 3. The look-up may return null.
MapCharacter* CharacterOfId(VariableIdKind kind, std::int32_t id) {
    if (kind == VariableIdKind::kMapEventData)
        return FindEventCharacter(TheMapState, (id - 9100000) / 10);
    return GetPartyCharacter(TheParty, (id - 9180000) / 10);
}

}  // namespace

// Returns true only when a value was written. Number slots refuse numbers written into text kinds,
// and some refusals also show a report.
bool VariableStore::StoreValueById(std::int32_t id, std::int32_t value, DataBase* database) {
    const VariableIdKind kind = ClassifyVariableId(id);
    // TakeAccessMap also clears any map override, so an override serves exactly one access.
    // Database IDs skip the call and leave a pending override in place.
    const int map = id < 1000000000 ? TakeAccessMap() : -1;
    switch (kind) {
        case VariableIdKind::kLiteral:
            ShowVariableReport(VariableReport::kStoreBelowRange, id);
            return false;
        case VariableIdKind::kRetiredCommonSelf:
            ShowVariableReport(VariableReport::kStoreRetiredCommonSelf, id);
            return false;
        case VariableIdKind::kMapEventSelf: {
            if (!IsStoredMap(map))
                return false;
            const SelfAddress at = DecodeSelfId(id);
            const auto m = static_cast<std::size_t>(map);
            // Storing grows the map, event and slot lists as far as the address needs, so any
            // decoded self address can be written.
            if (selfVariables.size() <= m)
                selfVariables.resize(m + 1);
            auto& events = selfVariables[m];
            if (events.size() <= at.event)
                events.resize(at.event + 1);
            auto& slots = events[at.event];
            if (slots.size() <= at.slot)
                slots.resize(at.slot + 1);
            slots[at.slot] = value;
            return true;
        }
        case VariableIdKind::kCommonSelf: {
            const CommonAddress at = DecodeCommonId(id);
            if (IsCommonStringSlot(at.slot)) {
                ShowVariableReport(VariableReport::kNumberIntoCommonString, id);
                return false;
            }
            // Common-event number lists are never grown here. Their sizes come from the reset, and
            // a slot past them is refused without a report.
            if (at.event >= commonNumbers.size() ||
                static_cast<std::size_t>(at.slot) >= commonNumbers[at.event].size())
                return false;
            commonNumbers[at.event][static_cast<std::size_t>(at.slot)] = value;
            return true;
        }
        case VariableIdKind::kVariable: {
            const PlainVariableAddress at = DecodePlainVariableId(id);
            if (variableSets.size() <= at.set)
                variableSets.resize(at.set + 1);
            auto& set = variableSets[at.set];
            // The list grows with two spare slots. For example, index 10 in a set of size 5
            // resizes the set to 13.
            if (set.size() <= at.index)
                set.resize(at.index + 3);
            set[at.index] = value;
            return true;
        }
        case VariableIdKind::kSystemVariable:
            return SetSystemVariable(id % 1000000, value);
        case VariableIdKind::kMapEventData:
        case VariableIdKind::kPartyData:
            if (MapCharacter* character = CharacterOfId(kind, id)) {
                WriteCharacterField(*character, id % 10, value);
                return true;
            }
            return false;
        case VariableIdKind::kUserDataBase:
        case VariableIdKind::kChangeableDataBase:
        case VariableIdKind::kSystemDataBase:
            return StoreIntoDataBase(kind, id, value, database);
        case VariableIdKind::kUnassigned:
            // The report is shown only for database-range IDs; smaller unassigned IDs fail
            // silently.
            if (id >= 1000000000)
                ShowVariableReport(VariableReport::kStoreUnassignedDataBase, id, value);
            return false;
        // Text and random IDs take no number and return false without a report.
        case VariableIdKind::kStringVariable:
        case VariableIdKind::kRandom:
        case VariableIdKind::kSystemString:
            return false;
    }
    return false;
}

// Reads never grow storage, and an absent address reads 0. String variables and an absent party
// character read -1 instead, while a literal ID reads as itself.
std::int32_t VariableStore::ReadValueById(std::int32_t id, DataBase* database) {
    const VariableIdKind kind = ClassifyVariableId(id);
    const int map = id < 1000000000 ? TakeAccessMap() : -1;
    switch (kind) {
        case VariableIdKind::kRetiredCommonSelf:
            ShowVariableReport(VariableReport::kReadRetiredCommonSelf, id);
            return 0;
        case VariableIdKind::kLiteral:
            return id;
        case VariableIdKind::kMapEventSelf: {
            if (!IsStoredMap(map) || selfVariables.size() <= static_cast<std::size_t>(map))
                return 0;
            const SelfAddress at = DecodeSelfId(id);
            const auto& events = selfVariables[static_cast<std::size_t>(map)];
            if (events.size() <= at.event || events[at.event].size() <= at.slot)
                return 0;
            return events[at.event][at.slot];
        }
        case VariableIdKind::kCommonSelf: {
            const CommonAddress at = DecodeCommonId(id);
            if (IsCommonStringSlot(at.slot) || at.event >= commonNumbers.size() ||
                static_cast<std::size_t>(at.slot) >= commonNumbers[at.event].size())
                return 0;
            return commonNumbers[at.event][static_cast<std::size_t>(at.slot)];
        }
        case VariableIdKind::kVariable: {
            const PlainVariableAddress at = DecodePlainVariableId(id);
            if (at.set >= variableSets.size() || at.index >= variableSets[at.set].size())
                return 0;
            return variableSets[at.set][at.index];
        }
        case VariableIdKind::kStringVariable:
            ShowVariableReport(VariableReport::kReadStringAsNumber, id);
            return -1;
        case VariableIdKind::kRandom: {
            // The remainder picks the upper end. For example, a remainder of 99 gives a range of
            // 100 and so a result from 0 to 99. Each read steps the game's random generator.
            const auto range = static_cast<std::uint32_t>(id % 8000000) + 1u;
            return static_cast<std::int32_t>(
                GameRandomControl(static_cast<int>(RandomMode::kStep)) % range);
        }
        case VariableIdKind::kSystemVariable:
            return GetSystemVariable(id % 1000000);
        case VariableIdKind::kMapEventData: {
            const MapCharacter* character = CharacterOfId(kind, id);
            return character != nullptr ? ReadCharacterField(*character, id % 10) : 0;
        }
        case VariableIdKind::kPartyData: {
            const MapCharacter* character = CharacterOfId(kind, id);
            return character != nullptr ? ReadCharacterField(*character, id % 10) : -1;
        }
        case VariableIdKind::kUserDataBase:
        case VariableIdKind::kChangeableDataBase:
        case VariableIdKind::kSystemDataBase:
            return ReadNumberFromDataBase(kind, id, database);
        case VariableIdKind::kSystemString:
        case VariableIdKind::kUnassigned:
            return 0;
    }
    return 0;
}

}  // namespace game
