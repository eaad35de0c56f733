/*
 * Tests the hero as a Party driven by TheInputState through UpdateHero. Followers replay
 * moveHistory with the interpreter's PartySpacing, and partyStepHold makes them move with the hero
 * instead. A running main interpreter blocks the keys but not a forced route. The view follows the
 * hero across a looping seam, and CenterViewOn keeps the view on the map. It also covers
 * FaceHero's choice of diagonals, the party save block with its checked member count, and, when
 * asked, writing fuzz seeds.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "game/core/data_files/save_buffer.h"
#include "game/map/characters/move_route.h"
#include "tests/game/map/character_fixture.h"

namespace game {
namespace {

using PartyControl = CharacterTest;

// Holds a direction key for one step and lets everyone arrive.
void Walk(Party& party, int direction) {
    // One update with the key starts the step, and eight key-free updates let the hero and
    // followers finish it.
    TheInputState.direction8 = direction;
    UpdateHero(party);
    TheInputState.direction8 = 0;
    for (int i = 0; i < 8; ++i)
        UpdateHero(party);
}

// Packs each member's half-tile position as x * 100 + y, so (11,10) is 1110.
std::vector<int> MemberXs(const Party& party) {
    std::vector<int> xs;
    for (const MapCharacter& member : party.members)
        xs.push_back(member.x * 100 + member.y);
    return xs;
}

TEST_F(PartyControl, MembersReplayTheHistoryWithTheFollowDistance) {
    struct Case {
        int distance;
        std::vector<int> afterRightDownDown;
    } const cases[] = {{1, {1111, 1110, 1010, 1010, 1010}}, {2, {1110, 1010, 1010, 1010, 1010}}};
    for (const Case& c : cases) {
        Load(20, 15);
        TheMainInterpreter.PartySpacing = static_cast<std::int16_t>(c.distance);
        PlaceCharacter(TheParty, 10, 10, 1);
        GatherParty(TheParty);
        Walk(TheParty, 6);
        Walk(TheParty, 2);
        Walk(TheParty, 2);
        EXPECT_EQ(TheParty.x * 100 + TheParty.y, 1112);
        EXPECT_EQ(MemberXs(TheParty), c.afterRightDownDown) << c.distance;
        // The history stays at 100 entries.
        EXPECT_EQ(TheParty.moveHistory.size(), 100u);
    }
}

TEST_F(PartyControl, FollowLastDirectionMovesEveryoneTogether) {
    PlaceCharacter(TheParty, 10, 10, 1);
    GatherParty(TheParty);
    TheParty.partyStepHold = 1;
    Walk(TheParty, 6);
    // With partyStepHold all five members land on the hero's new tile (11,10).
    EXPECT_EQ(MemberXs(TheParty), (std::vector<int>(5, 1110)));
}

TEST_F(PartyControl, EventsHoldTheKeysButNotAForcedRoute) {
    PlaceCharacter(TheParty, 10, 10, 1);
    TheMainInterpreter.ownCommands.resize(2);
    // With the main interpreter running its own commands, the key is ignored.
    TheMainInterpreter.StartInterpreter(CommandListRef::Own(), 1, -1);
    Walk(TheParty, 6);
    EXPECT_EQ(TheParty.x, 10);
    MoveRoute route;
    route.steps.resize(1);
    route.steps[0].code = 2;
    StartForcedRoute(TheParty, route);
    // The forced route's step runs inside StartForcedRoute even while the interpreter holds the
    // keys.
    EXPECT_EQ(TheParty.x, 11);
}

TEST_F(PartyControl, WalkingOffALoopingEdgeKeepsThePictureStill) {
    TheMapState.loopsHorizontally = 1;
    PlaceCharacter(TheParty, 39, 10, 1);
    CenterViewOn(39, 10);
    const int screenBefore = GetCharacterScreenX(TheParty, false);
    Walk(TheParty, 6);
    EXPECT_EQ(TheParty.x, 0);
    // The view followed the hero over the seam.
    EXPECT_EQ(GetCharacterScreenX(TheParty, false), screenBefore);
    // The hero wraps from column 39 to column 0 with pixelX 0. The scroll moved with it, so its
    // screen X is unchanged.
    EXPECT_EQ(TheParty.pixelX, 0);
}

TEST_F(PartyControl, FaceHeroPicksDiagonalsOnlyNearTheDiagonal) {
    struct Case {
        int heroX, heroY, direction;
    } const cases[] = {{3, 6, 4}, {4, 6, 1}, {10, 4, 2}, {10, 8, 2}, {12, 4, 6}};
    for (const Case& c : cases) {
        TheParty.x = c.heroX;
        TheParty.y = c.heroY;
        MapCharacter character;
        character.x = 10;
        character.y = 4;
        character.direction = 2;
        FaceHero(character);
        EXPECT_EQ(character.direction, c.direction) << c.heroX << "," << c.heroY;
    }
}

TEST_F(PartyControl, CenterViewOnKeepsTheViewOnTheMap) {
    CenterViewOn(30, 20);
    // On the fixture's small map the view centred on (30,20) is held at 0.
    EXPECT_EQ(TheMapState.scrollX, 0);
    EXPECT_EQ(TheMapState.scrollY, 0);
    Load(50, 40);
    CenterViewOn(60, 40);
    // Position 60 is 3840 quarter pixels, and 38 * 32 is subtracted from it.
    EXPECT_EQ(TheMapState.scrollX, 64 * 60 - 38 * 32);
    EXPECT_EQ(TheMapState.scrollY, 64 * 40 - 28 * 32);
    CenterViewOn(99, 79);
    // The far corner clamps scrollX to the map's width of 50 tiles, 6400 quarter pixels, minus 80
    // * 32, which gives 3840.
    EXPECT_EQ(TheMapState.scrollX, 4 * 50 * 32 - 80 * 32);
}

TEST_F(PartyControl, SaveBlockRoundTripAndDamagedCounts) {
    PlaceCharacter(TheParty, 6, 6, 1);
    GatherParty(TheParty);
    TheParty.moveHistory[0] = 6;
    TheParty.partyStepHold = 1;
    SaveBuffer save;
    WriteParty(save, TheParty);
    SaveBuffer read(save.block());
    Party back;
    ASSERT_TRUE(ReadParty(read, back));
    EXPECT_EQ(back.members.size(), 5u);
    // The last member's referenceId is -7.
    EXPECT_EQ(back.members[4].referenceId, -7);
    EXPECT_EQ(back.moveHistory.size(), 100u);
    EXPECT_EQ(back.moveHistory[0], 6);
    EXPECT_EQ(back.partyStepHold, 1);

    // The member count follows the hero's block: too many members, or more than fit.
    SaveBuffer hero;
    WriteMapCharacter(hero, TheParty);
    // The member count is the 4-byte little-endian value right after the hero's character block,
    // so the hero's own block size gives its offset.
    const std::size_t at = hero.block().size();
    // Ten members, a million, and -1 must all be refused, each leaving readPastEnd set.
    for (std::int32_t count : {10, 1000000, -1}) {
        std::vector<std::uint8_t> bad = save.block();
        for (int i = 0; i < 4; ++i)
            bad[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
        SaveBuffer damaged(bad);
        Party party;
        EXPECT_FALSE(ReadParty(damaged, party)) << count;
        EXPECT_TRUE(damaged.readPastEnd()) << count;
    }
}

// QVARN_WRITE_FUZZ_SEEDS=1 writes the seeds of the character and party fuzz targets into the
// source tree.
TEST_F(PartyControl, WritesFuzzSeedsWhenAsked) {
    const char* asked = std::getenv("QVARN_WRITE_FUZZ_SEEDS");
    // The test is skipped unless the variable is exactly "1".
    if (asked == nullptr || std::string(asked) != "1")
        GTEST_SKIP() << "seeds are written only when asked";
    PlaceCharacter(TheParty, 3, 4, 0);
    TheParty.graphicName = "hero.png";
    TheParty.runningRoute.steps.resize(2);
    // The first step's arguments include own self variable 3, so the seeds exercise route
    // arguments.
    TheParty.runningRoute.steps[0].args = {1100003, 5};
    TheParty.spareList = {1};
    GatherParty(TheParty);
    const std::filesystem::path seeds =
        std::filesystem::path(QVARN_SOURCE_DIR) / "tests/fuzz/seeds";
    // Each target gets a file named "writer" under tests/fuzz/seeds/<target>, and its directory is
    // created first.
    auto write = [&](const std::string& target, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(seeds / target);
        std::ofstream(seeds / target / "writer", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    };
    SaveBuffer character;
    WriteMapCharacter(character, TheParty);
    write("map_character", character.block());
    SaveBuffer party;
    WriteParty(party, TheParty);
    write("party", party.block());
}

}  // namespace
}  // namespace game
