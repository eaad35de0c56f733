/*
 * Holds the global map state and small helpers over it. RefreshEventPages picks each event's page
 * again and tests each parallel trigger. FindEventCharacter maps an event number to its character.
 * The size and tile-set getters read TheMapState rather than a parameter.
 */
#include "game/map/map_state/map_state.h"

#include "game/map/map_state/map_event_lookup.h"

namespace game {

MapState TheMapState;

void RefreshEventPages(MapState& mapState) {
    // With no map loaded (-1), nothing is tested, but the request is still cleared.
    if (mapState.mapNumber >= 0) {
        for (EventCharacter& event : mapState.eventCharacters)
            SelectActivePage(event);
        for (ParallelCommonEvent& event : mapState.parallelCommonEvents)
            event.CheckParallelTrigger();
    }
    mapState.pageRefreshRequest = 0;
}

EventCharacter* FindEventCharacter(MapState& mapState, int eventNumber) {
    const int index = FindMapEventIndex(mapState.mapData, eventNumber);
    // The lookup's result is used directly as an index into eventCharacters, so a negative result
    // or one past its end gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= mapState.eventCharacters.size())
        return nullptr;
    return &mapState.eventCharacters[static_cast<std::size_t>(index)];
}

int GetMapWidth() {
    return TheMapState.mapData.header.width;
}

int GetMapHeight() {
    return TheMapState.mapData.header.height;
}

int GetTileSetCount() {
    return static_cast<int>(TheMapState.tileSetList.sets.size());
}

}  // namespace game
