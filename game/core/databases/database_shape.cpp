/*
 * Changes the length of a type's record list and resets records, keeping the database's text byte
 * count in step. Texts cut away or cleared give their bytes back through GiveBackTextBytes. Both
 * ResizeDBDataList and ResetDBRecord put the type's content defaults into number contents through
 * WriteDBValue. For that to work, the number lists must already be sized to the type's codes when
 * they write.
 */
#include <algorithm>

#include "game/core/data_files/string_bound.h"
#include "game/core/databases/database.h"
#include "game/core/databases/database_shape_texts.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"

namespace game {
namespace {

constexpr int kNumberKind = 1;
constexpr int kStringKind = 2;

struct SlotCounts {
    std::size_t numbers = 0;
    std::size_t strings = 0;
};

SlotCounts CountSlots(const DataBaseType& type) {
    SlotCounts counts;
    for (std::int32_t code : type.contentCodes) {
        counts.numbers += code / 1000 == kNumberKind;
        counts.strings += code / 1000 == kStringKind;
    }
    return counts;
}

std::int32_t DefaultOf(const DataBase& db, int type, std::size_t content) {
    if (static_cast<std::size_t>(type) >= db.typeDescs.size())
        return 0;
    const auto& defaults = db.typeDescs[static_cast<std::size_t>(type)].contentDefaults;
    return content < defaults.size() ? defaults[content] : 0;
}

}  // namespace

// The count stays at zero or above whatever was put into the records past the writes.
void DataBase::GiveBackTextBytes(std::size_t bytes) {
    // Example: with 5 bytes counted, giving back 8 leaves 0 rather than wrapping the unsigned
    // count.
    textBytes_ -= std::min(textBytes_, bytes);
}

void DataBase::ResizeDBDataList(int type, std::int64_t n) {
    if (type >= GetDBTypeCount()) {
        ShowErrorBox(FormatText(kResizeTypeError, type), GetProcessingPointText(), "");
        return;
    }
    if (type < 0 || n < 0)
        return;
    auto& kind = types[static_cast<std::size_t>(type)];
    const auto old_count = kind.records.size();
    // The record limit applies only to growth, so a list already above kMaxDBRecordCount may still
    // be cut to any smaller size.
    if (n > kMaxDBRecordCount && static_cast<std::uint64_t>(n) > old_count) {
        ShowErrorBox(
            FormatText(kResizeCountError, type, static_cast<long long>(n), kMaxDBRecordCount),
            GetProcessingPointText(), "");
        return;
    }
    const auto new_count = static_cast<std::size_t>(n);
    DataBaseTypeDesc* desc = static_cast<std::size_t>(type) < typeDescs.size()
                                 ? &typeDescs[static_cast<std::size_t>(type)]
                                 : nullptr;
    // Records and texts cut away give their bytes back.
    for (std::size_t data = new_count; data < old_count; ++data)
        GiveBackTextBytes(kind.records[data].TextBytes());
    if (old_count < new_count) {
        kind.records.resize(new_count);
        // Growing adds as many data names as records were added, counted from the names list's own
        // length. Shrinking cuts the names to the new record count.
        if (keepDataNames != 0 && desc != nullptr)
            desc->dataNames.resize(desc->dataNames.size() + (new_count - old_count));
    } else {
        kind.records.resize(new_count);
        if (keepDataNames != 0 && desc != nullptr)
            desc->dataNames.resize(new_count);
    }
    // Every record, old or new, is brought to the slot counts the codes give. Text slots beyond
    // that give their bytes back before being cut.
    const SlotCounts counts = CountSlots(kind);
    for (auto& record : kind.records) {
        record.numbers.resize(counts.numbers, 0);
        for (std::size_t slot = counts.strings; slot < record.strings.size(); ++slot)
            GiveBackTextBytes(record.strings[slot].size());
        record.strings.resize(counts.strings);
    }
    // Only added records get defaults, and only after the sizing above, since WriteDBValue fails
    // on a slot the numbers list lacks.
    for (std::size_t data = old_count; data < new_count; ++data) {
        for (std::size_t content = 0; content < kind.contentCodes.size(); ++content) {
            if (kind.contentCodes[content] / 1000 == kNumberKind)
                WriteDBValue(type, static_cast<int>(data), static_cast<int>(content),
                             DefaultOf(*this, type, content));
        }
    }
}

void DataBase::ResetDBRecord(int type, int data) {
    if (type >= GetDBTypeCount()) {
        ShowErrorBox(FormatText(kResetTypeError, type), "", "");
        return;
    }
    if (type < 0 || data < 0 ||
        data >= static_cast<int>(types[static_cast<std::size_t>(type)].records.size()))
        return;
    auto& kind = types[static_cast<std::size_t>(type)];
    auto& record = kind.records[static_cast<std::size_t>(data)];
    std::fill(record.numbers.begin(), record.numbers.end(), 0);
    GiveBackTextBytes(record.TextBytes());
    for (std::string& text : record.strings)
        PutFittedText(text, std::string());
    const bool has_desc = static_cast<std::size_t>(type) < typeDescs.size();
    // Unlike ResizeDBDataList, a reset writes a default only where the description lists one;
    // other number contents stay at the 0 from the fill above.
    for (std::size_t content = 0; content < kind.contentCodes.size(); ++content) {
        if (kind.contentCodes[content] / 1000 == kNumberKind && has_desc &&
            content < typeDescs[static_cast<std::size_t>(type)].contentDefaults.size())
            WriteDBValue(type, data, static_cast<int>(content), DefaultOf(*this, type, content));
    }
}

}  // namespace game
