/*
 * Builds empty maps and edits a map's event list. Additions and copies go through
 * FindFreeEventNumber, so the list stays sorted by number and the header's event count changes
 * with each insert or removal.
 */
#include "game/map/map_state/map_data.h"

#include <utility>

#include "game/map/map_state/map_event_lookup.h"

namespace game {

MapData::MapData() {
    ClearMapData();
}

void MapData::ClearMapData() {
    eventFlags.fill(0);
    ResetMapLayers(*this, true, header.width, header.height);
}

// Expects the list sorted. Numbers 0, 1, 3 give 2 at place 2. An empty list, or one that starts at
// 5, gives 0 at place 0. Numbers 0, 0 give 1 at place 1.
FreeEventNumber FindFreeEventNumber(const std::vector<MapEvent>& events) {
    std::int32_t previous = -1;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].eventId != previous + 1)
            return {previous + 1, i};
        previous = events[i].eventId;
    }
    return {previous + 1, events.size()};
}

std::int32_t MapData::AddMapEventAt(std::int32_t x, std::int32_t y) {
    // The check for an occupied square comes before the bounds check, so an occupied square gives
    // 2 even where the bounds check would fail.
    for (const MapEvent& event : events) {
        if (event.x == x && event.y == y)
            return 2;
    }
    if (x >= header.width || y >= header.height)
        return 0;
    const FreeEventNumber free = FindFreeEventNumber(events);
    MapEvent event(free.number);
    event.x = x;
    event.y = y;
    events.insert(events.begin() + static_cast<std::ptrdiff_t>(free.place), std::move(event));
    ++header.eventCount;
    return 1;
}

bool MapData::RemoveMapEvent(std::int32_t eventId) {
    const int index = FindMapEventIndex(*this, eventId);
    if (index < 0)
        return false;
    events.erase(events.begin() + index);
    // The flag is cleared only for numbers within the 1024 event flags.
    if (eventId >= 0 && static_cast<std::size_t>(eventId) < eventFlags.size())
        eventFlags[static_cast<std::size_t>(eventId)] = 0;
    --header.eventCount;
    return true;
}

std::int32_t MapData::DuplicateMapEvent(std::int32_t eventId, std::int32_t x, std::int32_t y) {
    const int index = FindMapEventIndex(*this, eventId);
    if (index < 0)
        return 0;
    return InsertMapEventCopy(events[static_cast<std::size_t>(index)], x, y);
}

// Takes the event by value and gives it the free number and (x, y), so the source event is left
// unchanged.
std::int32_t MapData::InsertMapEventCopy(MapEvent event, std::int32_t x, std::int32_t y) {
    const FreeEventNumber free = FindFreeEventNumber(events);
    event.x = x;
    event.y = y;
    SetMapEventId(event, free.number);
    events.insert(events.begin() + static_cast<std::ptrdiff_t>(free.place), std::move(event));
    ++header.eventCount;
    return free.number;
}

}  // namespace game
