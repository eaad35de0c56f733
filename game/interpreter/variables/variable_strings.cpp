// The text accessors of the variable ID space.
#include <algorithm>

#include "game/core/data_files/string_bound.h"
#include "game/core/databases/database.h"
#include "game/core/databases/variable_data_bases.h"
#include "game/core/messages/variable_reports.h"
#include "game/core/state/held_texts.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"

namespace game {
namespace {

constexpr char kErrorText[] = "<<ERROR>>";

struct CommonTextAddress {
    std::size_t event;
    int slot;
};
CommonTextAddress DecodeCommonId(std::int32_t id) {
    return {static_cast<std::size_t>((id % 1000000) / 100), id % 100};
}

}  // namespace

// A text past the room of its target is refused whatever it would go into: the target keeps
// its text. A text no longer than the one it replaces fits whatever the total holds, and cannot
// make it larger; a longer one may leave the saves the save cache keeps past the total.
bool VariableStore::StoreStringById(std::int32_t id, const std::string& text, DataBase* database) {
    mapOverride = -1;
    const VariableIdKind kind = ClassifyVariableId(id);
    // The string variables, stored most, without the look-up of every kind.
    const std::optional<std::string_view> present = kind == VariableIdKind::kStringVariable
                                                        ? StringVariableText(id)
                                                        : HeldTextOfKind(kind, id, database);
    const bool grows = !present || text.size() > std::min(present->size(), kMaxStringBytes);
    const std::size_t held = grows ? CountedTextBytes(database) : 0;
    if (grows && !FitsStringBound(text.size(), TextRoomAmong(kind, id, database, present, held)))
        return false;
    switch (kind) {
        case VariableIdKind::kRetiredCommonSelf:
            ShowVariableReport(VariableReport::kStringIntoRetiredCommonSelf, id);
            return false;
        case VariableIdKind::kCommonSelf: {
            const CommonTextAddress at = DecodeCommonId(id);
            if (!IsCommonStringSlot(at.slot)) {
                ShowVariableReport(VariableReport::kTextIntoCommonNumber, id);
                return false;
            }
            // Unlike the numbers, the text lists grow, even past the common events there are.
            if (commonStrings.size() <= at.event)
                commonStrings.resize(at.event + 1);
            auto& texts = commonStrings[at.event];
            const auto index = static_cast<std::size_t>(at.slot - 5);
            if (texts.size() <= index)
                texts.resize(index + 1);
            PutHeldText(texts[index], text);
            break;
        }
        case VariableIdKind::kStringVariable: {
            const auto index = static_cast<std::size_t>(id % 1000000);
            if (stringVariables.size() <= index)
                stringVariables.resize(index + 1);
            PutHeldText(stringVariables[index], text);
            break;
        }
        case VariableIdKind::kSystemString:
            if (!SetSystemString(id % 100000, text))
                return false;
            break;
        case VariableIdKind::kUserDataBase:
        case VariableIdKind::kChangeableDataBase:
        case VariableIdKind::kSystemDataBase:
            if (!StoreIntoDataBase(kind, id, text, database))
                return false;
            break;
        default:
            ShowVariableReport(VariableReport::kTextIntoNumberId, id, 0, text);
            return false;
    }
    if (grows)
        LetGoOfSavesPastTheBound(held - std::min(held, present ? present->size() : 0) +
                                 text.size());
    return true;
}

std::optional<std::string_view> VariableStore::HeldText(std::int32_t id, DataBase* database) const {
    // The string variables, the texts read most, without the classification.
    if (id >= kFirstStringVariableId && id <= kLastStringVariableId)
        return StringVariableText(id);
    return HeldTextOfKind(ClassifyVariableId(id), id, database);
}

std::optional<std::string_view> VariableStore::HeldTextOfKind(VariableIdKind kind, std::int32_t id,
                                                              DataBase* database) const {
    switch (kind) {
        case VariableIdKind::kCommonSelf: {
            const CommonTextAddress at = DecodeCommonId(id);
            if (!IsCommonStringSlot(at.slot))
                return std::nullopt;
            const auto index = static_cast<std::size_t>(at.slot - 5);
            if (at.event >= commonStrings.size() || index >= commonStrings[at.event].size())
                return std::string_view();
            return commonStrings[at.event][index];
        }
        case VariableIdKind::kStringVariable:
            return StringVariableText(id);
        case VariableIdKind::kSystemString:
            return HeldSystemString(id % 100000);
        case VariableIdKind::kUserDataBase:
        case VariableIdKind::kChangeableDataBase:
        case VariableIdKind::kSystemDataBase:
            return HeldDataBaseText(kind, id, database);
        default:
            return std::nullopt;
    }
}

std::size_t VariableStore::TextRoom(std::int32_t id, DataBase* database) const {
    return TextRoomOfKind(ClassifyVariableId(id), id, database);
}

std::size_t VariableStore::TextRoomOfKind(VariableIdKind kind, std::int32_t id,
                                          DataBase* database) const {
    return TextRoomAmong(kind, id, database, HeldTextOfKind(kind, id, database),
                         CountedTextBytes(database));
}

// A database address outside its lists, which a store grows to, and a number content hold no
// text yet: the database tells their room.
std::size_t VariableStore::TextRoomAmong(VariableIdKind kind, std::int32_t id, DataBase* database,
                                         std::optional<std::string_view> present,
                                         std::size_t heldBytes) const {
    if (present)
        return RoomInTextTotal(heldBytes, present->size());
    switch (kind) {
        case VariableIdKind::kUserDataBase:
        case VariableIdKind::kChangeableDataBase:
        case VariableIdKind::kSystemDataBase:
            return DataBaseTextRoom(kind, id, database, heldBytes);
        default:
            return kMaxStringBytes;
    }
}

// A slot's store and changeable database, read from its save, count beside the texts that keep
// their place in the total.
std::size_t VariableStore::CountedTextBytes(const DataBase* database) const {
    std::size_t bytes = StayingTextBytes(this);
    if (this != &TheVariableStore)
        bytes += heldTextBytes_;
    if (database != nullptr && database != &CDataBase && database != &SysDataBase &&
        database != &UserDataBase)
        bytes += database->TextBytes();
    return bytes;
}

// The count stays at zero or above whatever was put into the lists past the store.
void VariableStore::PutHeldText(std::string& slot, const std::string& text) {
    heldTextBytes_ = heldTextBytes_ - std::min(heldTextBytes_, slot.size()) + text.size();
    PutFittedText(slot, text);
}

std::string VariableStore::ReadStringById(std::int32_t id, DataBase* database) {
    const VariableIdKind kind = ClassifyVariableId(id);
    switch (kind) {
        case VariableIdKind::kRetiredCommonSelf:
            ShowVariableReport(VariableReport::kReadRetiredCommonSelf, id);
            return kErrorText;
        case VariableIdKind::kStringVariable:
            return std::string(StringVariableText(id));
        case VariableIdKind::kCommonSelf: {
            const std::optional<std::string_view> held = HeldTextOfKind(kind, id, database);
            return held ? std::string(*held) : kErrorText;
        }
        case VariableIdKind::kSystemString:
            return GetSystemString(id % 100000);
        case VariableIdKind::kUserDataBase:
        case VariableIdKind::kChangeableDataBase:
        case VariableIdKind::kSystemDataBase:
            return ReadTextFromDataBase(kind, id, database);
        default:
            return kErrorText;
    }
}

}  // namespace game
