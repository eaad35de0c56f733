#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/state/variable_ids.h"

namespace game {

class DataBase;

// Content kinds of GetDBContentKind.
constexpr int kDataBaseNumber = 1;
constexpr int kDataBaseText = 2;

// The database a database ID names: the user or system database, or for the changeable
// range the given one (the live CDataBase when none is given).
DataBase& DataBaseForId(VariableIdKind kind, DataBase* given);

// Grows the type's records so that the address's data exists, as stores and reads of the
// live changeable database do. A missing type is reported by the resize.
void GrowDataBaseFor(DataBase& database, const DataBaseAddress& address);

// Reads a number or a text by database ID from the database it names. The live changeable
// database's type grows first, as its stores do.
std::int32_t ReadNumberFromDataBase(VariableIdKind kind, std::int32_t id, DataBase* database);
std::string ReadTextFromDataBase(VariableIdKind kind, std::int32_t id, DataBase* database);

// The text a database ID names, read in place without growing the database; nothing for an
// address outside its lists and for a number content.
std::optional<std::string_view> HeldDataBaseText(VariableIdKind kind, std::int32_t id,
                                                 DataBase* database);

// The most bytes a text stored by database ID may hold among texts that hold `heldBytes`
// together, the text it replaces given back; a number content is held to the bound of one
// string alone.
std::size_t DataBaseTextRoom(VariableIdKind kind, std::int32_t id, DataBase* database,
                             std::size_t heldBytes);

// Stores a number or a text by database ID into the database it names, whose type's records
// grow first. A content of the other kind is left and reported; a content the type does not
// have is left silently. True when the value was stored.
bool StoreIntoDataBase(VariableIdKind kind, std::int32_t id, std::int32_t value,
                       DataBase* database);
bool StoreIntoDataBase(VariableIdKind kind, std::int32_t id, const std::string& text,
                       DataBase* database);

}  // namespace game
