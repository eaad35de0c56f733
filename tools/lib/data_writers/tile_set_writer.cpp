/*
 * Serializes tile sets into the scrambled data file: the version byte, the set count, then per set
 * its name, image names, a 0xFF, the tag count and bytes, another 0xFF, the attribute count and
 * the attributes, closing with 0xCF before FinishDataFile seals it. MakeTileSet makes a zeroed set
 * sized for a base image.
 */
#include "tools/lib/data_writers/tile_set_writer.h"

#include "tools/lib/data_writers/data_file_writer.h"

namespace tools {

std::vector<std::uint8_t> WriteTileSetData(const std::vector<game::TileSet>& sets,
                                           std::uint8_t versionByte,
                                           const game::ScrambleSeeds& seeds) {
    game::DataFileBuffer cursor = StartDataFile(game::kDataFileFrame);
    cursor.WriteDataByte(versionByte);
    cursor.WriteDataInt(static_cast<std::int32_t>(sets.size()));
    for (const game::TileSet& set : sets) {
        cursor.WriteDataString(set.name);
        // No count precedes the image names; every entry of imageNames is written as it stands.
        for (const auto& name : set.imageNames)
            cursor.WriteDataString(name);
        cursor.WriteDataByte(0xFF);
        cursor.WriteDataInt(static_cast<std::int32_t>(set.tags.size()));
        cursor.WriteDataBytes(set.tags.data(), set.tags.size());
        // A byte the reader passes over.
        cursor.WriteDataByte(0xFF);
        cursor.WriteDataInt(static_cast<std::int32_t>(set.attributes.size()));
        for (std::int32_t attribute : set.attributes) {
            // Only 0xD0 writes i32 attributes; any other version byte keeps just the low byte, so
            // 300 becomes 44.
            if (versionByte == 0xD0)
                cursor.WriteDataInt(attribute);
            else
                cursor.WriteDataByte(static_cast<std::uint8_t>(attribute));
        }
    }
    cursor.WriteDataByte(0xCF);
    return FinishDataFile(cursor, game::kDataFileFrame, seeds);
}

game::TileSet MakeTileSet(int baseCells) {
    game::TileSet set;
    // With the 8 from the header as kFirstBaseIndex, baseCells 48 gives 56 tags and 56 attributes.
    const auto count = static_cast<std::size_t>(game::TileSet::kFirstBaseIndex + baseCells);
    set.tags.assign(count, 0);
    set.attributes.assign(count, 0);
    return set;
}

}  // namespace tools
