/*
 * Turns map characters toward keypad-digit directions, and toward or away from the hero. Every
 * turn goes through Face, which leaves direction-fixed characters alone and restarts their stop
 * counter. Diagonal turns depend on whether the character has an eight-direction sheet. FaceHero
 * and FaceAwayFromHero first measure the character's half-tile offset from the party, taking the
 * shorter way round on looping maps. FaceDirection picks a turn from a table indexed by digit.
 */
#include <array>
#include <cstdlib>

#include "game/map/characters/map_character.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"

namespace game {
namespace {

// Without an eight-direction sheet a diagonal keeps the side it already faces, else it
// falls back to its vertical part.
struct DiagonalFacing {
    // Used as is when the character has an eight-direction sheet.
    std::int16_t eightWay;
    std::int16_t keptSide;
    std::int16_t sideWhen;
    std::int16_t fallback;
};

// Traced for down-left without an eight-way sheet: a character facing 6 turns to 4, and any other
// facing turns to 2.
constexpr DiagonalFacing kDownLeft{1, 4, 6, 2};
constexpr DiagonalFacing kDownRight{3, 6, 4, 2};
constexpr DiagonalFacing kUpLeft{7, 4, 6, 8};
constexpr DiagonalFacing kUpRight{9, 6, 4, 8};

// The turn also sets stopCounter to 0, whether or not the direction actually changes.
void Face(MapCharacter& character, std::int16_t direction) {
    if (character.directionFixed != 0)
        return;
    character.direction = direction;
    character.stopCounter = 0;
}

void FaceDiagonal(MapCharacter& character, const DiagonalFacing& facing) {
    if (character.eightDirectionSheet != 0)
        Face(character, facing.eightWay);
    else
        Face(character, character.direction == facing.sideWhen ? facing.keptSide : facing.fallback);
}

// The difference a - b on an axis of span half tiles, the shorter way round when it loops.
int LoopDistance(int a, int b, int span, bool loops) {
    // For example, on a looping axis of span 40 with a = 38 and b = 2: plain is 36, the candidates
    // are -4 and 76, and -4 is chosen. A tie keeps plain, because the test is strict.
    const int plain = a - b;
    if (!loops)
        return plain;
    int best = plain;
    for (int candidate : {plain - span, plain + span}) {
        if (std::abs(candidate) < std::abs(best))
            best = candidate;
    }
    return best;
}

// Character minus party in half tiles: a is horizontal and c is vertical.
struct HeroOffset {
    int a;
    int c;
};

HeroOffset OffsetFromHero(const MapCharacter& character) {
    // The spans are twice the map size because positions are counted in half tiles.
    const MapState& mapState = TheMapState;
    return {
        LoopDistance(character.x, TheParty.x, 2 * GetMapWidth(), mapState.loopsHorizontally != 0),
        LoopDistance(character.y, TheParty.y, 2 * GetMapHeight(), mapState.loopsVertically != 0)};
}

using FaceOperation = void (*)(MapCharacter&);
// Indexed by keypad digit; 0 and 5 have no turn.
constexpr std::array<FaceOperation, 10> kFacingOfDirection = {
    nullptr, FaceDownLeft, FaceDown,   FaceDownRight, FaceLeft,
    nullptr, FaceRight,    FaceUpLeft, FaceUp,        FaceUpRight};

}  // namespace

void FaceDown(MapCharacter& character) {
    Face(character, 2);
}
void FaceLeft(MapCharacter& character) {
    Face(character, 4);
}
void FaceRight(MapCharacter& character) {
    Face(character, 6);
}
void FaceUp(MapCharacter& character) {
    Face(character, 8);
}
void FaceDownLeft(MapCharacter& character) {
    FaceDiagonal(character, kDownLeft);
}
void FaceDownRight(MapCharacter& character) {
    FaceDiagonal(character, kDownRight);
}
void FaceUpLeft(MapCharacter& character) {
    FaceDiagonal(character, kUpLeft);
}
void FaceUpRight(MapCharacter& character) {
    FaceDiagonal(character, kUpRight);
}

// Digits outside 0 to 9, and 0 and 5, do nothing.
void FaceDirection(MapCharacter& character, int direction) {
    if (direction < 0 || direction > 9 || kFacingOfDirection[direction] == nullptr)
        return;
    kFacingOfDirection[direction](character);
}

void FaceHero(MapCharacter& character) {
    const auto [a, c] = OffsetFromHero(character);
    if (a == 0 && c == 0)
        return;
    // A diagonal is chosen when neither axis is more than three times the other. For a = 3, c =
    // -2: 9 >= 2 and 6 >= 3, so the character faces down-left. For a = 4, c = 1: 3 < 4, so it
    // falls through and faces left.
    if (a != 0 && c != 0 && 3 * std::abs(a) >= std::abs(c) && 3 * std::abs(c) >= std::abs(a)) {
        if (a > 0)
            c <= 0 ? FaceDownLeft(character) : FaceUpLeft(character);
        else
            c <= 0 ? FaceDownRight(character) : FaceUpRight(character);
    } else if (std::abs(c) < std::abs(a)) {
        // Equal axes, |a| == |c|, fail this test and go vertical.
        a <= 0 ? FaceRight(character) : FaceLeft(character);
    } else {
        c <= 0 ? FaceDown(character) : FaceUp(character);
    }
}

// Only four directions are used here. When the axes are equal, the turn is vertical.
void FaceAwayFromHero(MapCharacter& character) {
    if (character.x == TheParty.x && character.y == TheParty.y)
        return;
    const auto [a, c] = OffsetFromHero(character);
    if (std::abs(c) < std::abs(a))
        a <= 0 ? FaceLeft(character) : FaceRight(character);
    else
        c <= 0 ? FaceUp(character) : FaceDown(character);
}

}  // namespace game
