/*
 * Reads and writes map files. A file is a scramble frame header, then the format number, an
 * opening byte, the map header, three tile layers, the events and a closing byte. ReadMapFile
 * loads the file and hands it to ReadMapImage, which descrambles, parses, and finally checks the
 * bytes it read. BuildMapImage writes the same layout and seals it. WriteMapFile seeds that
 * sealing from the clock.
 */
#include <algorithm>
#include <ctime>
#include <utility>

#include "game/core/data_files/damaged_data_file.h"
#include "game/core/data_files/data_file_buffer.h"
#include "game/core/data_files/data_file_loading.h"
#include "game/core/events/event_record_io.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/map/map_state/data_folder.h"
#include "game/map/map_state/map_data.h"
#include "game/map/map_state/map_event_lookup.h"
#include "game/map/map_state/map_file_texts.h"
#include "game/map/map_state/map_size.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr std::int32_t kFormatNumber = 100;
constexpr std::uint8_t kOpeningByte = 0x65;
constexpr std::uint8_t kClosingByte = 0x66;
// An event record takes at least its opening and closing bytes.
constexpr std::size_t kMinEventBytes = 2;

// What a failed read leaves: the default header, no tiles and no events.
void EmptyMap(MapData& map) {
    // The layers are emptied, not resized, so a failed map has no tiles at all.
    map.eventFlags.fill(0);
    map.header = MapHeader();
    for (auto& layer : map.tileLayers)
        layer.clear();
    map.events.clear();
}

bool ReportDamagedMap(const std::string& name) {
    ShowSystemMessageBox(FormatText(kDamagedFormat, name.c_str()), kDamagedCaption);
    return false;
}

// Reads the three layers; a size the rest of the file cannot hold is damage, found before
// anything is allocated.
bool ReadTileLayers(DataFileBuffer& cursor, MapData& map) {
    // The size check runs before ResetMapLayers allocates, so a huge width or height fails without
    // allocating memory.
    if (!StoredMapSizeFits(map.header.width, map.header.height, cursor.remaining()))
        return false;
    ResetMapLayers(map, true, map.header.width, map.header.height);
    for (auto& layer : map.tileLayers) {
        for (auto& column : layer) {
            // Tiles are read in layer, x, y order, matching BuildMapImage.
            for (auto& tile : column)
                tile = cursor.ReadDataInt();
        }
    }
    return !cursor.damaged();
}

// Events go in by insertion: after every event whose number is not higher, so equal numbers
// keep their file order.
bool ReadEvents(DataFileBuffer& cursor, MapData& map) {
    const std::int32_t count = map.header.eventCount;
    // Each event takes at least 2 bytes, so an event count larger than the data can hold fails
    // before the loop.
    if (!cursor.CountFits(count, kMinEventBytes))
        return false;
    for (std::int32_t i = 0; i < count; ++i) {
        MapEvent event(-1);
        if (!ReadMapEvent(cursor, event))
            return false;
        // For example, with numbers 1, 3, 3 a new 3 goes after both existing 3s.
        const auto place = std::upper_bound(
            map.events.begin(), map.events.end(), event.eventId,
            [](std::int32_t id, const MapEvent& other) { return id < other.eventId; });
        map.events.insert(place, std::move(event));
    }
    return true;
}

}  // namespace

bool WriteMapHeader(DataFileBuffer& cursor, const MapHeader& header) {
    cursor.WriteDataString(header.name);
    cursor.WriteDataInt(header.tileSetNumber);
    cursor.WriteDataInt(header.width);
    cursor.WriteDataInt(header.height);
    cursor.WriteDataInt(header.eventCount);
    return true;
}

bool MapData::ReadMapFile(const std::string& name) {
    const std::string path = kDataFolder + name;
    auto image = ReadWholeDataFile(path);
    if (!image) {
        EmptyMap(*this);
        // An empty name gets its own message instead of the formatted path.
        if (name.empty())
            ShowSystemMessageBox(kUnnamedText, kMissingCaption, MessageBoxButtons::kOkCancel);
        else
            ShowSystemMessageBox(FormatText(kMissingFormat, path.c_str()), kMissingCaption,
                                 MessageBoxButtons::kOkCancel);
        return false;
    }
    return ReadMapImage(std::move(*image), name);
}

