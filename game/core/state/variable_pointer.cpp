/*
 * Finds the integer cell behind a numeric variable ID for the load-time pre-pass. Database IDs are
 * resolved through the database for their kind, plain variables through their set, and
 * common-event number slots by a bounds-checked lookup. Text slots, unreached cells and every
 * other kind give null.
 */
#include "game/core/databases/database.h"
#include "game/core/databases/variable_data_bases.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"

namespace game {
namespace {

// Returns null rather than growing the lists when either index is out of range.
std::int32_t* CellOf(std::deque<std::deque<std::int32_t>>& lists, std::size_t list,
                     std::size_t index) {
    if (list >= lists.size() || index >= lists[list].size())
        return nullptr;
    return &lists[list][index];
}

}  // namespace

std::int32_t* VariableStore::GetVariablePointer(std::int32_t id, int commonEvent) {
    const VariableIdKind kind = ClassifyVariableId(id);
    // Above 16000000 only database values have cells.
    if (id > 16000000) {
        if (kind != VariableIdKind::kUserDataBase && kind != VariableIdKind::kChangeableDataBase &&
            kind != VariableIdKind::kSystemDataBase)
            return nullptr;
        const DataBaseAddress address = DecodeDataBaseId(id);
        return DataBaseForId(kind, nullptr)
            .GetDBValuePointer(address.type, address.data, address.content, 1);
    }
    if (kind == VariableIdKind::kVariable) {
        if (std::int32_t* cell = PlainVariableCell(id))
            return cell;
    }
    // A negative commonEvent means no running common event, so no common-event cell is served at
    // all.
    if (commonEvent < 0)
        return nullptr;
    if (id >= 1600000 && id <= 1600099) {
        if (IsCommonStringSlot(id % 100))
            return nullptr;
        return CellOf(commonNumbers, static_cast<std::size_t>(commonEvent),
                      static_cast<std::size_t>(id % 100));
    }
    // For example, 15000312 is common event 3, slot 12, while 15000307 is a text slot and gives
    // null.
    if (kind == VariableIdKind::kCommonSelf && !IsCommonStringSlot(id % 100))
        return CellOf(commonNumbers, static_cast<std::size_t>((id % 1000000) / 100),
                      static_cast<std::size_t>(id % 100));
    return nullptr;
}

}  // namespace game
