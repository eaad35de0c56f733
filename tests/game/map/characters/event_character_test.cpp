/*
 * Tests EventCharacter against the shared map state. It covers page conditions through
 * TestPageConditions, including own self-variable IDs that wrap for huge event numbers, and
 * picking and applying the last holding page. It also covers the removal fade, the hero triggers
 * (confirm, touch, counter tiles and the looping seam), and WriteMapState and ReadMapState
 * carrying event characters. Build and the Triggers fixture's Add place events in TheMapState so
 * the trigger checks can find them by position.
 */
#include <gtest/gtest.h>

#include "game/core/data_files/save_buffer.h"
#include "game/map/map_state/map_state_save.h"
#include "tests/game/map/character_fixture.h"

namespace game {
namespace {

using EventPages = CharacterTest;

// Bit 0 is set in an operator so the condition is actually evaluated rather than passing unread.
constexpr std::uint8_t kHolds = 0x01;

// Fills only the first condition slot, leaving the rest at their defaults.
PageStartConditions Condition(std::uint8_t op, std::int32_t id, std::int32_t value) {
    PageStartConditions conditions;
    conditions.operators[0] = op;
    conditions.variableIds[0] = id;
    conditions.references[0] = value;
    return conditions;
}

// The event is pushed into the map's event list first, and the character is then built from the
// same event.
EventCharacter Build(MapEvent event) {
    TheMapState.mapData.events.push_back(event);
    return EventCharacter(1, event);
}

TEST_F(EventPages, ConditionsTable) {
    // Event 7's own self variable 3 (ID 1000073) holds 5 and event 0's (ID 1000003) holds 2.
    // Because the two differ, each row shows which variable a condition read.
    TheVariableStore.StoreValueById(1000073, 5);
    TheVariableStore.StoreValueById(1000003, 2);
    struct Case {
        std::uint8_t op;
        std::int32_t id, value;
        bool holds;
    } const cases[] = {
        {0x00, 1000003, 99, true},                 // bit 0 clear: holds, the rest unread
        {0x20 | kHolds, 1000003, 5, true},         // left: event 7's own self variable 3
        {0x20 | kHolds, 1000003, 1000003, false},  // right: event 0's self variable 3 (2)
        {0x20 | kHolds, 1000003, 1100003, true},   // right: its own again
        {0x00 | kHolds, 1000003, 4, true},         // 5 > 4
        {0x40 | kHolds, 1000003, 5, false},        // 5 < 5
        {0x60 | kHolds, 1000003, 5, true},         // bits 0 and 2 of 5 are set
        {0x60 | kHolds, 1000003, 2, false},        // bit 1 is not
        {0x70 | kHolds, 1000003, 5, false},        // comparisons above 6 fail
    };
    for (const Case& c : cases) {
        // Every row is evaluated as event number 7.
        EXPECT_EQ(TestPageConditions(Condition(c.op, c.id, c.value), 7), c.holds)
            << int(c.op) << " " << c.id << " " << c.value;
    }
}

// Page conditions name an event's own IDs as its interpreter does, for any event number a
// damaged map may hold: 429496730 * 10 wraps to 4, 704643078 * 10 past the lowest ID.
TEST_F(EventPages, OwnIdsOfAnyEventNumberMatchTheInterpreter) {
    // Event 0's self variable 7 holds 9. This is where event 429496730's own self variable 3 lands
    // after wrapping.
    TheVariableStore.StoreValueById(1000007, 9);
    for (const int number : {7, 429496730, 704643078, -1}) {
        EventInterpreter interpreter;
        // The interpreter started for each event number is the reference. Whatever it reads for an
        // own ID must make an equality condition against that value hold.
        interpreter.StartInterpreter(CommandListRef::None(), number, -1);
        for (const std::int32_t own : {1100003, 9190003}) {
            const std::int32_t seen = interpreter.ReadInterpreterValue(own);
            EXPECT_TRUE(TestPageConditions(Condition(0x20 | kHolds, own, seen), number))
                << number << " " << own;
        }
    }
    MapEvent event(429496730);
    // The condition holds only if own variable 3 wraps to ID 1000007, which holds 9. In that case
    // page 0 becomes active.
    event.pages[0].conditions = Condition(0x20 | kHolds, 1100003, 9);
    EXPECT_EQ(Build(event).activePage, 0);
}

TEST_F(EventPages, NoPageLeavesNothingToRun) {
    MapEvent event(3);
    // The only page compares event 3's own self variable 3 with 1. With it failing, no page is
    // applied: no graphic, no commands, pass-through, and MarkEventToRun has nothing to start.
    event.pages[0].conditions = Condition(0x20 | kHolds, 1000003, 1);
    event.pages[0].graphic.graphicName = "npc.png";
    event.pages[0].commands.resize(3);
    EventCharacter character = Build(event);
    EXPECT_EQ(character.activePage, -1);
    EXPECT_EQ(character.graphicName, "");
    EXPECT_EQ(character.passThrough, 1);
    EXPECT_TRUE(character.commands.empty());
    MarkEventToRun(character, -1);
    EXPECT_EQ(character.runRequest, 0);
}

TEST_F(EventPages, TheLastHoldingPageIsAppliedWithItsRouteBytes) {
    MapEvent event(3);
    event.pages.resize(2);
    EventPage& second = event.pages[1];
    second.conditions = Condition(0x20 | kHolds, 1100002, 1);
    second.graphic.direction = 8;
    second.graphic.pattern = 0;
    second.movement.moveKind = 2;
    second.movement.animationSpeed = 5;
    second.movement.moveSpeed = 6;
    second.movement.moveFrequency = 1;
    second.movement.characterOptions = 0x0C;
    second.options = {3, 2, 1};
    EventCharacter character = Build(event);
    EXPECT_EQ(character.activePage, 0);
    // ID 1000032 is event 3's self variable 2. Setting it makes page 1 hold as well, and
    // SelectActivePage then moves to the later holding page.
    TheVariableStore.StoreValueById(1000032, 1);
    SelectActivePage(character);
    EXPECT_EQ(character.activePage, 1);
    EXPECT_EQ(character.direction, 8);
    EXPECT_EQ(character.pattern, 0);
    EXPECT_EQ(character.moveKind, 2);
    EXPECT_EQ(character.speed, 6);
    EXPECT_EQ(character.frequency, 1);
    EXPECT_EQ(character.animationSpeed, 5);
    // characterOptions 0x0C yields a fixed direction, pass-through and no walking animation.
    EXPECT_EQ(character.directionFixed, 1);
    EXPECT_EQ(character.passThrough, 1);
    EXPECT_EQ(character.walkingAnimation, 0);
    // The contact extents come from the page's options {3, 2, 1}: 2 without the flag and 1 with
    // it.
    EXPECT_EQ(GetContactExtent(character, false), 2);
    EXPECT_EQ(GetContactExtent(character, true), 1);
}

TEST_F(EventPages, RemovalFadesAndNeverGoesBelowZero) {
    struct Case {
        int frames, framesPerUpdate, updates, opacity;
        std::uint8_t removed;
    } const cases[] = {{0, 1, 1, 0, 1}, {30, 1, 15, 127, 0}, {3, 2, 3, 0, 1}};
    for (const Case& c : cases) {
        // FramesPerUpdate is global, so each case sets it before building.
        FramesPerUpdate = c.framesPerUpdate;
        EventCharacter character = Build(MapEvent(5));
        SetEventRemoval(character, c.frames);
        for (int i = 0; i < c.updates; ++i)
            UpdateEventCharacter(character);
        EXPECT_EQ(character.opacity, c.opacity) << c.frames;
        EXPECT_EQ(character.removed, c.removed) << c.frames;
    }
}

class Triggers : public CharacterTest {
  protected:
    // Each added event blocks movement and has two commands, so a trigger always has something to
    // run.
    EventCharacter& Add(int number, int x, int y, int kind, bool graphic = true) {
        EventCharacter& event = AddEvent(number, x, y, graphic);
        event.startKind = kind;
        event.passThrough = 0;
        event.commands.resize(2);
        return event;
    }
};

TEST_F(Triggers, ConfirmReachesTheFrontOrTheHerosOwnSpot) {
    // The hero is at half tile (10,10) facing right. The sign, two half tiles ahead, is the front
    // tile.
    PlaceCharacter(TheParty, 10, 10, 1);
    TheParty.direction = 6;
    EventCharacter& sign = Add(1, 12, 10, kConfirmStart);
    EXPECT_TRUE(CheckHeroFront({1, 0, 0, 0, 0}));
    EXPECT_EQ(sign.runRequest, 1);
    // Without a graphic on an open tile it is walkable: only standing on it confirms it.
    EventCharacter& plate = Add(2, 10, 14, kConfirmStart, false);
    plate.passThrough = 1;
    PlaceCharacter(TheParty, 10, 13, 1);
    TheParty.direction = 2;
    // Facing the plate from the half tile above does not confirm it.
    EXPECT_FALSE(CheckHeroFront({1, 0, 0, 0, 0}));
    PlaceCharacter(TheParty, 10, 14, 1);
    EXPECT_TRUE(CheckHeroContact({1, 0, 0, 0, 0}));
    EXPECT_EQ(TheMapState.eventCharacters[1].runRequest, 1);
}

TEST_F(Triggers, ExtentsWidenTheTouch) {
    PlaceCharacter(TheParty, 10, 10, 1);
    // The touch event is three half tiles away from the bump point (12,10), beyond its default
    // reach.
    Add(1, 15, 10, kTouchStart);
    EXPECT_FALSE(CheckHeroBump(12, 10));
    // Page bytes on the active page widen the contact extent so the same bump reaches the event.
    TheMapState.eventCharacters[0].pageBytes = {255, 2, 0};
    TheMapState.eventCharacters[0].activePage = 0;
    EXPECT_TRUE(CheckHeroBump(12, 10));
}

TEST_F(Triggers, CounterTilesReachAcrossForConfirmOnly) {
    // Attribute 9 carries 0x80 on top of the blocking 0x0F. The tile is set on every layer between
    // the hero and the events.
    TheMapState.attributes[9] = 0x80 | 0x0F;
    for (auto& layer : TheMapState.mapData.tileLayers)
        layer[6][5] = 1;
    PlaceCharacter(TheParty, 12, 12, 1);
    TheParty.direction = 8;
    Add(1, 12, 9, kTouchStart);
    Add(2, 12, 9, kConfirmStart);
    // Across the counter only the confirm event runs. The touch event at the same spot stays
    // unmarked.
    EXPECT_TRUE(CheckHeroFront({1, 0, 0, 0, 0}));
    EXPECT_EQ(TheMapState.eventCharacters[0].runRequest, 0);
    EXPECT_EQ(TheMapState.eventCharacters[1].runRequest, 1);
}

TEST_F(Triggers, FacingRightFromTheLastColumnOfALoopingMapChecksColumnZero) {
    TheMapState.loopsHorizontally = 1;
    // Half tile 39 is the last column of the fixture's 20-tile map, so facing right wraps to
    // column 0.
    PlaceCharacter(TheParty, 39, 10, 1);
    TheParty.direction = 6;
    Add(1, 0, 10, kConfirmStart);
    EXPECT_TRUE(CheckHeroFront({1, 0, 0, 0, 0}));
}

TEST_F(Triggers, AutomaticAndTouchEitherWayMarkThemselves) {
    PlaceCharacter(TheParty, 4, 4, 1);
    // The automatic event is far from the hero and still marks itself.
    EventCharacter& automatic = Add(1, 20, 20, kAutomaticStart);
    CheckEventSelfTrigger(automatic);
    EXPECT_EQ(automatic.runRequest, 1);
    EventCharacter& touch = Add(2, 6, 4, kTouchEitherWayStart);
    // The touch-either-way event is checked against the neighbouring position (5,4) and marks
    // itself.
    CheckEventTouch(touch, 5, 4);
    EXPECT_EQ(touch.runRequest, 1);
}

TEST_F(EventPages, TheMapSaveCarriesEveryEventCharacter) {
    AddEvent(4, 6, 8).direction = 4;
    AddEvent(9, 12, 2).removed = 1;
    SaveBuffer save;
    WriteMapState(save, TheMapState);
    SaveBuffer load(save.block());
    MapState read;
    // Only event characters are checked. pixelY is rebuilt from y as 2 * 64.
    ASSERT_TRUE(ReadMapState(load, read, false));
    ASSERT_EQ(read.eventCharacters.size(), 2u);
    EXPECT_EQ(read.eventCharacters[0].referenceId, 4);
    EXPECT_EQ(read.eventCharacters[0].direction, 4);
    EXPECT_EQ(read.eventCharacters[1].x, 12);
    EXPECT_EQ(read.eventCharacters[1].pixelY, 2 * 64);
    EXPECT_EQ(read.eventCharacters[1].removed, 1);
}

}  // namespace
}  // namespace game
