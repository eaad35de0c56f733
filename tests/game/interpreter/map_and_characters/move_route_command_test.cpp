// The move-route command run by common events through whole map frames: map update, main
// interpreter, hero update.
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>

#include "game/core/events/common_event.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_update.h"
#include "tests/game/map/character_fixture.h"
#include "tools/lib/data_writers/command_list_builder.h"

namespace game {
namespace {

using tools::CommandListBuilder;

// Runs move-route command 201 and its wait, 202, from common event 0 on a CharacterTest map. Whole
// frames advance in the order map update, main interpreter, hero update, and that order decides
// which frame a result shows up in. Script arms common event 0 to run while V0 is 0, so a list
// that must run only once ends by storing 1 in V0. Positions are read back through variable-store
// IDs, and RouteRuns watches the forcedRoute fields of the party, its first member and the first
// map event.
constexpr int kStepRight = 2;
constexpr std::int32_t kEventX = 9100012;  // half-tile x of map event 1
// Hero and first-member x values use the same half-tile units as kEventX: the hero placed at 20
// reads 20.
constexpr std::int32_t kHeroX = 9180002;
constexpr std::int32_t kFirstMemberX = 9180012;
constexpr std::int32_t kV0 = 2000000;
constexpr std::int32_t kV1 = 2000001;
constexpr std::int32_t kV2 = 2000002;

// Only each step's code is set; the other fields keep their defaults.
MoveRoute Steps(std::initializer_list<std::uint8_t> codes) {
    MoveRoute route;
    for (std::uint8_t code : codes) {
        MoveRouteStep step;
        step.code = code;
        route.steps.push_back(step);
    }
    return route;
}

// Vn = value, where a value of 1000000 or more reads that ID.
CommandListBuilder& Store(CommandListBuilder& list, std::int32_t target, std::int32_t value) {
    return list.Add(121, {target, value, 0, 0});
}

// Map event 1 stands at tile (4, 3), the hero and its members at tile (10, 10).
class MoveRouteCommand : public CharacterTest {
  protected:
    void SetUp() override {
        CharacterTest::SetUp();
        TheScreenState.SceneNumber = 1;
        // Ten variables give room for V0 to V2.
        TheVariableStore.variableSets[0].resize(10);
        AddEvent(1, 8, 6);
        PlaceCharacter(TheParty, 20, 20, 1);
        // Gathers the members onto the hero, so each member reads x 20 before any move.
        GatherParty(TheParty);
    }

    // Common event 0 runs `list` while V0 is 0: automatically in the main interpreter, or in
    // parallel beside it.
    static void Script(const CommandListBuilder& list, bool parallel = false) {
        CommonEvent& event = CommonEvents.events[0];
        event.trigger = parallel ? 0x22 : 0x21;
        event.conditionVariable = kV0;
        event.commands = list.Build();
        TheMainInterpreter.SetUpInterpreter(0, true);
        // Only a parallel event goes on the map's parallel list; the main interpreter was set up
        // above in both cases.
        if (parallel)
            TheMapState.parallelCommonEvents.emplace_back(0);
    }

    static void Frame() {
        UpdateMap(TheMapState);
        RunInterpreter(TheMainInterpreter);
        UpdateHero(TheParty);
    }

    static bool RouteRuns() {
        return TheParty.forcedRoute != 0 || TheParty.members[0].forcedRoute != 0 ||
               TheMapState.eventCharacters[0].forcedRoute != 0;
    }

