/*
 * Per-frame control of the hero and the party members that follow it, plus view placement.
 * UpdateHero reads the keys, steps the hero while it may take input, glides it, moves the members,
 * scrolls the view after it and wraps it across looping edges. It then runs automatic and forced
 * routes and, once the hero stands, the contact and confirm trigger tests. Members follow through
 * moveHistory: a step recorded by RecordHeroStep is read by UpdatePartyMembers on the same frame,
 * which then drops the oldest entry so the history keeps its length. Positions are in half tiles;
 * drawn positions and scrolls are in quarter pixels, 4 x TileSize per tile.
 */
#include <algorithm>
#include <cstdint>

#include "game/core/input/input_state.h"
#include "game/core/settings/display_scale.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/character_movement.h"
#include "game/map/characters/event_character.h"
#include "game/map/characters/move_route.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"
#include "game/map/view/view_motion.h"

namespace game {
namespace {

// System variables: 36 holds the hero's shadow number, 37 the number of history entries between
// one follower and the next.
constexpr int kHeroShadowVariable = 36;
constexpr int kFollowDistanceVariable = 37;
// Indexed by start kind. Arrival fires touch and either-way touch, standing fires only either-way
// touch, and confirm fires only confirm pages.
constexpr AllowedStartKinds kOnArrival = {0, 0, 0, 1, 1};
constexpr AllowedStartKinds kWhileStanding = {0, 0, 0, 0, 1};
constexpr AllowedStartKinds kOnConfirm = {1, 0, 0, 0, 0};
constexpr int kNoShadow = 255;

bool EventRunning() {
    return TheMainInterpreter.IsInterpreterRunning();
}

// The hero listens to the keys only while it stands and nothing else holds the game.
bool TakesInput(Party& party) {
    const ScreenState& screen = TheScreenState;
    const bool held = screen.TransitionRunning != 0 && screen.transitionHold != 0;
    return !CheckCharacterMoving(party) && !EventRunning() && party.forcedRoute == 0 &&
           screen.windowBusy == 0 && !held;
}

bool IsStepDirection(int direction) {
    return direction >= 1 && direction <= 9 && direction != 5;
}

// Scrolls the view by the hero's pixel change once the hero is past 38 x TileSize quarter pixels
// (9.5 tiles) from the view's left edge or 28 x TileSize (7 tiles) from its top. That is the same
// spot CenterViewOn puts it at. The old pixels must be read before the glide.
void FollowWithView(const Party& party, int oldPixelX, int oldPixelY) {
    if (TheMainInterpreter.ScrollLocked != 0)
        return;
    MapState& mapState = TheMapState;
    const int t = TileSize;
    if (party.pixelY > oldPixelY && party.pixelY - mapState.scrollY > 28 * t)
        ScrollViewDown(mapState, party.pixelY - oldPixelY);
    if (party.pixelX < oldPixelX && party.pixelX - mapState.scrollX < 38 * t)
        ScrollViewLeft(mapState, oldPixelX - party.pixelX);
    if (party.pixelX > oldPixelX && party.pixelX - mapState.scrollX > 38 * t)
        ScrollViewRight(mapState, party.pixelX - oldPixelX);
    if (party.pixelY < oldPixelY && party.pixelY - mapState.scrollY < 28 * t)
        ScrollViewUp(mapState, oldPixelY - party.pixelY);
}

// The hero back onto the map after it walked over a looping edge, the view moved with it so
// that the picture stays still; with the view locked the hero jumps across instead.
void WrapHeroAxis(int& v, int& pixel, int& scroll, int size, bool loops) {
    const int span = 2 * size;
    // Waits until the glide has ended on the half tile, so the hero finishes walking off the edge
    // before it is moved.
    if (!loops || span <= 0 || (v >= 0 && v < span) || pixel != 2 * TileSize * v)
        return;
    if (TheMainInterpreter.ScrollLocked != 0) {
        v = ((v % span) + span) % span;
        pixel = 2 * TileSize * v;
        return;
    }
    // One span of half tiles in quarter pixels. Moving position, pixel and scroll by the same
    // amount keeps pixel - scroll, the screen position, unchanged: with width 20, v = -1 becomes
    // 39 and all three gain 80 x TileSize.
    const int quarters = 4 * size * TileSize;
    while (v < 0) {
        v += span;
        pixel += quarters;
        scroll += quarters;
    }
    while (v >= span) {
        v -= span;
        pixel -= quarters;
        scroll -= quarters;
    }
}

// Members wrap without moving the view, which follows only the hero.
void WrapMemberAxis(int& v, int& pixel, int size, bool loops) {
    const int span = 2 * size;
    if (!loops || span <= 0 || (v >= 0 && v < span) || pixel != 2 * TileSize * v)
        return;
    v = ((v % span) + span) % span;
    pixel = 2 * TileSize * v;
}

// Per-member shadow: -1 or a missing entry uses the hero's shadow variable, -2 or below gives none
// (255), and any other value is used as a byte.
std::uint8_t MemberShadow(std::size_t n) {
    const std::vector<int>& shadows = TheMainInterpreter.MemberShadows;
    const int setting = n < shadows.size() ? shadows[n] : -1;
    if (setting == -1)
        return static_cast<std::uint8_t>(TheVariableStore.GetSystemVariable(kHeroShadowVariable));
    return setting <= -2 ? kNoShadow : static_cast<std::uint8_t>(setting);
}

// Clamps a scroll onto the map on axes that do not loop. Example: a map 30 tiles wide, a
// 40-half-tile screen and TileSize 16 give upper = 1920 - 1280 = 640 quarter pixels; a map
// narrower than the screen gives 0.
int ScrollEdge(int scroll, int size, int screenHalfTiles, bool loops) {
    if (loops)
        return scroll;
    const int upper = std::max(0, 4 * size * TileSize - 2 * screenHalfTiles * TileSize);
    return std::clamp(scroll, 0, upper);
}

}  // namespace

HeroInput ReadHeroInput(const InputState& inputState) {
    // Game flag 2 picks eight-way or four-way keys. Any other value gives direction 0, so the hero
    // never steps.
    const int ways = GameFlag(2, 8);
    HeroInput input;
    input.direction = ways == 8 ? inputState.direction8 : ways == 4 ? inputState.direction4 : 0;
    input.confirm = inputState.confirmPressed != 0;
    return input;
}

bool HeroStep(Party& party, int direction, bool turn) {
    // The bump test runs on the target before the step, so a blocking touch event fires even
    // though the step fails.
    CheckHeroBump(party.x + DirectionOffsetX(direction, party.stepSize),
                  party.y + DirectionOffsetY(direction, party.stepSize));
    return Step(party, direction, turn);
}

void RecordHeroStep(Party& party, int direction) {
    // While party steps are held, one held step replaces the history and every member takes it;
    // otherwise the newest step goes to the front.
    if (party.partyStepHold != 0)
        party.partyHeldStep = direction;
    else
        party.moveHistory.insert(party.moveHistory.begin(), direction);
    party.movedThisFrame = 1;
}

void UpdateHero(Party& party) {
    const bool wasMoving = CheckCharacterMoving(party);
    const int oldX = party.x;
    const int oldY = party.y;
    const int oldPixelX = party.pixelX;
    const int oldPixelY = party.pixelY;
    const auto shadow =
        static_cast<std::int16_t>(TheVariableStore.GetSystemVariable(kHeroShadowVariable));
    if (party.appliedShadow != shadow) {
        // The byte list is grown to at least one entry so that index 0 exists.
        party.pageBytes.resize(std::max<std::size_t>(1, party.pageBytes.size()));
        party.pageBytes[0] = static_cast<std::uint8_t>(shadow);
    }
    const HeroInput input = ReadHeroInput(TheInputState);
    if (TakesInput(party) && IsStepDirection(input.direction))
        HeroStep(party, input.direction, party.directionFixed == 0);
    // Step changes x and y at once while the pixels glide, so this flag marks that a step began.
    // It stays set until the glide ends and the arrival test clears it.
    if (party.x != oldX || party.y != oldY)
        party.movedFlag = 1;
    UpdateCharacterMotion(party);
    UpdatePartyMembers(party);
    FollowWithView(party, oldPixelX, oldPixelY);
    MapState& mapState = TheMapState;
    WrapHeroAxis(party.x, party.pixelX, mapState.scrollX, GetMapWidth(),
                 mapState.loopsHorizontally != 0);
    WrapHeroAxis(party.y, party.pixelY, mapState.scrollY, GetMapHeight(),
                 mapState.loopsVertically != 0);
    // Widened to 64 bits so 20 x frequency^2 cannot overflow. Frequency 6 waits for more than 720
    // standing frames, and this applies only to moveKind 1.
    const std::int64_t frequency = party.frequency;
    if ((TheMainInterpreter.MoveDuringEvents != 0 || !EventRunning()) &&
        party.stopCounter > 20 * frequency * frequency && party.moveKind == 1)
        RunCharacterRoute(party);
    if (party.forcedRoute != 0)
        RunCharacterRoute(party);
    // Triggers run only once the hero stands on its half tile.
    if (CheckCharacterMoving(party))
        return;
    // The frame that ends a glide tests the arrival kinds; frames spent standing test only
    // either-way touch, so a plain touch event fires once per arrival.
    if (wasMoving || party.movedFlag != 0) {
        party.movedFlag = 0;
        CheckHeroContact(kOnArrival);
    } else {
        CheckHeroContact(kWhileStanding);
    }
    // Checked again because the contact test above may have started an event.
    if (input.confirm && TakesInput(party)) {
        CheckHeroContact(kOnConfirm);
        CheckHeroFront(kOnConfirm);
    }
}

void UpdatePartyMembers(Party& party) {
    const MainInterpreter& main = TheMainInterpreter;
    // At least 1. Member n reads entry (n + 1) x distance: with distance 2, member 0 repeats the
    // hero's step from two records back and member 1 the one from four back.
    const int distance = std::max(1, TheVariableStore.GetSystemVariable(kFollowDistanceVariable));
    const MapState& mapState = TheMapState;
    for (std::size_t n = 0; n < party.members.size(); ++n) {
        MapCharacter& member = party.members[n];
        if (main.PartyFollows != 0)
            member.speed = party.speed;
        member.pageBytes.resize(std::max<std::size_t>(1, member.pageBytes.size()));
        member.pageBytes[0] = MemberShadow(n);
        // Members step only on frames when the hero recorded a step, so they stop when the hero
        // stops. An entry past the history's end leaves direction 0, and no step is taken.
        if (main.PartyFollows != 0 && party.movedThisFrame != 0) {
            int direction = 0;
            const std::int64_t entry = static_cast<std::int64_t>(n + 1) * distance;
            if (party.partyStepHold != 0)
                direction = party.partyHeldStep;
            else if (entry < static_cast<std::int64_t>(party.moveHistory.size()))
                direction = party.moveHistory[static_cast<std::size_t>(entry)];
            if (IsStepDirection(direction))
                Step(member, direction, true);
        }
        UpdateCharacterMotion(member);
        WrapMemberAxis(member.x, member.pixelX, GetMapWidth(), mapState.loopsHorizontally != 0);
        WrapMemberAxis(member.y, member.pixelY, GetMapHeight(), mapState.loopsVertically != 0);
    }
    // The oldest entry is dropped only after every member has read the history, which keeps the
    // length GatherParty set.
    if (party.movedThisFrame != 0) {
        if (!party.moveHistory.empty())
            party.moveHistory.pop_back();
        party.movedThisFrame = 0;
    }
}

void GatherParty(Party& party) {
    for (MapCharacter& member : party.members) {
        member.x = party.x;
        member.y = party.y;
        member.pixelX = party.pixelX;
        member.pixelY = party.pixelY;
    }
    // An all-zero history: 0 is not a step direction, so members stay gathered until real steps
    // reach their entries.
    party.moveHistory.assign(Party::kHistoryLength, 0);
}

// x and y are in half tiles. The position lands 38 x TileSize and 28 x TileSize quarter pixels
// from the view's left and top, clamped on axes that do not loop.
void CenterViewOn(int x, int y) {
    MapState& mapState = TheMapState;
    const int t = TileSize;
    mapState.scrollX =
        ScrollEdge(2 * t * x - 38 * t, GetMapWidth(), 40, mapState.loopsHorizontally != 0);
    mapState.scrollY =
        ScrollEdge(2 * t * y - 28 * t, GetMapHeight(), 30, mapState.loopsVertically != 0);
}

void PlaceCharacterAndCenterView(MapCharacter& character, int x, int y, int half) {
    PlaceCharacter(character, x, y, half);
    // Tile positions (half 0) are doubled into half tiles for the view.
    CenterViewOn((2 - half) * x, (2 - half) * y);
}

}  // namespace game
