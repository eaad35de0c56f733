/*
 * Holds the global party: the hero is the Party object itself, followed by its members. The
 * constructor sets up the hero and the member slots. GetPartyCharacter maps a member number to a
 * character. WriteParty and ReadParty store and restore the same fields in the same order.
 */
#include "game/map/characters/party.h"

#include "game/core/data_files/save_buffer.h"
#include "game/core/state/variable_store.h"

namespace game {
namespace {

constexpr int kHeroShadowVariable = 36;

}  // namespace

Party TheParty;

// Starts with five member slots. The hero's page bytes hold one byte taken from system variable
// 36. Members pass through and get reference ids -3, -4, and so on: slot 0 gets -3 and slot 4 gets
// -7.
Party::Party() : members(kMemberSlots) {
    ApplyCharacterSettings(*this);
    graphicName.clear();
    isHero = 1;
    slideOnDiagonals = 1;
    pageBytes.assign(
        1, static_cast<std::uint8_t>(TheVariableStore.GetSystemVariable(kHeroShadowVariable)));
    appliedShadow = -1;
    movedThisFrame = 0;
    moveHistory.clear();
    runningRoute.steps.clear();
    for (std::size_t n = 0; n < members.size(); ++n) {
        members[n].passThrough = 1;
        members[n].partyMember = 1;
        members[n].referenceId = -3 - static_cast<int>(n);
    }
}

MapCharacter* GetPartyCharacter(Party& party, int member) {
    if (member == 0)
        return &party;
    // A number equal to the member count is still valid because member m is members[m - 1]. With 5
    // members, 5 gives members[4] and 6 gives null.
    if (member < 0 || static_cast<std::size_t>(member) > party.members.size())
        return nullptr;
    return &party.members[static_cast<std::size_t>(member) - 1];
}

void WriteParty(SaveBuffer& save, const Party& party) {
    WriteMapCharacter(save, party);
    save.WriteInt(static_cast<std::int32_t>(party.members.size()));
    for (const MapCharacter& member : party.members)
        WriteMapCharacter(save, member);
    save.WriteByte(party.partyStepHold);
    save.WriteByte(party.movedThisFrame);
    save.WriteInt(static_cast<std::int32_t>(party.moveHistory.size()));
    for (std::int32_t direction : party.moveHistory)
        save.WriteInt(direction);
}

bool ReadParty(SaveBuffer& save, Party& party) {
    std::int32_t count = 0;
    if (!ReadMapCharacter(save, party) || !save.ReadInt(count))
        return false;
    // At most nine members are read, and the count must also fit the data left in the save.
    if (count > Party::kMaxSavedMembers || !save.CountFits(count, 1))
        return save.CountFits(-1, 1);
    party.members.resize(static_cast<std::size_t>(count));
    for (MapCharacter& member : party.members) {
        if (!ReadMapCharacter(save, member))
            return false;
    }
    std::int32_t length = 0;
    // The history length is checked at 4 bytes per entry before the vector is resized.
    if (!save.ReadByte(party.partyStepHold) || !save.ReadByte(party.movedThisFrame) ||
        !save.ReadInt(length) || !save.CountFits(length, 4))
        return false;
    party.moveHistory.resize(static_cast<std::size_t>(length));
    for (std::int32_t& direction : party.moveHistory) {
        if (!save.ReadInt(direction))
            return false;
    }
    return true;
}

}  // namespace game
