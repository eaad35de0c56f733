/*
 * Runs the move routes of map characters, one call at a time. RunRoute reads the step at
 * runningRouteIndex and uses its code as an index into kStepTable, which gives the step's kind and
 * its action. The kind decides what happens next: setting steps go straight on to the following
 * step in the same call, while movement and facing steps end the call. StartForcedRoute puts the
 * running route aside in savedRoute, and EndRoute puts it back when the forced route runs out.
 * Steps that write variables share TheVariableStore and raise TheMapState.pageRefreshRequest.
 */
#include "game/map/characters/move_route.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "game/core/databases/database.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/processing_point.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"
#include "game/map/characters/character_movement.h"
#include "game/map/characters/event_character.h"
#include "game/map/characters/move_route_texts.h"
#include "game/map/map_state/map_state.h"
#include "game/presentation/sound/sound_manager.h"

namespace game {
namespace {

constexpr int kGraphicNamesType = 8;
constexpr int kSoundEffectKind = 2;

// The character a step acts on, with itself as an event when the event variant runs.
struct RouteContext {
    MapCharacter& character;
    EventCharacter* event;
    const MoveRouteStep& step;

    // A missing argument reads as 0, so a step stored with too few arguments still runs.
    std::int32_t Arg(std::size_t n) const { return n < step.args.size() ? step.args[n] : 0; }
    // Argument n is treated as an id and read through the variable store, so most steps take their
    // numbers from variables. Speed, frequency and the variable targets use the raw argument
    // through Arg instead.
    std::int32_t Value(std::size_t n) const { return TheVariableStore.ReadValueById(Arg(n)); }
};

// Decides how RunRoute goes on after the action. A setting advances the index and runs the next
// step at once. A facing step advances the index and ends the call. A movement step advances the
// index only if a move or jump actually started, or if the route skips blocked steps.
enum class StepKind { kMovement, kFacing, kSetting };

struct StepEntry {
    StepKind kind;
    void (*action)(const RouteContext&);
};

// With an event present, the event's own stepping is used, which can touch the hero. Plain
// characters use Step.
void Walk(const RouteContext& c, int direction) {
    if (c.event != nullptr)
        EventStep(*c.event, direction, true);
    else
        Step(c.character, direction, true);
}

// Every variable write from a route sets pageRefreshRequest to 1.
void StoreAndRefresh(std::int32_t id, std::int32_t value) {
    TheVariableStore.StoreValueById(id, value);
    TheMapState.pageRefreshRequest = 1;
}

// The direction codes follow the order of the facing steps 8 to 15: 2 down, 4 left, 6 right, 8 up,
// then 1, 3, 7 and 9 for the diagonals.
template <int kDirection>
void WalkTo(const RouteContext& c) {
    Walk(c, kDirection);
}

template <void (*kOperation)(MapCharacter&)>
void Apply(const RouteContext& c) {
    kOperation(c.character);
}

// Through the pointer to member, one function body serves every on/off flag step in the table.
template <std::uint8_t MapCharacter::*kFlag, std::uint8_t kValue>
void SetFlag(const RouteContext& c) {
    c.character.*kFlag = kValue;
}

template <std::int16_t kPattern>
void SetStandPattern(const RouteContext& c) {
    c.character.standPattern = kPattern;
}

template <int kStepSize>
void SetStepSize(const RouteContext& c) {
    c.character.stepSize = kStepSize;
}

// Codes 42 and 43 change nothing, but as settings they still advance the index.
void Nothing(const RouteContext&) {}

// The event variants are chosen whenever the route runs for a map event.
void RandomWalk(const RouteContext& c) {
    c.event != nullptr ? EventRandomStep(*c.event) : RandomStep(c.character);
}
void ApproachWalk(const RouteContext& c) {
    c.event != nullptr ? EventApproachHero(*c.event) : ApproachHero(c.character);
}
void ForwardWalk(const RouteContext& c) {
    c.event != nullptr ? EventStepForward(*c.event) : StepForward(c.character);
}
// Both jump offsets are read through the variable store.
void Jump(const RouteContext& c) {
    JumpBy(c.character, c.Value(0), c.Value(1));
}
// Passes mode 1 with a single read value as the target. ApproachTile below passes mode 0 with two
// read values.
void ApproachCharacter(const RouteContext& c) {
    ApproachTarget(c.character, 1, c.Value(0), 0);
}
void ApproachTile(const RouteContext& c) {
    ApproachTarget(c.character, 0, c.Value(0), c.Value(1));
}
// Arg(0) is the target id, used unread. The new value is the variable read by argument 1.
void SetVariable(const RouteContext& c) {
    StoreAndRefresh(c.Arg(0), c.Value(1));
}
// Value(0) reads the current value of the target, so the step stores target + Value(1).
void AddVariable(const RouteContext& c) {
    StoreAndRefresh(c.Arg(0), c.Value(0) + c.Value(1));
}
// The raw argument is cut to 16 bits, with no variable read.
void SetSpeed(const RouteContext& c) {
    c.character.speed = static_cast<std::int16_t>(c.Arg(0));
}
void SetFrequency(const RouteContext& c) {
    c.character.frequency = static_cast<std::int16_t>(c.Arg(0));
}
void SetAnimationSpeed(const RouteContext& c) {
    c.character.animationSpeed = static_cast<std::int16_t>(c.Arg(0));
}
void SetGraphic(const RouteContext& c) {
    // The name comes from row Value(0), content 0, of system database type 8.
    c.character.graphicName = SysDataBase.ReadDBString(kGraphicNamesType, c.Value(0), 0);
}
void SetOpacity(const RouteContext& c) {
    // Clamped to the byte range: 300 gives 255 and -5 gives 0.
    c.character.opacity = static_cast<std::int16_t>(std::clamp(c.Value(0), 0, 255));
}
void PlayEffect(const RouteContext& c) {
    TheSoundManager.PlaySoundByNumber(kSoundEffectKind, c.Value(0), 1, 0);
}
// While waitFrames is above 0, RunRoute returns before taking any step.
void Wait(const RouteContext& c) {
    c.character.waitFrames = c.Value(0);
}

using M = MapCharacter;
constexpr StepKind kMove = StepKind::kMovement;
constexpr StepKind kFace = StepKind::kFacing;
constexpr StepKind kSet = StepKind::kSetting;

// The step code is the index into this table, so codes 0 to 55 have entries. RunRoute skips any
// larger code.
constexpr std::array<StepEntry, 56> kStepTable = {{
    {kMove, WalkTo<2>},
    {kMove, WalkTo<4>},
    {kMove, WalkTo<6>},
    {kMove, WalkTo<8>},
    {kMove, WalkTo<1>},
    {kMove, WalkTo<3>},
    {kMove, WalkTo<7>},
    {kMove, WalkTo<9>},
    {kFace, Apply<FaceDown>},
    {kFace, Apply<FaceLeft>},
    {kFace, Apply<FaceRight>},
    {kFace, Apply<FaceUp>},
    {kFace, Apply<FaceDownLeft>},
    {kFace, Apply<FaceDownRight>},
    {kFace, Apply<FaceUpLeft>},
    {kFace, Apply<FaceUpRight>},
    {kMove, RandomWalk},
    {kMove, ApproachWalk},
    {kMove, Apply<FleeFromHero>},
    {kMove, ForwardWalk},
    {kMove, Apply<StepBackward>},
    {kMove, Jump},
    {kFace, Apply<TurnClockwise>},
    {kFace, Apply<TurnCounterClockwise>},
    {kFace, Apply<TurnRandomly>},
    {kFace, Apply<FaceRandomDirection>},
    {kFace, Apply<FaceHero>},
    {kFace, Apply<FaceAwayFromHero>},
    {kSet, SetVariable},
    {kSet, SetSpeed},
    {kSet, SetFrequency},
    {kSet, SetAnimationSpeed},
    {kSet, SetFlag<&M::steppingAnimation, 1>},
    {kSet, SetFlag<&M::steppingAnimation, 0>},
    {kSet, SetFlag<&M::walkingAnimation, 1>},
    {kSet, SetFlag<&M::walkingAnimation, 0>},
    {kSet, SetFlag<&M::directionFixed, 1>},
    {kSet, SetFlag<&M::directionFixed, 0>},
    {kSet, SetFlag<&M::passThrough, 1>},
    {kSet, SetFlag<&M::passThrough, 0>},
    {kSet, SetFlag<&M::drawOnTop, 1>},
    {kSet, SetFlag<&M::drawOnTop, 0>},
    {kSet, Nothing},
    {kSet, Nothing},
    {kSet, SetGraphic},
    {kSet, SetOpacity},
    {kSet, PlayEffect},
    {kSet, Wait},
    {kSet, SetStepSize<1>},
    {kSet, SetStepSize<2>},
    {kSet, SetStandPattern<0>},
    {kSet, SetStandPattern<1>},
    {kSet, SetStandPattern<2>},
    {kMove, ApproachCharacter},
    {kMove, ApproachTile},
    {kSet, AddVariable},
}};

// Own self variables and own event data are named relative to the moving character.
std::int32_t RewriteArgument(std::int32_t value, int referenceId) {
    // Only the last digit is kept. For example, 1100003 becomes OwnedVariableId(1000000,
    // referenceId, 10, 3), and 9190007 is handled the same way with base 9100000.
    if (value >= 1100000 && value <= 1199999)
        return OwnedVariableId(1000000, referenceId, 10, value % 10);
    if (value >= 9190000 && value <= 9199999)
        return OwnedVariableId(9100000, referenceId, 10, value % 10);
    // This range cannot be rewritten here. It shows an error and the argument becomes 0.
    if (value >= 1600000 && value <= 1699999) {
        ShowErrorBox(kCommonSelfVariable, GetProcessingPointText(), "");
        return 0;
    }
    return value;
}

// Only a forced route restores the saved route. Clearing savedRoute lets the next StartForcedRoute
// save again. stopCounter is reset in every case.
void EndRoute(MapCharacter& character) {
    if (character.forcedRoute != 0) {
        character.forcedRoute = 0;
        character.runningRoute = character.savedRoute;
        character.runningRouteIndex = character.savedRouteIndex;
        character.savedRoute.steps.clear();
    }
    character.stopCounter = 0;
}

void RunRoute(MapCharacter& character, EventCharacter* event) {
    // No new step starts while a jump or a move is still under way.
    if (IsJumping(character) || CheckCharacterMoving(character))
        return;
    for (;;) {
        // The reference is taken again on every pass of the loop.
        const MoveRoute& route = character.runningRoute;
        const auto count = static_cast<int>(route.steps.size());
        const int index = character.runningRouteIndex;
        // An index past the end stops the call without touching the route. A Wait step that has
        // just run stops the loop here on its next pass.
        if (index > count || character.waitFrames > 0)
            return;
        if (index == count) {
            // An empty route ends even with the repeat bit: it would hold a forced route,
            // and every wait for it, for ever.
            if ((route.routeOptions & kRouteRepeats) != 0 && count > 0)
                character.runningRouteIndex = 0;
            else
                EndRoute(character);
            return;
        }
        // The step is a copy, so rewriting its arguments leaves the stored route unchanged for the
        // next repeat.
        MoveRouteStep step = route.steps[static_cast<std::size_t>(index)];
        for (std::int32_t& arg : step.args)
            arg = RewriteArgument(arg, character.referenceId);
        const bool skips = (route.routeOptions & kRouteSkipsBlockedSteps) != 0;
        // An unknown code is passed over like a setting that does nothing.
        if (step.code >= kStepTable.size()) {
            ++character.runningRouteIndex;
            continue;
        }
        const StepEntry& entry = kStepTable[step.code];
        entry.action(RouteContext{character, event, step});
        if (entry.kind == StepKind::kSetting) {
            ++character.runningRouteIndex;
            continue;
        }
        // A blocked movement step leaves the index where it is, so the same step is tried again on
        // the next call, unless the route skips blocked steps.
        const bool happened = IsJumping(character) || CheckCharacterMoving(character);
        if (entry.kind == StepKind::kFacing || happened || skips)
            ++character.runningRouteIndex;
        return;
    }
}

}  // namespace

// Passing the event selects the event variants of walking.
void RunEventRoute(EventCharacter& event) {
    RunRoute(event, &event);
}

void RunCharacterRoute(MapCharacter& character) {
    RunRoute(character, nullptr);
}

// The route is saved only when nothing is saved yet, so nested forced routes all return to the
// route that ran before the first of them.
void StartForcedRoute(MapCharacter& character, MoveRoute route) {
    if (character.savedRoute.steps.empty()) {
        character.savedRoute = character.runningRoute;
        character.savedRouteIndex = character.runningRouteIndex;
    }
    character.runningRoute = std::move(route);
    character.runningRouteIndex = 0;
    character.forcedRoute = 1;
    // The remembered direction and any pending wait are cleared so the new route starts at once.
    // The forced route then runs its leading settings and first move within this call.
    character.rememberedDirection = 0;
    character.waitFrames = 0;
    RunCharacterRoute(character);
}

}  // namespace game
