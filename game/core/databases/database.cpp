/*
 * Defines the three global databases and the loader flags, and the plain queries on types: counts,
 * content kinds, address checks and text byte totals.
 */
#include "game/core/databases/database.h"

namespace game {

DataBase SysDataBase;
DataBase UserDataBase;
DataBase CDataBase;
int DBReadError = 0;
int DBFileVersion = 0xC1;
std::uint8_t DBFromSaveBuffer = 0;

DataBase::DataBase() {
    // Each construction, the globals' included, resets both loader flags.
    DBFromSaveBuffer = 0;
    DBFileVersion = 0xC1;
}

std::size_t DataBaseRecord::TextBytes() const {
    std::size_t bytes = 0;
    for (const std::string& text : strings)
        bytes += text.size();
    return bytes;
}

std::size_t DataBaseType::TextBytes() const {
    std::size_t bytes = 0;
    for (const DataBaseRecord& record : records)
        bytes += record.TextBytes();
    return bytes;
}

// Sums the texts of every record of every type.
void DataBase::RecountTextBytes() {
    textBytes_ = 0;
    for (const DataBaseType& type : types)
        textBytes_ += type.TextBytes();
}

int DataBase::GetDBTypeCount() const {
    return static_cast<int>(types.size());
}

int DataBase::GetDBDataCount(int type) const {
    if (type < 0 || type >= GetDBTypeCount())
        return -1;
    const auto& records = types[static_cast<std::size_t>(type)].records;
    // A type without records reports -1, the same as a missing type.
    return records.empty() ? -1 : static_cast<int>(records.size());
}

int DataBase::GetDBContentCount(int type) const {
    if (type < 0 || type >= GetDBTypeCount())
        return 0;
    return static_cast<int>(types[static_cast<std::size_t>(type)].contentCodes.size());
}

int DataBase::GetDBContentKind(int type, int content) const {
    // GetDBContentCount gives 0 for a missing type, so a bad type also fails here.
    if (content < 0 || content >= GetDBContentCount(type))
        return -1;
    // Code / 1000 gives the kind: 2000 gives 2 (text), 1005 gives 1 (number).
    return types[static_cast<std::size_t>(type)].contentCodes[static_cast<std::size_t>(content)] /
           1000;
}

// The data index is checked against the records that exist, so a type without records has no valid
// address.
bool DataBase::HasAddress(int type, int data, int content) const {
    return type >= 0 && type < GetDBTypeCount() && data >= 0 &&
           data < static_cast<int>(types[static_cast<std::size_t>(type)].records.size()) &&
           content >= 0 && content < GetDBContentCount(type);
}

}  // namespace game
