/*
 * Serializes common events into two containers: a data file framed by tag bytes and sealed with
 * seeds, and a plain file led by a magic number. Both go through WriteRecords, which writes the
 * event count and then each event through WriteCommonEvent. Every record starts with the same
 * fixed fields and command list. The layout byte then decides how many further sections follow,
 * and each section is closed by a marker byte. A reader can therefore stop at whichever section
 * the layout ends with.
 */
#include "tools/lib/data_writers/common_event_writer.h"

#include <algorithm>

#include "game/core/data_files/data_file_buffer.h"
#include "game/core/events/event_record_io.h"
#include "tools/lib/data_writers/data_file_writer.h"

namespace tools {
namespace {

// Opens and closes the record list in the data file only; the .common file uses kCommonFileMagic
// instead.
constexpr std::uint8_t kListTag = 0x8F;
constexpr std::int32_t kCommonFileMagic = 0x030C386C;

// A count-prefixed string list, which is the shape of every text list in a record.
void WriteTexts(game::DataFileBuffer& cursor, const std::vector<std::string>& texts) {
    cursor.WriteDataInt(static_cast<std::int32_t>(texts.size()));
    for (const auto& text : texts)
        cursor.WriteDataString(text);
}

void WriteNumbers(game::DataFileBuffer& cursor, const std::vector<std::int32_t>& numbers) {
    cursor.WriteDataInt(static_cast<std::int32_t>(numbers.size()));
    for (std::int32_t number : numbers)
        cursor.WriteDataInt(number);
}

void WriteSecondSection(game::DataFileBuffer& cursor, const game::CommonEvent& event) {
    WriteTexts(cursor, event.texts);
    cursor.WriteDataInt(static_cast<std::int32_t>(event.kinds.size()));
    // The kinds bytes go out raw after their count, one byte each, with no per-item framing.
    cursor.WriteDataBytes(event.kinds.data(), event.kinds.size());
    cursor.WriteDataInt(static_cast<std::int32_t>(event.textLists.size()));
    for (const auto& list : event.textLists)
        WriteTexts(cursor, list);
    cursor.WriteDataInt(static_cast<std::int32_t>(event.numberLists.size()));
    for (const auto& list : event.numberLists)
        WriteNumbers(cursor, list);
    WriteNumbers(cursor, event.numbers);
}

void WriteRecords(game::DataFileBuffer& cursor, const std::vector<game::CommonEvent>& events,
                  std::uint8_t layout) {
    cursor.WriteDataInt(static_cast<std::int32_t>(events.size()));
    for (const auto& event : events)
        WriteCommonEvent(cursor, event, layout);
}

}  // namespace

void WriteCommonEvent(game::DataFileBuffer& cursor, const game::CommonEvent& event,
                      std::uint8_t layout, const std::string& trailingText) {
    cursor.WriteDataByte(layout);
    cursor.WriteDataInt(event.number);
    cursor.WriteDataByte(event.trigger);
    cursor.WriteDataInt(event.conditionVariable);
    cursor.WriteDataInt(event.conditionValue);
    cursor.WriteDataByte(event.extraByte1);
    cursor.WriteDataByte(event.extraByte2);
    cursor.WriteDataString(event.name);
    cursor.WriteDataInt(static_cast<std::int32_t>(event.commands.size()));
    for (const auto& command : event.commands)
        game::WriteEventCommand(cursor, command);
    cursor.WriteDataInt(static_cast<std::int32_t>(event.byteList.size()));
    cursor.WriteDataBytes(event.byteList.data(), event.byteList.size());
    // byteListText is present only when the byte list is nonempty, so a reader must check the
    // count before expecting the string.
    if (!event.byteList.empty())
        cursor.WriteDataString(event.byteListText);

    // Markers are capped at kNames: layouts 0x90 and 0x91 both write 0x90 here, while 0x8E and
    // 0x8F write their own value.
    cursor.WriteDataByte(std::min(layout, CommonEventLayout::kNames));
    // Layout 0x8E ends after the first marker, without the second section.
    if (layout == CommonEventLayout::kOldest)
        return;
    WriteSecondSection(cursor, event);
    cursor.WriteDataByte(std::min(layout, CommonEventLayout::kNames));
    if (layout == CommonEventLayout::kTexts)
        return;
    cursor.WriteDataInt(event.extraNumber);
    // Exactly kSelfVariableCount names are always written: missing entries become empty strings
    // and any names past the count are dropped.
    for (std::size_t i = 0; i < game::CommonEvent::kSelfVariableCount; ++i)
        cursor.WriteDataString(i < event.selfVariableNames.size() ? event.selfVariableNames[i]
                                                                  : std::string());
    // This marker is the layout itself, so 0x90 ends here with 0x90, while 0x91 writes 0x91, the
    // trailing text, and one more 0x91.
    cursor.WriteDataByte(layout);
    if (layout == CommonEventLayout::kNames)
        return;
    cursor.WriteDataString(trailingText);
    cursor.WriteDataByte(CommonEventLayout::kTrailingText);
}

std::vector<std::uint8_t> WriteCommonEventData(const std::vector<game::CommonEvent>& events,
                                               std::uint8_t layout,
                                               const game::ScrambleSeeds& seeds) {
    const game::DataFileFrame& frame = game::kDataFileFrame;
    // StartDataFile reserves the frame's header, so the tag and records start behind it and
    // FinishDataFile can seal the whole buffer.
    game::DataFileBuffer cursor = StartDataFile(frame);
    cursor.WriteDataByte(kListTag);
    WriteRecords(cursor, events, layout);
    cursor.WriteDataByte(kListTag);
    return FinishDataFile(cursor, frame, seeds);
}

std::vector<std::uint8_t> WriteCommonEventFile(const std::vector<game::CommonEvent>& events,
                                               std::uint8_t layout) {
    // The .common file gets no frame, header or seeds; the magic is followed directly by the count
    // and the records.
    game::DataFileBuffer cursor;
    cursor.WriteDataInt(kCommonFileMagic);
    WriteRecords(cursor, events, layout);
    return cursor.TakeData();
}

}  // namespace tools
