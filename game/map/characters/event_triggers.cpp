/*
 * Trigger tests that decide which map events should start; each one asks the main interpreter to
 * run an event through MarkEventToRun. Positions are compared in half tiles. An event matches when
 * its x falls in a column window and its y in a row window around a point, widened by the active
 * page's contact extents and by the two-row flags of the hero and the event. The hero tests read
 * TheParty's position and return early while the main interpreter runs; CheckEventSelfTrigger does
 * not. The front test wraps the position it looks at on looping maps and can reach one tile past a
 * counter.
 */
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/character_movement.h"
#include "game/map/characters/event_character.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/map/tiles/tile_queries.h"

namespace game {
namespace {

bool EventRunning() {
    return TheMainInterpreter.IsInterpreterRunning();
}

// 1 when the hero also fills the half-tile row above its position, which widens the row window
// upward by one.
int HeroRowsAbove() {
    return TheParty.twoRow != 0 ? 1 : 0;
}

bool Between(int low, int v, int high) {
    return low <= v && v <= high;
}

// The event's rows reach row r: its vertical extent, the hero's second row and its own.
bool RowsMatch(const EventCharacter& event, int r) {
    const int extent = GetContactExtent(event, true);
    // Example: extent 0, a two-row hero, a one-row event and r = 10; event.y must then be 9 or 10.
    return Between(r - extent - HeroRowsAbove(), event.y, r + extent + (event.twoRow != 0 ? 1 : 0));
}

bool ColumnsMatch(const EventCharacter& event, int x, int reach) {
    const int extent = GetContactExtent(event, false);
    // Example: reach 1, extent 0 and x = 10 accept event.x from 9 to 11.
    return Between(x - reach - extent, event.x, x + reach + extent);
}

// Kinds outside 0 to 4 are refused instead of being read past the array.
bool Allows(const AllowedStartKinds& allowed, int kind) {
    return kind >= 0 && kind < static_cast<int>(allowed.size()) && allowed[kind] != 0;
}

bool Blocks(const EventCharacter& event) {
    return !IsJumping(event) && !IsEventWalkable(event);
}

int Sign(int v) {
    return (v > 0) - (v < 0);
}

// Wraps by one span only, so v must lie within one span of the map: with span 40, 40 becomes 0 and
// -2 becomes 38.
int WrapOnLoop(int v, int span, bool loops) {
    if (!loops)
        return v;
    if (v >= span)
        return v - span;
    return v < 0 ? v + span : v;
}

// Used past a counter. The hero's extra row is not added here, and only the first allowed,
// blocking event fires.
bool FireAcrossCounter(const AllowedStartKinds& allowed, int x, int y) {
    for (EventCharacter& event : TheMapState.eventCharacters) {
        const int extent = GetContactExtent(event, true);
        if (Allows(allowed, event.startKind) && ColumnsMatch(event, x, 1) &&
            Between(y - extent, event.y, y + extent + (event.twoRow != 0 ? 1 : 0)) &&
            Blocks(event)) {
            MarkEventToRun(event, -1);
            return true;
        }
    }
    return false;
}

}  // namespace

bool CheckHeroContact(const AllowedStartKinds& allowed) {
    if (EventRunning())
        return false;
    bool fired = false;
    const int hx = TheParty.x;
    const int hy = TheParty.y;
    for (EventCharacter& event : TheMapState.eventCharacters) {
        const int kind = event.startKind;
        if (!Allows(allowed, kind) || kind > kTouchEitherWayStart)
            continue;
        // Either-way touch events also fire from one half tile to the side; other kinds need the
        // columns to overlap within the extent.
        const int reach = kind == kTouchEitherWayStart ? 1 : 0;
        // There is no blocking test here, so the hero may stand on a walkable event and still set
        // it off, unlike in the front and bump tests.
        if (ColumnsMatch(event, hx, reach) && RowsMatch(event, hy) && !IsJumping(event)) {
            MarkEventToRun(event, -1);
            fired = true;
        }
    }
    return fired;
}

bool CheckHeroFront(const AllowedStartKinds& allowed) {
    if (EventRunning())
        return false;
    const Party& hero = TheParty;
    const int s = hero.stepSize;
    const int ox = DirectionOffsetX(hero.direction, s);
    int oy = DirectionOffsetY(hero.direction, s);
    // A two-row hero facing up looks above its upper row, two half tiles up, whatever its step
    // size.
    if (oy < 0 && hero.twoRow != 0)
        oy = -2;
    const MapState& mapState = TheMapState;
    const int fx = WrapOnLoop(hero.x + ox, 2 * GetMapWidth(), mapState.loopsHorizontally != 0);
    const int fy = WrapOnLoop(hero.y + oy, 2 * GetMapHeight(), mapState.loopsVertically != 0);
    for (EventCharacter& event : TheMapState.eventCharacters) {
        if (Allows(allowed, event.startKind) && ColumnsMatch(event, fx, 1) &&
            RowsMatch(event, fy) && Blocks(event)) {
            MarkEventToRun(event, -1);
            return true;
        }
    }
    // Reached only when no event stood in front. A counter there lets the test look two half tiles
    // further, in the step's direction on each axis.
    if (!HasCounterAt(mapState, fx, fy))
        return false;
    return FireAcrossCounter(allowed, fx + 2 * Sign(ox), fy + 2 * Sign(oy));
}

bool CheckHeroBump(int x, int y) {
    if (EventRunning())
        return false;
    bool fired = false;
    for (EventCharacter& event : TheMapState.eventCharacters) {
        const int kind = event.startKind;
        if ((kind == kTouchStart || kind == kTouchEitherWayStart) && ColumnsMatch(event, x, 1) &&
            RowsMatch(event, y) && Blocks(event)) {
            MarkEventToRun(event, -1);
            fired = true;
        }
    }
    return fired;
}

// (x, y) is the event's own target position; here the hero's extra row widens the window on both
// sides.
void CheckEventTouch(EventCharacter& event, int x, int y) {
    if (EventRunning() || event.startKind != kTouchEitherWayStart)
        return;
    const int horizontal = GetContactExtent(event, false);
    const int vertical = GetContactExtent(event, true);
    const int t = HeroRowsAbove();
    if (Between(x - 1 - horizontal, TheParty.x, x + 1 + horizontal) &&
        Between(y - vertical - t, TheParty.y, y + vertical + t) && Blocks(event))
        MarkEventToRun(event, -1);
}

void CheckEventSelfTrigger(EventCharacter& event) {
    // No interpreter check here, so an automatic page asks again on every call. An either-way
    // event fires when the hero shares its exact half tile, which the code accepts only for a
    // walkable event that is not jumping.
    if (event.startKind == kAutomaticStart) {
        MarkEventToRun(event, -1);
    } else if (event.startKind == kTouchEitherWayStart && event.x == TheParty.x &&
               event.y == TheParty.y && !IsJumping(event) && IsEventWalkable(event)) {
        MarkEventToRun(event, -1);
    }
}

}  // namespace game
