/*
 * Builds the game's basic settings, first from defaults and then from a scrambled "Game.dat"
 * image. Constructing a GameInfo sets the defaults, so ParseGameInfo only overwrites and grows its
 * lists. LoadGameInfo reads the file and reports a missing file in a system box and a damaged one
 * in the error box. It keeps whatever values the parse reached.
 */
#include "game/core/settings/game_info.h"

#include <algorithm>
#include <cstdlib>

#include "game/core/data_files/data_file_buffer.h"
#include "game/core/data_files/data_file_loading.h"
#include "game/core/data_files/data_file_scrambler.h"
#include "game/core/data_files/game_folder.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/core/settings/game_info_texts.h"

namespace game {
namespace {

constexpr std::int8_t kDefaultFlags[18] = {32, 8, 8, 1, 0, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 0};
constexpr std::uint8_t kEndByte = 0xC2;

// Only grows the list. A zero or negative count, or one below the current size, leaves the list
// and its defaults unchanged.
template <typename List>
void GrowTo(List& list, std::int32_t count) {
    if (count > 0 && list.size() < static_cast<std::size_t>(count))
        list.resize(static_cast<std::size_t>(count));
}

// A value nothing in the player reads; made as the game always made it.
std::uint16_t FirstValue16() {
    const int first = std::rand();
    const int second = std::rand();
    // When the first draw's last digit is 0 to 4, the value lies in 15501 to 45500; otherwise it
    // lies in 0 to 14999.
    return static_cast<std::uint16_t>(first % 10 < 5 ? 15501 + second % 30000 : second % 15000);
}

std::vector<std::uint16_t> ReadOffsetTable(DataFileBuffer& cursor, std::int32_t offset,
                                           std::int32_t count) {
    std::vector<std::uint16_t> table;
    // A table whose offset or length falls outside the data comes back empty.
    if (!cursor.SeekData(offset) || !cursor.CountFits(count, 2))
        return table;
    table.resize(static_cast<std::size_t>(count));
    for (auto& value : table)
        value = cursor.ReadDataShort();
    return table;
}

}  // namespace

GameInfo TheGameInfo;

GameInfo::GameInfo() {
    SetNewGameDefaults(*this);
}

void SetNewGameDefaults(GameInfo& gameInfo) {
    gameInfo.gameFlags.assign(std::begin(kDefaultFlags), std::end(kDefaultFlags));
    gameInfo.gameStrings.assign(8, std::string());
    gameInfo.gameStrings[0] = kDefaultTitle;
    gameInfo.gameStrings[1] = "0000-0000";
    gameInfo.gameValues16.assign(1, FirstValue16());
}

bool ParseGameInfo(GameInfo& gameInfo, std::span<const std::uint8_t> file) {
    std::vector<std::uint8_t> image(file.begin(), file.end());
    const DataFileFrame& frame = kGameDatFrame;
    const auto header_length = static_cast<std::size_t>(frame.headerLength);
    const ScrambleSeeds seeds = ReadFrameSeeds(image, frame);
    CheckBytes unchecked{};
    // Descrambling covers the copy from the header's end to the end of the file, with no check
    // bytes verified.
    DescrambleDataFile(image, header_length, image.size(), seeds, CheckMode::kNone, unchecked);

    DataFileBuffer cursor(image);
    cursor.SkipDataBytes(header_length);
    const std::int32_t flag_count = cursor.ReadDataCount(1);
    GrowTo(gameInfo.gameFlags, flag_count);
    for (std::int32_t i = 0; i < flag_count; ++i)
        gameInfo.gameFlags[static_cast<std::size_t>(i)] = cursor.ReadDataSignedByte();

    const std::int32_t string_count = cursor.ReadDataCount(4);
    GrowTo(gameInfo.gameStrings, string_count);
    // The string loop stops once the cursor reports damage, so later strings keep their defaults.
    // Flags and 16-bit values are read regardless.
    for (std::int32_t i = 0; i < string_count && !cursor.damaged(); ++i)
        gameInfo.gameStrings[static_cast<std::size_t>(i)] = cursor.ReadDataString();

    const std::int32_t end_offset = cursor.ReadDataInt();
    const std::int32_t key_length = cursor.ReadDataInt();
    const std::int32_t value_count = cursor.ReadDataCount(2);
    GrowTo(gameInfo.gameValues16, value_count);
    for (std::int32_t i = 0; i < value_count; ++i)
        gameInfo.gameValues16[static_cast<std::size_t>(i)] = cursor.ReadDataShort();
    const std::int32_t table_a = cursor.ReadDataInt();
    const std::int32_t table_b = cursor.ReadDataInt();

    // The key tables are read only while the cursor is undamaged; otherwise gameStrings[2] keeps
    // its previous value.
    bool intact = !cursor.damaged();
    if (intact) {
        const std::vector<std::uint16_t> a = ReadOffsetTable(cursor, table_a, key_length);
        const std::vector<std::uint16_t> b = ReadOffsetTable(cursor, table_b, key_length);
        intact = !cursor.damaged();
        std::string key;
        for (std::size_t i = 0; intact && i < a.size(); ++i) {
            // Positions are absolute in the whole file and wrap at 65536.
            const std::size_t position = static_cast<std::uint16_t>(a[i] + b[i]);
            if (position >= image.size())
                intact = false;
            else
                key.push_back(static_cast<char>(image[position]));
        }
        gameInfo.gameStrings[2] = intact ? key : std::string();
    }
    // The end offset must point inside the image at kEndByte. This check runs even when earlier
    // reads failed.
    if (end_offset < 0 || static_cast<std::size_t>(end_offset) >= image.size() ||
        image[static_cast<std::size_t>(end_offset)] != kEndByte)
        intact = false;
    // Index 3 exists because the constructor's defaults give 18 flags and GrowTo never shrinks the
    // list.
    gameInfo.gameFlags[3] = 1;
    return intact;
}

bool LoadGameInfo(GameInfo& gameInfo, const std::string& path) {
    const auto image = ReadWholeDataFile(path);
    // A missing file is announced in an OK/Cancel box whose answer is not used, and the caller
    // gets false.
    if (!image) {
        ShowSystemMessageBox(FormatText(kMissingFormat, PathInSystemForm(path).c_str()),
                             kLoadErrorCaption, MessageBoxButtons::kOkCancel);
        return false;
    }
    // A damaged file still returns true, and the values parsed up to that point stay in use after
    // the report.
    if (!ParseGameInfo(gameInfo, *image))
        ShowErrorBox(kDamagedText, "", "");
    return true;
}

}  // namespace game
