/*
 * Writes a map character into a SaveBuffer as a fixed sequence of ints, bytes, shorts, a name, two
 * move routes and a counted list, and reads that sequence back in the same order. The reader must
 * mirror the writer field for field. Any short read stops it with false. A name length or position
 * the writer never produces returns what save.CountFits(-1, 1) returns, the path a bad count
 * takes. The drawn position is rebuilt from the tile position rather than stored.
 */
#include <cstdint>

#include "game/core/data_files/save_buffer.h"
#include "game/core/events/event_record_io.h"
#include "game/core/settings/display_scale.h"
#include "game/map/characters/map_character.h"
#include "game/map/map_state/map_size.h"

namespace game {
namespace {

// The stored name length counts the terminator and fits the reader's 260-byte buffer.
constexpr std::int16_t kMaxNameLength = 260;

// Writes the short's raw bytes in host byte order; ReadShort reads them the same way.
void WriteShort(SaveBuffer& save, std::int16_t value) {
    save.WriteBytes(&value, sizeof value);
}

bool ReadShort(SaveBuffer& save, std::int16_t& value) {
    return save.ReadBytes(&value, sizeof value);
}

// Stops at the first failed read. Fields read before that keep their new values.
bool ReadShorts(SaveBuffer& save, std::initializer_list<std::int16_t*> fields) {
    for (std::int16_t* field : fields) {
        if (!ReadShort(save, *field))
            return false;
    }
    return true;
}

bool ReadName(SaveBuffer& save, std::string& name) {
    std::int16_t length = 0;
    if (!ReadShort(save, length))
        return false;
    // A length the writer never writes is damage: marked before anything is allocated.
    if (length < 1 || length > kMaxNameLength)
        return save.CountFits(-1, 1);
    // The buffer holds length bytes, terminator included. For example, "hero" is stored with
    // length 5. Assigning through c_str stops at the first NUL byte.
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (!save.ReadBytes(bytes.data(), bytes.size()))
        return false;
    name = bytes.c_str();
    return true;
}

// A position in half tiles on a map of any size the format can hold, both ways: its quarter
// pixels fit an i32 at every tile size. Another is damage, marked as a bad length is.
bool ReadPosition(SaveBuffer& save, std::int32_t& halfTiles) {
    if (!save.ReadInt(halfTiles))
        return false;
    // The range is plus or minus twice kMaxMapSide, since positions are half tiles.
    if (halfTiles < -2 * kMaxMapSide || halfTiles > 2 * kMaxMapSide)
        return save.CountFits(-1, 1);
    return true;
}

}  // namespace

void WriteMapCharacter(SaveBuffer& save, const MapCharacter& character) {
    save.WriteInt(character.referenceId);
    save.WriteInt(character.x);
    save.WriteInt(character.y);
    save.WriteInt(character.lift);
    save.WriteByte(character.removed);
    save.WriteInt(character.graphicNumber);
    // The length counts the terminator, and the terminator itself is written, matching ReadName.
    WriteShort(save, static_cast<std::int16_t>(character.graphicName.size() + 1));
    save.WriteBytes(character.graphicName.c_str(), character.graphicName.size() + 1);
    for (std::int16_t value :
         {character.opacity, character.blendKind, character.direction, character.pattern})
        WriteShort(save, value);
    save.WriteByte(character.forcedRoute);
    save.WriteByte(character.passThrough);
    WriteMoveRoute(save, character.runningRoute);
    WriteMoveRoute(save, character.savedRoute);
    for (std::int16_t value :
         {character.moveKind, character.speed, character.frequency, character.animationSpeed,
          character.runningRouteIndex, character.savedRouteIndex})
        WriteShort(save, value);
    save.WriteByte(character.directionFixed);
    save.WriteByte(character.drawOnTop);
    save.WriteByte(character.turnedToHero);
    // The count comes first. The reader checks it with CountFits(count, 4) before allocating.
    save.WriteInt(static_cast<std::int32_t>(character.spareList.size()));
    for (std::int32_t value : character.spareList)
        save.WriteInt(value);
}

bool ReadMapCharacter(SaveBuffer& save, MapCharacter& character) {
    if (!save.ReadInt(character.referenceId) || !ReadPosition(save, character.x) ||
        !ReadPosition(save, character.y) || !save.ReadInt(character.lift) ||
        !save.ReadByte(character.removed))
        return false;
    // A glide in progress is not kept.
    character.pixelX = 2 * TileSize * character.x;
    character.pixelY = 2 * TileSize * character.y;
    if (!save.ReadInt(character.graphicNumber) || !ReadName(save, character.graphicName) ||
        !ReadShorts(save, {&character.opacity, &character.blendKind, &character.direction,
                           &character.pattern}) ||
        !save.ReadByte(character.forcedRoute) || !save.ReadByte(character.passThrough) ||
        !ReadMoveRoute(save, character.runningRoute) ||
        !ReadMoveRoute(save, character.savedRoute) ||
        !ReadShorts(save, {&character.moveKind, &character.speed, &character.frequency,
                           &character.animationSpeed, &character.runningRouteIndex,
                           &character.savedRouteIndex}) ||
        !save.ReadByte(character.directionFixed) || !save.ReadByte(character.drawOnTop) ||
        !save.ReadByte(character.turnedToHero))
        return false;
    std::int32_t count = 0;
    if (!save.ReadInt(count) || !save.CountFits(count, 4))
        return false;
    // Allocated only after CountFits accepts the count.
    character.spareList.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t& value : character.spareList) {
        if (!save.ReadInt(value))
            return false;
    }
    return true;
}

}  // namespace game
