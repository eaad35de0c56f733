/*
 * Reads common-event records from two kinds of image. One is the framed data file, opened by
 * OpenDataFile and checked by DataFileBodyIntact; the other is a ".common" file that starts with a
 * magic number. Both parse all records into a scratch vector first, then resize the list and move
 * the records in, so a damaged image leaves the list as it was. ReadCommonEvent reads a base
 * section, then optional sections whose tags decide how far the layout goes. The file-wide
 * readingFile, set by a ReadingFile guard for one load, lets the tag checks name the file in the
 * version message.
 */
#include "game/core/events/common_event_files.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/core/data_files/damaged_data_file.h"
#include "game/core/data_files/data_file_buffer.h"
#include "game/core/data_files/data_file_loading.h"
#include "game/core/data_files/data_file_scrambler.h"
#include "game/core/events/common_event.h"
#include "game/core/events/common_event_files_texts.h"
#include "game/core/events/event_record_io.h"
#include "game/core/messages/system_message_box.h"

namespace game {
namespace {

// The byte that opens and closes the record list of the data file.
constexpr std::uint8_t kListTag = 0x8F;
constexpr std::int32_t kCommonFileMagic = 0x030C386C;
// The fewest bytes one stored record takes (the oldest layout with no commands or texts).
constexpr std::size_t kMinRecordBytes = 29;

// "コモンイベントファイルの読み込みに失敗しました。\r\n
//  データのバージョンが違う可能性があります、最新ツールでロードしてください。"

// The file whose records are being read, named under the version message; empty when the
// records come from elsewhere.
std::string readingFile;

// Names the file for the messages of one read.
class ReadingFile {
  public:
    // The name is set on construction and cleared on destruction, so it covers only the parse done
    // while the guard lives.
    explicit ReadingFile(const std::string& path) { readingFile = path; }
    ~ReadingFile() { readingFile.clear(); }
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;
};

// A message followed by the file's path on a line of its own, when there is one.
std::string NamingTheFile(const char* text, const std::string& path) {
    return path.empty() ? std::string(text) : text + std::string("\r\n") + path;
}

// Reads a section tag and shows the version message when it is none of the accepted ones.
std::uint8_t ReadSectionTag(DataFileBuffer& cursor, std::initializer_list<std::uint8_t> accepted) {
    const std::uint8_t tag = cursor.ReadDataByte();
    // A tag read from a damaged cursor is not checked, so damage shows no version message here.
    if (!cursor.damaged() && std::find(accepted.begin(), accepted.end(), tag) == accepted.end())
        ShowSystemMessageBox(NamingTheFile(kVersionText, readingFile), kVersionCaption);
    return tag;
}

template <typename List>
std::int32_t GrowForCount(DataFileBuffer& cursor, List& list, std::size_t itemBytes) {
    // ReadDataCount checks the count against itemBytes per item. The list only grows, so with the
    // 10 default texts and a count of 3, entries 0 to 2 are overwritten and 3 to 9 keep their
    // values.
    const std::int32_t count = cursor.ReadDataCount(itemBytes);
    if (list.size() < static_cast<std::size_t>(count))
        list.resize(static_cast<std::size_t>(count));
    return count;
}

void ReadGrowOnlyTexts(DataFileBuffer& cursor, std::vector<std::string>& texts) {
    const std::int32_t count = GrowForCount(cursor, texts, 4);
    for (std::int32_t i = 0; i < count; ++i)
        texts[static_cast<std::size_t>(i)] = cursor.ReadDataString();
}

void ReadGrowOnlyNumbers(DataFileBuffer& cursor, std::vector<std::int32_t>& numbers) {
    const std::int32_t count = GrowForCount(cursor, numbers, 4);
    for (std::int32_t i = 0; i < count; ++i)
        numbers[static_cast<std::size_t>(i)] = cursor.ReadDataInt();
}

void ReadSecondSection(DataFileBuffer& cursor, CommonEvent& event) {
    ReadGrowOnlyTexts(cursor, event.texts);
    const std::int32_t kind_count = cursor.ReadDataCount(1);
    // Unlike the other lists, kinds is replaced to exactly kind_count entries.
    event.kinds.assign(static_cast<std::size_t>(kind_count), 0);
    cursor.ReadDataBytes(event.kinds.data(), event.kinds.size());
    const std::int32_t text_lists = GrowForCount(cursor, event.textLists, 4);
    for (std::int32_t i = 0; i < text_lists; ++i)
        ReadGrowOnlyTexts(cursor, event.textLists[static_cast<std::size_t>(i)]);
    const std::int32_t number_lists = GrowForCount(cursor, event.numberLists, 4);
    for (std::int32_t i = 0; i < number_lists; ++i)
        ReadGrowOnlyNumbers(cursor, event.numberLists[static_cast<std::size_t>(i)]);
    ReadGrowOnlyNumbers(cursor, event.numbers);
}

// Reads count records, numbered from first on, without touching the list: a damaged file
// leaves it as it was.
bool ReadRecords(DataFileBuffer& cursor, std::int32_t count, int first,
                 std::vector<CommonEvent>& records) {
    // Cleared so the output holds only this call's records.
    records.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        records.emplace_back();
        // Stops at the first damaged record; the caller throws the partial vector away.
        if (!ReadCommonEvent(cursor, records.back()))
            return false;
        // The stored number is replaced by the record's position: the third record with first 5
        // becomes 7.
        records.back().number = first + i;
    }
    return true;
}

void PlaceRecords(CommonEventList& list, int first, std::vector<CommonEvent>& records) {
    for (std::size_t i = 0; i < records.size(); ++i)
        list.events[static_cast<std::size_t>(first) + i] = std::move(records[i]);
}

}  // namespace

