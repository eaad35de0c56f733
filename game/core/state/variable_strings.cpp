// The text accessors of the variable ID space.
#include <algorithm>

#include "game/core/data_files/string_bound.h"
#include "game/core/databases/variable_data_bases.h"
#include "game/core/messages/variable_reports.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"

namespace game {
namespace {

// Returned by ReadStringById for ids that cannot hold a text.
constexpr char kErrorText[] = "<<ERROR>>";

// Where a common-event text lives: the event index and the slot within that event.
struct CommonTextAddress {
    std::size_t event;
    int slot;
};
// Event is the second-lowest pair of digits upward below the millions, slot the last two digits:
// id 15000307 gives 307, so event 3 and slot 7, which is text index 2 since text slots are counted
// from slot 5.
CommonTextAddress DecodeCommonId(std::int32_t id) {
    return {static_cast<std::size_t>((id % 1000000) / 100), id % 100};
}

}  // namespace

// A text past the string bound is refused whatever it would go into: the target keeps its text.
void VariableStore::StoreStringById(std::int32_t id, const std::string& text, DataBase* database) {
    // Cleared on every call, before any check, so a refused text clears it too.
    mapOverride = -1;
    if (!FitsStringBound(text.size()))
        return;
    const VariableIdKind kind = ClassifyVariableId(id);
    switch (kind) {
        case VariableIdKind::kRetiredCommonSelf:
            ShowVariableReport(VariableReport::kStringIntoRetiredCommonSelf, id);
            return;
        case VariableIdKind::kCommonSelf: {
            const CommonTextAddress at = DecodeCommonId(id);
            if (!IsCommonStringSlot(at.slot)) {
                ShowVariableReport(VariableReport::kTextIntoCommonNumber, id);
                return;
            }
            // The target's present size is passed so that replacing a text counts only the
            // difference; value_or(0) is not reached with nullopt here because non-text slots have
            // already returned.
            if (!FitsHeldTexts(text.size(), HeldTextBytes(id).value_or(0)))
                return;
            // Unlike the numbers, the text lists grow, even past the common events there are.
            if (commonStrings.size() <= at.event)
                commonStrings.resize(at.event + 1);
            auto& texts = commonStrings[at.event];
            // Slot 5 is text index 0; the list grows to reach the index, with empty texts in
            // between.
            const auto index = static_cast<std::size_t>(at.slot - 5);
            if (texts.size() <= index)
                texts.resize(index + 1);
            // PutHeldText also updates heldTextBytes_, so the total and the lists stay in step.
            PutHeldText(texts[index], text);
            return;
        }
        case VariableIdKind::kStringVariable: {
            // An index of 10 into a list of 3 grows it to 11, entries 3 to 9 empty.
            const auto index = static_cast<std::size_t>(id % 1000000);
            if (!FitsHeldTexts(text.size(), HeldTextBytes(id).value_or(0)))
                return;
            if (stringVariables.size() <= index)
                stringVariables.resize(index + 1);
            PutHeldText(stringVariables[index], text);
            return;
        }
        case VariableIdKind::kSystemString:
            // System strings are stored outside the lists, so they do not count toward
            // heldTextBytes_.
            SetSystemString(id % 100000, text);
            return;
        case VariableIdKind::kUserDataBase:
        case VariableIdKind::kChangeableDataBase:
        case VariableIdKind::kSystemDataBase:
            StoreIntoDataBase(kind, id, text, database);
            return;
        default:
            // Every other kind is a number id; the report carries the refused text.
            ShowVariableReport(VariableReport::kTextIntoNumberId, id, 0, text);
            return;
    }
}

// The byte size of the text now held at id: 0 for a text slot not yet created, nullopt for a
// common number slot and for any id outside the two held lists.
std::optional<std::size_t> VariableStore::HeldTextBytes(std::int32_t id) const {
    switch (ClassifyVariableId(id)) {
        case VariableIdKind::kCommonSelf: {
            const CommonTextAddress at = DecodeCommonId(id);
            if (!IsCommonStringSlot(at.slot))
                return std::nullopt;
            const auto index = static_cast<std::size_t>(at.slot - 5);
            if (at.event >= commonStrings.size() || index >= commonStrings[at.event].size())
                return 0;
            return commonStrings[at.event][index].size();
        }
        case VariableIdKind::kStringVariable: {
            const auto index = static_cast<std::size_t>(id % 1000000);
            return index < stringVariables.size() ? stringVariables[index].size() : 0;
        }
        default:
            return std::nullopt;
    }
}

bool VariableStore::FitsHeldTexts(std::size_t bytes, std::size_t presentBytes) const {
    // The bytes of all other held texts; the min keeps the subtraction from going below zero.
    const std::size_t others = heldTextBytes_ - std::min(heldTextBytes_, presentBytes);
    // Written as others <= max - bytes, after bytes <= max is known, so no sum can wrap; with a
    // bound of 100, a total of 90, a present text of 30 and a new one of 35, others is 60 and 60
    // <= 65 fits.
    if (bytes <= kMaxHeldTextBytes && others <= kMaxHeldTextBytes - bytes)
        return true;
    ReportStringBound();
    return false;
}

// A text much shorter than the buffer it goes into gets a buffer of its own size, so that the
// bytes it gives back to the count are given back to the machine too. The count stays at zero
// or above whatever was put into the lists past the store.
void VariableStore::PutHeldText(std::string& slot, const std::string& text) {
    // The capacity of an empty string, taken as the size below which a string holds no separate
    // buffer worth giving back.
    static const std::size_t inline_capacity = std::string().capacity();
    // Takes out the old text's size, clamped at the running total, and adds the new one.
    heldTextBytes_ = heldTextBytes_ - std::min(heldTextBytes_, slot.size()) + text.size();
    // A slot with capacity 1000 given a 300-byte text gets a fresh 300-byte string; a 600-byte
    // text is assigned into the existing buffer.
    if (slot.capacity() > inline_capacity && text.size() < slot.capacity() / 2) {
        // A swap, not a move: a short text moved in would be copied into the old buffer.
        std::string fitted(text);
        slot.swap(fitted);
    } else {
        slot = text;
    }
}

// Sums the same lists as the load path so heldTextBytes_ matches them after any wholesale change.
void VariableStore::RecountHeldTexts() {
    heldTextBytes_ = 0;
    for (const std::string& text : stringVariables)
        heldTextBytes_ += text.size();
    for (const auto& texts : commonStrings) {
        for (const std::string& text : texts)
            heldTextBytes_ += text.size();
    }
}

// Returns a copy; a text slot or string variable not yet created reads as empty and, unlike
// StoreStringById, never grows a list.
std::string VariableStore::ReadStringById(std::int32_t id, DataBase* database) {
    const VariableIdKind kind = ClassifyVariableId(id);
    switch (kind) {
        case VariableIdKind::kRetiredCommonSelf:
            ShowVariableReport(VariableReport::kReadRetiredCommonSelf, id);
            return kErrorText;
        case VariableIdKind::kCommonSelf: {
            const CommonTextAddress at = DecodeCommonId(id);
            // A common number slot reads as the error text without a report, unlike the store,
            // which reports it.
            if (!IsCommonStringSlot(at.slot))
                return kErrorText;
            const auto index = static_cast<std::size_t>(at.slot - 5);
            if (at.event >= commonStrings.size() || index >= commonStrings[at.event].size())
                return "";
            return commonStrings[at.event][index];
        }
        case VariableIdKind::kStringVariable: {
            const auto index = static_cast<std::size_t>(id % 1000000);
            return index < stringVariables.size() ? stringVariables[index] : "";
        }
        case VariableIdKind::kSystemString:
            return GetSystemString(id % 100000);
        case VariableIdKind::kUserDataBase:
        case VariableIdKind::kChangeableDataBase:
        case VariableIdKind::kSystemDataBase:
            // Database reads use the given database pointer, as the store does.
            return ReadTextFromDataBase(kind, id, database);
        default:
            return kErrorText;
    }
}

}  // namespace game