bool MapData::ReadMapImage(std::vector<std::uint8_t> image, const std::string& name) {
    EmptyMap(*this);
    fileName = name;
    const auto start = static_cast<std::size_t>(kMapFileFrame.headerLength);
    // A file shorter than the frame header counts as damaged.
    if (image.size() < start)
        return ReportDamagedMap(name);
    const ScrambleSeeds seeds = ReadFrameSeeds(image, kMapFileFrame);
    CheckBytes checks = ReadFrameChecks(image, kMapFileFrame);
    // Descrambles without checking. The check bytes are kept for the verification after parsing.
    DescrambleDataFile(image, start, image.size(), seeds, CheckMode::kNone, checks);

    DataFileBuffer cursor(std::move(image));
    cursor.SkipDataBytes(start);
    // The format number is read but not compared.
    cursor.ReadDataInt();
    if (cursor.ReadDataByte() != kOpeningByte || !ReadMapHeader(cursor, header) ||
        cursor.damaged() || !ReadTileLayers(cursor, *this) || !ReadEvents(cursor, *this))
        return ReportDamagedMap(name);
    // The closing byte's value is not compared. Only damage to the cursor fails here.
    cursor.ReadDataByte();
    if (cursor.damaged())
        return ReportDamagedMap(name);
    // Verification runs only for scrambled files and covers only the bytes the parser reached.
    if (HasSeeds(seeds) && !DescrambleDataFile(cursor.data(), start,
                                               static_cast<std::size_t>(cursor.GetDataPosition()),
                                               {}, CheckMode::kVerify, checks))
        StopOnDamagedDataFile(name);
    return true;
}

std::vector<std::uint8_t> MapData::BuildMapImage(const ScrambleSeeds& seeds,
                                                 std::uint32_t generatorState) const {
    DataFileBuffer cursor;
    // A zeroed placeholder for the frame header, which SealDataFile fills in.
    const std::vector<std::uint8_t> frame(static_cast<std::size_t>(kMapFileFrame.headerLength));
    cursor.WriteDataBytes(frame.data(), frame.size());
    cursor.WriteDataInt(kFormatNumber);
    cursor.WriteDataByte(kOpeningByte);
    MapHeader stored = header;
    // The event count is written from the list itself, so the file agrees with the events it
    // holds.
    stored.eventCount = static_cast<std::int32_t>(events.size());
    WriteMapHeader(cursor, stored);
    for (const auto& layer : tileLayers) {
        for (std::int32_t x = 0; x < header.width; ++x) {
            for (std::int32_t y = 0; y < header.height; ++y) {
                // Tiles missing from the layer vectors are written as empty, so each layer always
                // holds width × height values.
                const bool present = static_cast<std::size_t>(x) < layer.size() &&
                                     static_cast<std::size_t>(y) < layer[x].size();
                cursor.WriteDataInt(present ? layer[x][y] : kEmptyTile);
            }
        }
    }
    for (const MapEvent& event : events) {
        MapEvent copy = event;
        WriteMapEvent(cursor, copy);
    }
    cursor.WriteDataByte(kClosingByte);
    std::vector<std::uint8_t> file = cursor.TakeData();
    SealDataFile(file, kMapFileFrame, ScrambleHeader{seeds, generatorState});
    return file;
}

bool MapData::WriteMapFile(const std::string& path) const {
    const ScrambleHeader scramble =
        ChooseScrambleHeader(static_cast<std::uint32_t>(std::time(nullptr)));
    const std::vector<std::uint8_t> file = BuildMapImage(scramble.seeds, scramble.generatorState);
    // A return of 0 from WriteWholeFile counts as success.
    return layer::WriteWholeFile(path.c_str(), file.data(), static_cast<int>(file.size())) == 0;
}

}  // namespace game
