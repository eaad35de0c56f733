/*
 * Routes reads and stores addressed by a database ID to the user database, the system database, or
 * a changeable database, after decoding the ID into type, data and content fields. Every store
 * goes through StoreValueOfKind. It grows the target's records, checks the content's kind, and
 * then either writes the value or shows a report. The report is chosen by the value's kind, the
 * ID's kind and whether a database was given. Reads grow only when their source is CDataBase.
 * HeldDataBaseText and DataBaseTextRoom look at text in place and grow nothing.
 */
#include "game/core/databases/variable_data_bases.h"

#include <type_traits>

#include "game/core/data_files/string_bound.h"
#include "game/core/databases/database.h"
#include "game/core/messages/variable_reports.h"

namespace game {
namespace {

// The reports of a store that finds a content of the other kind, by the database it goes to.
struct OtherKindReports {
    VariableReport user;
    VariableReport system;
    VariableReport liveChangeable;
    VariableReport givenChangeable;
};

// Reports for storing text where the content holds numbers, one for each of the four database
// cases.
constexpr OtherKindReports kNumberFoundForText{VariableReport::kNumberIntoUserDataBase,
                                               VariableReport::kNumberIntoSystemDataBase,
                                               VariableReport::kNumberIntoLiveChangeableDataBase,
                                               VariableReport::kNumberIntoGivenChangeableDataBase};
// Reports for storing a number where the content holds text; the live and the given changeable
// cases share one report.
constexpr OtherKindReports kTextFoundForNumber{
    VariableReport::kTextIntoUserDataBase, VariableReport::kTextIntoSystemDataBase,
    VariableReport::kTextIntoChangeableDataBase, VariableReport::kTextIntoChangeableDataBase};

// Any kind other than user or system counts as changeable, and a null database means the store
// went to the live CDataBase, the same way DataBaseForId resolves it.
VariableReport OtherKindReport(const OtherKindReports& reports, VariableIdKind kind,
                               const DataBase* database) {
    if (kind == VariableIdKind::kUserDataBase)
        return reports.user;
    if (kind == VariableIdKind::kSystemDataBase)
        return reports.system;
    return database == nullptr ? reports.liveChangeable : reports.givenChangeable;
}

template <typename Value>
bool StoreValueOfKind(VariableIdKind kind, std::int32_t id, const Value& value,
                      DataBase* database) {
    // Only std::string takes the text path; the std::int32_t overload takes the number path.
    constexpr bool kText = std::is_same_v<Value, std::string>;
    DataBase& target = DataBaseForId(kind, database);
    const DataBaseAddress address = DecodeDataBaseId(id);
    // Growing comes before the kind check, so even a refused or reported store leaves the type
    // with at least address.data + 1 records.
    GrowDataBaseFor(target, address);
    // The kind belongs to the type and content column, not to one record, so any data index gets
    // the same answer.
    const int content_kind = target.GetDBContentKind(address.type, address.content);
    if (content_kind == (kText ? kDataBaseText : kDataBaseNumber)) {
        if constexpr (kText)
            target.WriteDBString(address.type, address.data, address.content, value);
        else
            target.WriteDBValue(address.type, address.data, address.content, value);
        return true;
    }
    if (content_kind != (kText ? kDataBaseNumber : kDataBaseText))
        return false;  // a content the type does not have: nothing to store into
    ShowVariableReport(
        OtherKindReport(kText ? kNumberFoundForText : kTextFoundForNumber, kind, database), id);
    return false;
}

// The database and the fields a read by database ID takes its value from.
struct DataBaseRead {
    DataBase& source;
    DataBaseAddress address;
};

DataBaseRead PrepareRead(VariableIdKind kind, std::int32_t id, DataBase* database) {
    // The read holds a reference into the chosen database, so it must not outlive that database.
    DataBaseRead read{DataBaseForId(kind, database), DecodeDataBaseId(id)};
    // Only CDataBase grows before a read, which matches its stores; the user, system and other
    // given databases are read as they stand.
    if (&read.source == &CDataBase)
        GrowDataBaseFor(read.source, read.address);
    return read;
}

}  // namespace

// A changeable-range ID with given == nullptr resolves to CDataBase; with a given database, it
// resolves to that one.
DataBase& DataBaseForId(VariableIdKind kind, DataBase* given) {
    if (kind == VariableIdKind::kUserDataBase)
        return UserDataBase;
    if (kind == VariableIdKind::kSystemDataBase)
        return SysDataBase;
    return given != nullptr ? *given : CDataBase;
}

void GrowDataBaseFor(DataBase& database, const DataBaseAddress& address) {
    // Grows only when needed: with 5 records and address.data 7, the list becomes 8 long, while
    // address.data 4 leaves it alone. The new length is computed in 64 bits.
    if (database.GetDBDataCount(address.type) <= address.data)
        database.ResizeDBDataList(address.type, std::int64_t{address.data} + 1);
}

std::int32_t ReadNumberFromDataBase(VariableIdKind kind, std::int32_t id, DataBase* database) {
    const DataBaseRead read = PrepareRead(kind, id, database);
    return read.source.ReadDBValue(read.address.type, read.address.data, read.address.content);
}

std::string ReadTextFromDataBase(VariableIdKind kind, std::int32_t id, DataBase* database) {
    const DataBaseRead read = PrepareRead(kind, id, database);
    return read.source.ReadDBString(read.address.type, read.address.data, read.address.content);
}

std::optional<std::string_view> HeldDataBaseText(VariableIdKind kind, std::int32_t id,
                                                 DataBase* database) {
    // No growing and no CDataBase special case, unlike PrepareRead.
    const DataBaseAddress address = DecodeDataBaseId(id);
    return DataBaseForId(kind, database).HeldDBText(address.type, address.data, address.content);
}

std::size_t DataBaseTextRoom(VariableIdKind kind, std::int32_t id, DataBase* database,
                             std::size_t heldBytes) {
    const DataBase& target = DataBaseForId(kind, database);
    const DataBaseAddress address = DecodeDataBaseId(id);
    // Number contents, and any content that is not text, get the single-string bound whatever
    // heldBytes is.
    if (target.GetDBContentKind(address.type, address.content) != kDataBaseText)
        return kMaxStringBytes;
    const std::optional<std::string_view> present =
        target.HeldDBText(address.type, address.data, address.content);
    // The size of the text being replaced goes in as bytes given back; an absent text counts as 0.
    return RoomInTextTotal(heldBytes, present ? present->size() : 0);
}

bool StoreIntoDataBase(VariableIdKind kind, std::int32_t id, std::int32_t value,
                       DataBase* database) {
    // Both overloads share one template, which picks the number or text path from the value's
    // type.
    return StoreValueOfKind(kind, id, value, database);
}

bool StoreIntoDataBase(VariableIdKind kind, std::int32_t id, const std::string& text,
                       DataBase* database) {
    return StoreValueOfKind(kind, id, text, database);
}

}  // namespace game
