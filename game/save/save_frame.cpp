/*
 * Builds a save file's bytes, and writes and checks the title block that follows the opening
 * sentinel. The version written with the title is also set on the buffer, so the body is laid out,
 * and later read, in that version's layout. The finished block goes to SealDataFile with the
 * chosen header.
 */
#include "game/save/save_frame.h"

#include <string>

#include "game/core/data_files/data_file_scrambler.h"
#include "game/core/data_files/save_buffer.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/settings/game_info.h"
#include "game/save/save_body.h"
#include "game/save/save_fields.h"
#include "game/save/save_frame_texts.h"

namespace game {
namespace {

const std::string& GameTitle() {
    // An empty title is used when the game has no strings; the writer and the checker both use it,
    // so such a game still matches its own saves.
    static const std::string kNoTitle;
    return TheGameInfo.gameStrings.empty() ? kNoTitle : TheGameInfo.gameStrings[0];
}

}  // namespace

std::vector<std::uint8_t> BuildSaveFile(const SaveParts& parts, std::int16_t version,
                                        const ScrambleHeader& header) {
    const DataFileFrame& frame = kSaveFileFrame;
    SaveBuffer save;
    // Zeroed room for the header is reserved first; SealDataFile then gets the whole block with
    // it.
    save.WriteBytes(std::vector<std::uint8_t>(static_cast<std::size_t>(frame.headerLength)).data(),
                    static_cast<std::size_t>(frame.headerLength));
    save.WriteByte(kSaveSentinel);
    WriteSaveTitle(save, version);
    WriteSaveBody(save, parts);
    save.WriteByte(kSaveSentinel);
    // Only the bytes up to end() are kept, not the buffer's whole block.
    std::vector<std::uint8_t> file(save.block().begin(),
                                   save.block().begin() + static_cast<long>(save.end()));
    SealDataFile(file, frame, header);
    return file;
}

void WriteSaveTitle(SaveBuffer& save, std::int16_t version) {
    WriteStr16(save, GameTitle());
    WriteInt16(save, version);
    save.set_version(static_cast<std::uint16_t>(version));
}

bool CheckSaveTitle(SaveBuffer& save, TitleReport report) {
    std::string title;
    std::int16_t version = 0;
    if (!ReadStr16(save, title) || !ReadInt16(save, version))
        return false;
    // The version is set before the title is compared, so a refused file still leaves it on the
    // buffer.
    save.set_version(static_cast<std::uint16_t>(version));
    if (title == GameTitle())
        return true;
    // kQuiet lets the acceptability checks refuse a foreign save without a box.
    if (report == TitleReport::kShown)
        ShowErrorBox(kSaveErrorLine, FormatText(kForeignGameFormat, title.c_str()), "");
    return false;
}

}  // namespace game