    static std::int32_t Read(std::int32_t id) { return TheVariableStore.ReadValueById(id); }
};

TEST_F(MoveRouteCommand, AnEventStepsRightAndItsPositionReadsNine) {
    CommandListBuilder list;
    // After one step right, map event 1 moves from half-tile 8 to 9. Storing kEventX, which is
    // 1000000 or more, copies that position into V1.
    list.AddRoute(201, {1}, Steps({kStepRight})).Add(180, {10});
    Store(list, kV1, kEventX);
    // Setting V0 stops the common event from starting again.
    Store(list, kV0, 1);
    Script(list);
    for (int frame = 0; frame < 12; ++frame)
        Frame();
    EXPECT_EQ(Read(kV1), 9);
    EXPECT_EQ(TheMapState.eventCharacters[0].forcedRoute, 0);
}

struct RouteCase {
    const char* name;
    std::int32_t reference;
    bool parallel;
    std::int32_t positionId;
};

void PrintTo(const RouteCase& c, std::ostream* out) {
    *out << c.name;
}

class MoveRouteWait : public MoveRouteCommand, public ::testing::WithParamInterface<RouteCase> {};

// The first step is taken in the frame of the command; the wait for moves holds the next
// line until the route has ended.
TEST_P(MoveRouteWait, TheWaitHoldsUntilTheRouteEnds) {
    const RouteCase& c = GetParam();
    // The value stored into kV1 is positionId itself, so V1 receives the character's position once
    // the wait lets that line run.
    const std::int32_t start = Read(c.positionId);
    CommandListBuilder list;
    list.AddRoute(201, {c.reference}, Steps({kStepRight, kStepRight})).Add(202);
    Store(list, kV1, c.positionId);
    list.Add(180, {1000});
    Script(list, c.parallel);
    Frame();
    EXPECT_EQ(Read(c.positionId), start + 1);
    int frames = 1;
    // V1 stays 0 while the route runs, which proves the wait is holding. The 100-frame cap ends
    // the loop if a route never clears.
    while (RouteRuns() && frames < 100) {
        EXPECT_EQ(Read(kV1), 0) << "frame " << frames;
        Frame();
        ++frames;
    }
    // A route that ends in the hero's update is seen by the next frame's interpreter pass.
    Frame();
    // More than two frames shows that the wait lasted past the command's own frame.
    EXPECT_GT(frames, 2);
    EXPECT_EQ(Read(kV1), start + 2);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, MoveRouteWait,
    ::testing::Values(RouteCase{"EventFromTheMainInterpreter", 1, false, kEventX},
                      RouteCase{"EventFromAParallelCommonEvent", 1, true, kEventX},
                      RouteCase{"Hero", -2, false, kHeroX},
                      RouteCase{"FirstMember", -3, false, kFirstMemberX}),
    [](const auto& info) { return std::string(info.param.name); });

struct NothingCase {
    const char* name;
    std::int32_t reference;
    bool route;
};

void PrintTo(const NothingCase& c, std::ostream* out) {
    *out << c.name;
}

class MoveRouteWithoutTarget : public MoveRouteCommand,
                               public ::testing::WithParamInterface<NothingCase> {};

TEST_P(MoveRouteWithoutTarget, NothingMovesAndTheWaitEndsAtOnce) {
    const NothingCase& c = GetParam();
    CommandListBuilder list;
    if (c.route)
        list.AddRoute(201, {c.reference}, Steps({kStepRight}));
    else
        list.Add(201, {c.reference});
    // The wait follows even when nothing was given a route.
    list.Add(202);
    Store(list, kV1, 5);
    list.Add(180, {1000});
    Script(list);
    Frame();
    // V1 is 5 after one frame, so the wait ended in the command's own frame.
    EXPECT_EQ(Read(kV1), 5);
    EXPECT_EQ(Read(kEventX), 8);
    EXPECT_EQ(Read(kHeroX), 20);
    EXPECT_EQ(Read(kFirstMemberX), 20);
    EXPECT_EQ(TheMapState.eventCharacters[0].forcedRoute, 0);
    EXPECT_EQ(TheParty.forcedRoute, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveRouteWithoutTarget,
                         ::testing::Values(NothingCase{"NoSuchEvent", 7, true},
                                           NothingCase{"NoSuchMember", -8, true},
                                           NothingCase{"NoRunningMapEvent", -1, true},
                                           NothingCase{"NoRoute", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoveRouteCommand, TheHerosStepsLeaveATrailForTheMembers) {
    TheVariableStore.SetSystemVariable(37, 1);  // each member one step behind the one before
    CommandListBuilder list;
    list.AddRoute(201, {-2}, Steps({kStepRight, kStepRight, kStepRight, kStepRight})).Add(202);
    Store(list, kV0, 1);
    Script(list);
    // Runs frames until V0 is set, that is, until the route and its wait have ended, or until 100
    // frames pass.
    for (int frame = 0; frame < 100 && Read(kV0) == 0; ++frame)
        Frame();
    // The extra frames let the members walk the rest of the trail.
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_EQ(TheParty.x, 24);
    // Member n ends n + 1 steps behind the hero. The trail only reaches back to x 20, where
    // everyone began, so the fifth entry is 4 rather than 5.
    const int behind[] = {1, 2, 3, 4, 4};
    for (std::size_t n = 0; n < TheParty.members.size(); ++n)
        EXPECT_EQ(TheParty.members[n].x, 24 - behind[n]) << "member " << n;
}

TEST_F(MoveRouteCommand, AHeroLedOntoATouchEventStartsIt) {
    MapEvent plate(2);
    // The plate's x and y are in tiles, one tile right of the hero's (10, 10). Two half-tile steps
    // take the hero's x from 20 to 22, onto the plate.
    plate.x = 11;
    plate.y = 10;
    plate.pages[0].conditions.startKind = kTouchStart;
    CommandListBuilder touched;
    plate.pages[0].commands = Store(touched, kV2, 1).Build();
    TheMapState.mapData.events.push_back(plate);
    // The event goes into both the map data and the character list.
    TheMapState.eventCharacters.emplace_back(1, plate);
    CommandListBuilder list;
    list.AddRoute(201, {-2}, Steps({kStepRight, kStepRight})).Add(180, {1000});
    Script(list, true);
    for (int frame = 0; frame < 40; ++frame)
        Frame();
    EXPECT_EQ(TheParty.x, 22);
    // V2 is set only by the plate's page, so it shows that the touch started that event.
    EXPECT_EQ(Read(kV2), 1);
}

}  // namespace
}  // namespace game
