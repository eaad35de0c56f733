/*
 * Reads the tile-set list from a scrambled data file. After the frame header, the image is
 * descrambled, then walked by a DataFileBuffer cursor: a version byte, a record count, the
 * records, and an end byte. Each record holds a name, eight image names, a mark byte, a tag list
 * and an attribute list. Attributes are one byte each in the first version and four in the second.
 * Once the end byte matches, a file that carries seeds is checked a second time over the bytes
 * actually read. TileSetAt hands out copies of the parsed sets.
 */
#include "game/map/tiles/tile_set.h"

#include <algorithm>
#include <utility>

#include "game/core/data_files/damaged_data_file.h"
#include "game/core/data_files/data_file_buffer.h"
#include "game/core/data_files/data_file_loading.h"
#include "game/core/data_files/data_file_scrambler.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/map/map_state/data_folder.h"
#include "game/map/tiles/tile_set_texts.h"

namespace game {
namespace {

// The two accepted version bytes; only kVersion2 makes ReadRecord read attributes as four-byte
// ints.
constexpr std::uint8_t kVersion1 = 0xCF;
constexpr std::uint8_t kVersion2 = 0xD0;
constexpr std::uint8_t kRecordMark = 0xFF;
constexpr std::uint8_t kEndByte = 0xCF;
// Strings of a record are at most this long, terminator included.
constexpr std::int32_t kMaxStringBytes = 1024;
// Nine empty strings, the mark, two empty lists and the byte between them.
constexpr std::size_t kMinRecordBytes = 9 * 4 + 1 + 4 + 1 + 4;

// A message followed by the tile-set file's path on a line of its own.
std::string NamingTheFile(const char* text) {
    return text + std::string("\r\n") + kDataFolder + TileSetList::kFileName;
}

// Reads an int length, then that many bytes, and cuts the text at its first NUL. For example,
// length 5 with "Town\0" gives "Town". A length above kMaxStringBytes, a negative one or a short
// read marks the cursor damaged and gives an empty string, so later reads and the caller's
// damaged() checks see the failure.
std::string ReadBoundedString(DataFileBuffer& cursor) {
    const std::int32_t length = cursor.ReadDataInt();
    if (length > kMaxStringBytes) {
        cursor.MarkDamaged();
        return {};
    }
    // std::max keeps a negative length from sizing the string; the next line rejects it.
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length < 0 || !cursor.ReadDataBytes(text.data(), text.size())) {
        cursor.MarkDamaged();
        return {};
    }
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

// The field order is fixed by the file; reading goes on after a failure, but the cursor stays
// damaged.
void ReadRecord(DataFileBuffer& cursor, bool wideAttributes, TileSet& set) {
    set.name = ReadBoundedString(cursor);
    for (auto& name : set.imageNames)
        name = ReadBoundedString(cursor);
    // A wrong mark is only reported, and not at all once the cursor is damaged, since the end
    // check will report that.
    if (cursor.ReadDataByte() != kRecordMark && !cursor.damaged())
        ShowSystemMessageBox(NamingTheFile(kRecordText), "");
    // The argument is the least number of bytes an entry takes.
    const std::int32_t tags = cursor.ReadDataCount(1);
    set.tags.assign(static_cast<std::size_t>(tags), 0);
    cursor.ReadDataBytes(set.tags.data(), set.tags.size());
    // The byte between the two lists is skipped unchecked.
    cursor.ReadDataByte();
    const std::int32_t attributes = cursor.ReadDataCount(wideAttributes ? 4 : 1);
    set.attributes.assign(static_cast<std::size_t>(attributes), 0);
    for (auto& attribute : set.attributes)
        attribute = wideAttributes ? cursor.ReadDataInt() : cursor.ReadDataByte();
}

}  // namespace

bool TileSetList::ReadTileSetFile(const std::string& name) {
    // A file that cannot be read gives false and leaves the list as it was.
    auto image = ReadWholeDataFile(kDataFolder + name);
    return image && ReadTileSetImage(std::move(*image));
}

bool TileSetList::ReadTileSetImage(std::vector<std::uint8_t> image) {
    const auto start = static_cast<std::size_t>(kDataFileFrame.headerLength);
    // An image no longer than the header holds no version byte.
    if (image.size() <= start)
        return false;
    const ScrambleSeeds seeds = ReadFrameSeeds(image, kDataFileFrame);
    CheckBytes checks = ReadFrameChecks(image, kDataFileFrame);
    // First pass: descrambles everything after the header without verifying; the same checks go to
    // the verifying pass below.
    DescrambleDataFile(image, start, image.size(), seeds, CheckMode::kNone, checks);

    DataFileBuffer cursor(std::move(image));
    cursor.SkipDataBytes(start);
    const std::uint8_t version = cursor.ReadDataByte();
    if (version != kVersion1 && version != kVersion2)
        return false;
    const std::int32_t count = cursor.ReadDataCount(kMinRecordBytes);
    // Resized only for a valid count. Sets below both the old and new sizes keep their old
    // contents until their record is read; new ones start as defaults.
    if (!cursor.damaged())
        sets.resize(static_cast<std::size_t>(count));
    // Stops at the first damaged record; later sets stay unread.
    for (std::int32_t i = 0; i < count && !cursor.damaged(); ++i)
        ReadRecord(cursor, version == kVersion2, sets[static_cast<std::size_t>(i)]);
    if (cursor.ReadDataByte() != kEndByte || cursor.damaged()) {
        ShowSystemMessageBox(NamingTheFile(kEndText), kEndCaption, MessageBoxButtons::kOkCancel);
        return false;
    }
    // The verifying pass covers only the bytes up to where the cursor stopped, over data already
    // descrambled, so it gets no seeds.
    if (HasSeeds(seeds) && !DescrambleDataFile(cursor.data(), start,
                                               static_cast<std::size_t>(cursor.GetDataPosition()),
                                               {}, CheckMode::kVerify, checks))
        StopOnDamagedDataFile(kDataFolder + kFileName);
    return true;
}

// Returns a copy, so callers cannot change the list through it.
TileSet TileSetList::TileSetAt(std::int32_t number) const {
    if (number < 0 || static_cast<std::size_t>(number) >= sets.size()) {
        WriteConsoleLine(FormatText("tile set %d is not in the list of %zu in %s", number,
                                    sets.size(), (kDataFolder + kFileName).c_str()));
        return TileSet{};
    }
    return sets[static_cast<std::size_t>(number)];
}

}  // namespace game
