/*
 * Reads and writes single values of a database, addressed by type, record (data) and content. Each
 * content has a code: its thousands part gives the kind, 1 for a number and 2 for a text, and the
 * remainder gives the slot in the record's number or text list. The number reads and writes go
 * through that code to the numbers list. The text reads, WriteDBString and HeldDBText all share
 * TextAt for the text list. A type or record past its count shows an error box and sets
 * DBReadError; other address failures return 0, -1, null or the error text without a box.
 */
#include "game/core/data_files/string_bound.h"
#include "game/core/databases/database.h"
#include "game/core/databases/database_access_texts.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"

namespace game {
namespace {

constexpr char kErrorText[] = "<<ERROR>>";

constexpr int kNumberKind = 1;
constexpr int kStringKind = 2;

// The slot a content code names in its record, or -1 when the record has no such slot.
template <typename List>
int SlotIn(const List& slots, std::int32_t code) {
    // Example: code 1003 gives slot 3 and code 2000 gives slot 0. A negative code leaves a
    // negative remainder and so gives -1, as does a slot at or past the list's size.
    const int slot = code % 1000;
    return slot >= 0 && slot < static_cast<int>(slots.size()) ? slot : -1;
}

}  // namespace

std::int32_t DataBase::ReadDBValue(int type, int data, int content, std::int32_t* out) {
    if (type >= GetDBTypeCount()) {
        ShowErrorBox(FormatText(kValueTypeError, type), GetProcessingPointText(), "");
        DBReadError = 1;
        return 0;
    }
    if (type < 0)
        return 0;
    if (data >= GetDBDataCount(type)) {
        ShowErrorBox(FormatText(kValueDataError, type, data), "", "");
        DBReadError = 1;
        // A record past the count still answers with the content's default from the type
        // description, or 0 when the type or content has none.
        if (static_cast<std::size_t>(type) >= typeDescs.size() || content < 0)
            return 0;
        const auto& defaults = typeDescs[static_cast<std::size_t>(type)].contentDefaults;
        return static_cast<std::size_t>(content) < defaults.size()
                   ? defaults[static_cast<std::size_t>(content)]
                   : 0;
    }
    // Addresses that HasAddress refuses give -1, not the 0 of the checks above, and show no box.
    if (!HasAddress(type, data, content))
        return -1;
    const auto& kind = types[static_cast<std::size_t>(type)];
    const std::int32_t code = kind.contentCodes[static_cast<std::size_t>(content)];
    // A text content reads as 0 and leaves *out untouched.
    if (code / 1000 == kStringKind)
        return 0;
    const auto& numbers = kind.records[static_cast<std::size_t>(data)].numbers;
    const int slot = SlotIn(numbers, code);
    // A number code whose slot lies outside the record's numbers reads as 0, and that 0 is still
    // stored in *out.
    const std::int32_t value = slot >= 0 ? numbers[static_cast<std::size_t>(slot)] : 0;
    if (out != nullptr)
        *out = value;
    return value;
}

std::string DataBase::ReadDBString(int type, int data, int content, std::string* out) {
    if (type >= GetDBTypeCount()) {
        ShowErrorBox(kStringTypeError, "", "");
        DBReadError = 1;
        return kErrorText;
    }
    if (data >= GetDBDataCount(type)) {
        ShowErrorBox(kStringDataError, GetProcessingPointText(), "");
        DBReadError = 1;
        return kErrorText;
    }
    const int content_count = GetDBContentCount(type);
    if (content >= content_count) {
        ShowErrorBox(kStringContentError,
                     FormatText(kStringContentDetail, type, data, content, content_count),
                     GetProcessingPointText());
        DBReadError = 1;
        return kErrorText;
    }
    // Contents that pass the count check can still fail here, for instance a number content,
    // giving the error text without a box.
    const std::string* text = TextAt(type, data, content);
    if (text == nullptr)
        return kErrorText;
    if (out != nullptr)
        *out = *text;
    return *text;
}

std::int32_t* DataBase::GetDBValuePointer(int type, int data, int content, int wantValue) {
    if (!HasAddress(type, data, content))
        return nullptr;
    auto& kind = types[static_cast<std::size_t>(type)];
    std::int32_t& code = kind.contentCodes[static_cast<std::size_t>(content)];
    // With wantValue 0 the caller gets the content's code itself, so writing through it changes
    // the kind and slot that every record of the type is read by.
    if (wantValue == 0)
        return &code;
    auto& numbers = kind.records[static_cast<std::size_t>(data)].numbers;
    const int slot = SlotIn(numbers, code);
    if (code / 1000 != kNumberKind || slot < 0)
        return nullptr;
    // The pointer addresses a vector element and stays usable only while that record's numbers
    // list is not resized, as ResizeDBDataList does.
    return &numbers[static_cast<std::size_t>(slot)];
}

bool DataBase::WriteDBValue(int type, int data, int content, std::int32_t value) {
    // Fails, writing nothing, for text contents, for slots missing from the record and for
    // addresses HasAddress refuses.
    std::int32_t* cell = GetDBValuePointer(type, data, content, 1);
    if (cell == nullptr)
        return false;
    *cell = value;
    return true;
}

bool DataBase::WriteDBString(int type, int data, int content, const std::string& value) {
    // The one lookup serves the reads and the writes; here the database is not const.
    auto* text = const_cast<std::string*>(TextAt(type, data, content));
    if (text == nullptr)
        return false;
    // textBytes_ drops by the old text's length and rises by the new value's, so replacing a
    // 5-byte text with a 3-byte one lowers the count by 2.
    GiveBackTextBytes(text->size());
    textBytes_ += value.size();
    PutFittedText(*text, value);
    return true;
}

std::optional<std::string_view> DataBase::HeldDBText(int type, int data, int content) const {
    const std::string* text = TextAt(type, data, content);
    if (text == nullptr)
        return std::nullopt;
    // The view points into the stored string and lasts only until that text is rewritten or its
    // record list is resized.
    return std::string_view(*text);
}

const std::string* DataBase::TextAt(int type, int data, int content) const {
    if (!HasAddress(type, data, content))
        return nullptr;
    const auto& kind = types[static_cast<std::size_t>(type)];
    const std::int32_t code = kind.contentCodes[static_cast<std::size_t>(content)];
    const auto& strings = kind.records[static_cast<std::size_t>(data)].strings;
    const int slot = SlotIn(strings, code);
    if (code / 1000 != kStringKind || slot < 0)
        return nullptr;
    return &strings[static_cast<std::size_t>(slot)];
}

}  // namespace game
