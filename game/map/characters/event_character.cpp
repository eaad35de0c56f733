/*
 * Turns a map event's pages into a live character. The active page is the highest-numbered one
 * whose variable conditions hold, and its graphic, route, option bits, start kind and commands are
 * copied into the character; SelectActivePage does this only when the choice changes. Each frame,
 * UpdateEventCharacter runs the fade-out of a removal, motion, automatic movement by move kind,
 * loop wrapping, the self trigger and, for parallel pages, the page's own interpreter. Conditions
 * read TheVariableStore, and automatic movement waits on TheMainInterpreter.
 */
#include "game/map/characters/event_character.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/core/settings/display_scale.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/map/characters/character_movement.h"
#include "game/map/characters/move_route.h"
#include "game/map/map_state/map_state.h"
#include "game/map/tiles/tile_queries.h"

namespace game {
namespace {

// Character option bits of a page's route, applied with the page.
constexpr int kBuiltHalfTileHigher = 0x40;
struct OptionBit {
    int bit;
    std::uint8_t MapCharacter::*flag;
};
// Each bit sets its flag to 1 or 0 on every page application, so a new page clears flags the old
// one set.
constexpr std::array<OptionBit, 6> kOptionBits = {{{0x01, &MapCharacter::steppingAnimation},
                                                   {0x02, &MapCharacter::walkingAnimation},
                                                   {0x04, &MapCharacter::directionFixed},
                                                   {0x08, &MapCharacter::passThrough},
                                                   {0x10, &MapCharacter::drawOnTop},
                                                   {0x20, &MapCharacter::twoRow}}};

using Comparison = bool (*)(std::int32_t l, std::int32_t r, std::int32_t stored);
// Indexed by the high nibble of a condition operator; entry 6 masks l with r and compares the
// result with the stored reference itself, not with its read value.
constexpr std::array<Comparison, 7> kComparisons = {
    [](std::int32_t l, std::int32_t r, std::int32_t) { return l > r; },
    [](std::int32_t l, std::int32_t r, std::int32_t) { return l >= r; },
    [](std::int32_t l, std::int32_t r, std::int32_t) { return l == r; },
    [](std::int32_t l, std::int32_t r, std::int32_t) { return l <= r; },
    [](std::int32_t l, std::int32_t r, std::int32_t) { return l < r; },
    [](std::int32_t l, std::int32_t r, std::int32_t) { return l != r; },
    [](std::int32_t l, std::int32_t r, std::int32_t stored) { return (l & r) == stored; },
};

// Self variables (from selfFirst) and event data named relative to event e.
std::int32_t OwnId(std::int32_t id, int e, std::int32_t selfFirst) {
    // Ids from selfFirst to 1199999 and from 9190000 to 9199999 are redirected to event e's own
    // block, keeping the last digit: 1000003 becomes OwnedVariableId(1000000, e, 10, 3).
    if (id >= selfFirst && id <= 1199999)
        return OwnedVariableId(1000000, e, 10, id % 10);
    if (id >= 9190000 && id <= 9199999)
        return OwnedVariableId(9100000, e, 10, id % 10);
    return id;
}

int ChoosePage(const EventCharacter& event) {
    const auto& pages = event.mapEvent.pages;
    // Searches from the last page down, so the highest-numbered page that passes wins; -1 when
    // none does.
    for (int n = static_cast<int>(pages.size()) - 1; n >= 0; --n) {
        if (TestPageConditions(pages[static_cast<std::size_t>(n)].conditions, event.referenceId))
            return n;
    }
    return -1;
}

void ClearPage(EventCharacter& event) {
    event.graphicNumber = -1;
    event.graphicName.clear();
    event.moveKind = 0;
    // A pageless event is pass-through and runs nothing.
    event.passThrough = 1;
    event.startKind = 0;
    event.commands.clear();
    event.pageInterpreter.clear();
}

void ApplyPage(EventCharacter& event, const EventPage& page) {
    const PageGraphic& graphic = page.graphic;
    event.graphicNumber = graphic.graphicNumber;
    event.graphicName = graphic.graphicName;
    // Facing and pattern are reset only when the page's values differ from the previous page's, so
    // switching between pages with equal values keeps the current facing.
    if (graphic.direction != event.pageDirection) {
        event.direction = event.pageDirection = graphic.direction;
        event.rememberedDirection = 0;
    }
    if (graphic.pattern != event.standPattern)
        event.pattern = event.standPattern = graphic.pattern;
    event.opacity = graphic.opacity;
    event.blendKind = graphic.blendKind;
    const MoveRoute& route = page.movement;
    event.moveKind = route.moveKind;
    event.speed = route.moveSpeed;
    event.frequency = route.moveFrequency;
    event.animationSpeed = route.animationSpeed;
    // During a forced route the page's route is stored aside instead of replacing the running one.
    if (event.forcedRoute != 0) {
        event.savedRoute = route;
        event.savedRouteIndex = 0;
    } else {
        event.runningRoute = route;
        event.runningRouteIndex = 0;
    }
    // Cancels any removal fade.
    event.removalRemaining = event.removalTotal = -1;
    for (const OptionBit& option : kOptionBits)
        event.*option.flag = (route.characterOptions & option.bit) != 0;
    event.startKind = page.conditions.startKind;
    event.commands = page.commands;
    event.pageBytes = page.options;
    // GameFlag(8, 0) equal to 1 gives two-half-tile steps.
    event.stepSize = GameFlag(8, 0) == 1 ? 2 : 1;
    event.pageInterpreter.clear();
    // Only parallel pages get an interpreter; it is set up here and started by
    // UpdateEventCharacter.
    if (event.startKind == kParallelStart) {
        event.pageInterpreter.emplace_back();
        event.pageInterpreter.front().SetUpInterpreter(0, false);
    }
}

bool AutomaticMovementAllowed(const MapCharacter& character) {
    const bool free =
        TheMainInterpreter.MoveDuringEvents != 0 || !TheMainInterpreter.IsInterpreterRunning();
    const std::int64_t frequency = character.frequency;
    // Frequency is widened to 64 bits before squaring; with frequency 3 the character moves once
    // stopCounter passes 180.
    return free && character.stopCounter > 20 * frequency * frequency;
}

void FadeOut(EventCharacter& event) {
    if (event.removalTotal < 0 || event.removed != 0)
        return;
    // Once the countdown has run out, the event is marked removed and its page is reselected,
    // which clears it.
    if (event.removalRemaining < 1) {
        event.removed = 1;
        SelectActivePage(event);
    }
    event.removalRemaining -= FramesPerUpdate;
    // A total of at least 1 keeps a zero-frame removal from dividing by zero. With start opacity
    // 255, total 30 and 15 remaining, opacity is 127.
    const std::int64_t total = std::max(1, event.removalTotal);
    // The last step of a fade at more than one frame per update would go below 0.
    event.opacity = static_cast<std::int16_t>(std::max<std::int64_t>(
        0, event.removalStartOpacity * std::int64_t{event.removalRemaining} / total));
}

// A character that left the map across a looping edge comes back on the other side once it
// stands.
void WrapAxis(int& v, int& pixel, int span, bool loops) {
    // Acts only on looping axes, on positions off the map, and when the character stands exactly
    // on its cell (pixel equal to 2 * TileSize * v); a character mid-step waits until it stands.
    if (!loops || span <= 0 || (v >= 0 && v < span) || pixel != 2 * TileSize * v)
        return;
    // With span 40, v of -1 becomes 39.
    v = ((v % span) + span) % span;
    pixel = 2 * TileSize * v;
}

}  // namespace

EventCharacter::EventCharacter(int mapId, const MapEvent& event) : mapId(mapId), mapEvent(event) {
    referenceId = event.eventId;
    passThrough = 1;
    PlaceCharacter(*this, event.x, event.y, 0);
    const int chosen = ChoosePage(*this);
    const EventPage& first = mapEvent.pages[static_cast<std::size_t>(std::max(0, chosen))];
    // The half-tile-higher option is read from the chosen page, or from page 0 when none matches,
    // and moves the event up one half tile along with its pixel position.
    if ((first.movement.characterOptions & kBuiltHalfTileHigher) != 0) {
        y = 2 * event.y - 1;
        pixelY = 2 * TileSize * y;
    }
    SelectActivePage(*this);
}

void EventCharacter::FaceHeroForEvent() {
    // Repeated calls keep the direction remembered by the first one.
    if (turnedToHero != 0)
        return;
    rememberedDirection = direction;
    FaceHero(*this);
    turnedToHero = 1;
}

void EventCharacter::RestoreEventFacing() {
    if (turnedToHero == 0)
        return;
    turnedToHero = 0;
    // Restores only when the direction is not fixed and a direction was remembered.
    if (directionFixed == 0 && rememberedDirection != 0)
        direction = static_cast<std::int16_t>(rememberedDirection);
}

bool TestPageConditions(const PageStartConditions& conditions, int eventNumber) {
    for (std::size_t i = 0; i < conditions.operators.size(); ++i) {
        const std::uint8_t op = conditions.operators[i];
        // An operator with bit 0 clear ends the list and the page passes; an empty list passes
        // too.
        if ((op & 0x01) == 0)
            return true;
        const std::int32_t stored = conditions.references[i];
        // The left operand comes from the condition's variable id and the right from the reference
        // read as a variable id; self ids start at 1000000 on the left and at 1100000 on the
        // right.
        const std::int32_t l =
            TheVariableStore.ReadValueById(OwnId(conditions.variableIds[i], eventNumber, 1000000));
        const std::int32_t r = TheVariableStore.ReadValueById(OwnId(stored, eventNumber, 1100000));
        const std::size_t comparison = op >> 4;
        // Comparison codes beyond the table fail the condition.
        if (comparison >= kComparisons.size() || !kComparisons[comparison](l, r, stored))
            return false;
    }
    return true;
}

void SelectActivePage(EventCharacter& event) {
    // A removed event never has a page.
    const int n = event.removed != 0 ? -1 : ChoosePage(event);
    // An unchanged choice returns at once, so calling this every frame does not reapply the page.
    if (n == event.activePage)
        return;
    if (n >= 0)
        event.activePageCopy = event.mapEvent.pages[static_cast<std::size_t>(n)];
    event.activePage = n;
    event.runRequest = 0;
    if (n < 0) {
        ClearPage(event);
        return;
    }
    ApplyPage(event, event.activePageCopy);
    CheckEventSelfTrigger(event);
}

void UpdateEventCharacter(EventCharacter& event) {
    // The fade runs first, so a removal that finishes here clears the page before movement is
    // considered.
    FadeOut(event);
    UpdateCharacterMotion(event);
    if (AutomaticMovementAllowed(event)) {
        // Move kind 1 follows the route, 2 moves randomly, 3 approaches the hero; other kinds stay
        // put.
        if (event.moveKind == 1)
            RunEventRoute(event);
        else if (event.moveKind == 2)
            RandomMovement(event);
        else if (event.moveKind == 3)
            ApproachMovement(event);
    }
    const MapState& mapState = TheMapState;
    WrapAxis(event.x, event.pixelX, 2 * GetMapWidth(), mapState.loopsHorizontally != 0);
    WrapAxis(event.y, event.pixelY, 2 * GetMapHeight(), mapState.loopsVertically != 0);
    CheckEventSelfTrigger(event);
    // The parallel interpreter pauses while a removal is set.
    if (event.pageInterpreter.empty() || event.removalTotal >= 0)
        return;
    EventInterpreter& interpreter = event.pageInterpreter.front();
    if (!interpreter.IsInterpreterRunning()) {
        // A finished interpreter restarts at once with a fresh copy of the page's commands, so a
        // parallel page loops.
        interpreter.ownCommands = event.commands;
        interpreter.StartInterpreter(CommandListRef::Own(), event.referenceId, -1);
    }
    RunInterpreter(interpreter);
}

void MarkEventToRun(EventCharacter& event, int value) {
    // Only the value -1 requests a run, and only for events with commands and no removal pending.
    if (!event.commands.empty() && event.removalTotal < 0 && value == -1)
        event.runRequest = 1;
}

void SetEventRemoval(EventCharacter& event, int frames) {
    event.removalRemaining = event.removalTotal = frames;
    // The opacity at this moment is where the fade starts.
    event.removalStartOpacity = event.opacity;
}

bool IsEventWalkable(const EventCharacter& event) {
    // A solid event with a graphic is never walkable; otherwise the passage of the tiles at its
    // position decides, with the current step size.
    if (HasGraphic(event) && event.passThrough == 0)
        return false;
    return CanPassTile(TheMapState, event.x, event.y, 0, GameFlag(8, 0) == 1 ? 2 : 1);
}

int GetContactExtent(const EventCharacter& event, bool vertical) {
    if (event.activePage < 0 || event.pageBytes.size() < 3)
        return 0;
    // Byte 1 is the horizontal extent and byte 2 the vertical; no page, or fewer than three bytes,
    // gives 0.
    return event.pageBytes[vertical ? 2 : 1];
}

}  // namespace game