bool ReadCommonEvent(DataFileBuffer& cursor, CommonEvent& event) {
    // Skips the record's opening tag byte.
    cursor.SkipDataBytes(1);
    event.number = cursor.ReadDataInt();
    event.trigger = cursor.ReadDataByte();
    event.conditionVariable = cursor.ReadDataInt();
    event.conditionValue = cursor.ReadDataInt();
    event.extraByte1 = cursor.ReadDataByte();
    event.extraByte2 = cursor.ReadDataByte();
    event.name = cursor.ReadDataString();
    // The command count is read inline, and ReadCommandList's own result is not used; its damage
    // is caught by the cursor check below.
    ReadCommandList(cursor, cursor.ReadDataInt(), event.commands);
    const std::int32_t byte_count = GrowForCount(cursor, event.byteList, 1);
    cursor.ReadDataBytes(event.byteList.data(), static_cast<std::size_t>(byte_count));
    // The byte list's text is stored only when at least one byte is.
    if (byte_count >= 1)
        event.byteListText = cursor.ReadDataString();
    if (cursor.damaged())
        return false;

    // 0x8E ends the oldest layout after the base section. 0x8F and 0x90, and an unaccepted tag
    // after its message, go on into the second section.
    if (ReadSectionTag(cursor, {0x8E, 0x8F, 0x90}) == 0x8E)
        return !cursor.damaged();
    ReadSecondSection(cursor, event);
    // Only 0x90 goes on to the self-variable names; 0x8F or any other tag ends the record here.
    if (cursor.damaged() || ReadSectionTag(cursor, {0x8F, 0x90}) != 0x90)
        return !cursor.damaged();
    event.extraNumber = cursor.ReadDataInt();
    for (auto& name : event.selfVariableNames)
        name = cursor.ReadDataString();
    // Only 0x91 goes on; the string read after it is discarded, and a last 0x91 tag closes the
    // record.
    if (cursor.damaged() || ReadSectionTag(cursor, {0x90, 0x91}) != 0x91)
        return !cursor.damaged();
    cursor.ReadDataString();
    ReadSectionTag(cursor, {0x91});
    return !cursor.damaged();
}

CommonEventDataResult ParseCommonEventData(std::span<const std::uint8_t> file,
                                           CommonEventList& list) {
    const DataFileFrame& frame = kDataFileFrame;
    OpenedDataFile opened = OpenDataFile(file, frame);
    DataFileBuffer cursor(std::move(opened.image));
    cursor.SkipDataBytes(static_cast<std::size_t>(frame.headerLength));
    // A wrong first byte is kBadTag unless the read itself failed; either way, the list is
    // untouched.
    if (cursor.ReadDataByte() != kListTag)
        return cursor.damaged() ? CommonEventDataResult::kDamaged : CommonEventDataResult::kBadTag;
    const std::int32_t count = cursor.ReadDataCount(kMinRecordBytes);
    std::vector<CommonEvent> records;
    if (!ReadRecords(cursor, count, 0, records))
        return CommonEventDataResult::kDamaged;
    // A missing closing tag still places the records but returns kBadTag, and the body check runs
    // only when the tag is there, at the position just past it.
    const bool closed = cursor.ReadDataByte() == kListTag;
    if (cursor.damaged())
        return CommonEventDataResult::kDamaged;
    if (closed && !DataFileBodyIntact(cursor.data(), frame, opened,
                                      static_cast<std::size_t>(cursor.GetDataPosition())))
        return CommonEventDataResult::kDamaged;
    // Resizing to count drops any events past the loaded ones, so the list is replaced, not
    // merged.
    list.Resize(static_cast<std::size_t>(count));
    PlaceRecords(list, 0, records);
    return closed ? CommonEventDataResult::kLoaded : CommonEventDataResult::kBadTag;
}

bool LoadCommonEventData(CommonEventList& list, const std::string& name) {
    const std::string path = "Data\\" + name;
    const auto image = ReadWholeDataFile(path);
    if (!image) {
        ShowSystemMessageBox(NamingTheFile(kMissingText, path), kMissingCaption);
        return false;
    }
    // The guard covers only the parse; the missing-file message above names the path directly.
    const ReadingFile reading(path);
    const CommonEventDataResult result = ParseCommonEventData(*image, list);
    if (result == CommonEventDataResult::kDamaged)
        StopOnDamagedDataFile(path);
    return result == CommonEventDataResult::kLoaded;
}

int ParseCommonEventFile(std::span<const std::uint8_t> file, CommonEventList& list, int first,
                         bool readRecords) {
    DataFileBuffer cursor(std::vector<std::uint8_t>(file.begin(), file.end()));
    // A negative first is refused before anything is touched.
    if (cursor.ReadDataInt() != kCommonFileMagic || cursor.damaged() || first < 0)
        return -1;
    const std::int32_t count = cursor.ReadDataCount(kMinRecordBytes);
    std::vector<CommonEvent> records;
    // With readRecords false, nothing is read, yet the list still grows: first 10 and count 4 on a
    // 10-entry list give 14 entries, with 10 to 13 fresh and numbered.
    if (cursor.damaged() || (readRecords && !ReadRecords(cursor, count, first, records)))
        return -1;
    const std::size_t end = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
    // Taking the max keeps the list from ever shrinking.
    list.Resize(std::max(list.events.size(), end));
    PlaceRecords(list, first, records);
    return count;
}

int LoadCommonEventFile(CommonEventList& list, const std::string& path, int first,
                        bool readRecords) {
    const auto image = ReadWholeDataFile(path);
    // The guard is built even when the file could not be read, and no message is shown for a
    // missing file.
    const ReadingFile reading(path);
    return image ? ParseCommonEventFile(*image, list, first, readRecords) : -1;
}

}  // namespace game
