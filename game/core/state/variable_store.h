#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/state/variable_ids.h"

namespace game {

class DataBase;
class MainInterpreter;
class SaveBuffer;

// The game's own variables: self variables of map events, the normal variables and nine
// reserve sets, the string variables and the self variables of every common event, all
// reached through the variable ID space. A plain value: copies carry the link and the map
// override too. Variable sets and common-event number lists are deques so that the cell
// addresses the pre-pass keeps survive their growth.
// The members that reach the running game (the accessors by ID, which route numeric IDs to
// characters and system values and text IDs to system strings; the map of an access, the link
// to the live interpreter) are defined in game/interpreter, which owns the ID space, and so is
// the running game's store, TheVariableStore; this folder holds the values and their save block.
class VariableStore {
  public:
    // The global store is built before the common events and databases are read: it starts
    // empty and is reset by the reset loop.
    enum class Contents { kReset, kEmpty };
    explicit VariableStore(Contents contents = Contents::kReset);

    // Empties every list and sizes the common-event lists from CommonEvents and the variable
    // sets from SysDataBase types 14 to 23.
    void ResetVariableStore();

    // Appends the save block at the buffer's position.
    void SaveVariableStore(SaveBuffer& buffer) const;
    // Whether the save block keeps every text whole: a longer text is saved cut.
    bool SavesItsTextsWhole() const;
    // Reads the save block back into this store. False for a short block (the buffer's
    // read-past-end flag then set) or a negative count. restoreSeed also sets the game's
    // random state from the block.
    bool LoadVariableStore(SaveBuffer& buffer, bool restoreSeed);

    // The ID accessors. A null database means the live changeable database. Refused
    // accesses show their report and give 0, -1 or "<<ERROR>>"; a text longer than its
    // target's TextRoom is refused with the string bound's report and the target keeps its
    // text. A store answers false when it was refused or its ID names nothing that holds a
    // value, so that nothing is changed.
    bool StoreValueById(std::int32_t id, std::int32_t value, DataBase* database = nullptr);
    bool StoreStringById(std::int32_t id, const std::string& text, DataBase* database = nullptr);
    std::int32_t ReadValueById(std::int32_t id, DataBase* database = nullptr);
    std::string ReadStringById(std::int32_t id, DataBase* database = nullptr);

    // The text of a string variable, a common event's text slot, a database content or a
    // system string the game writes, read in place: empty for a slot not made yet; nothing for
    // any other ID, a database address outside its lists, a number content and a system string
    // without its holder.
    std::optional<std::string_view> HeldText(std::int32_t id, DataBase* database = nullptr) const;
    // The most bytes a text stored into `id` may hold: kMaxStringBytes, or less where the one
    // total of the texts (held_texts.h) leaves less room, the target's present text given back.
    // A store into another store than the running game's, or into another database than the
    // running game's, counts their texts beside the running game's.
    std::size_t TextRoom(std::int32_t id, DataBase* database = nullptr) const;
    // The bytes the string variables and the text slots hold together.
    std::size_t HeldTextTotal() const { return heldTextBytes_; }

    // The cell of a plain-variable ID (IsPlainVariableId), reached directly; null when the
    // set does not reach it.
    std::int32_t* PlainVariableCell(std::int32_t id) {
        const PlainVariableAddress at = DecodePlainVariableId(id);
        if (at.set >= variableSets.size() || at.index >= variableSets[at.set].size())
            return nullptr;
        return &variableSets[at.set][at.index];
    }

    // The integer cell behind a numeric ID, for the load-time pre-pass; commonEvent serves
    // the running common event's own IDs 1600000 to 1600099. Null when there is none.
    std::int32_t* GetVariablePointer(std::int32_t id, int commonEvent);

    // System variables and system strings: fields of the linked interpreter's system state
    // or of the running game. Indices without a meaning read -1 (numbers) or "" and ignore
    // writes; with no linked interpreter the numbers read 0. A set answers whether it was taken:
    // an index without a meaning or a read-only one takes none.
    bool SetSystemVariable(int index, std::int32_t value);
    std::int32_t GetSystemVariable(int index) const;
    bool SetSystemString(int index, const std::string& text);
    std::string GetSystemString(int index) const;
    // The text of a system string the game writes, read in place; nothing for the others and
    // for a party member's graphic while there is no such member.
    std::optional<std::string_view> HeldSystemString(int index) const;

    MainInterpreter* link;
    // Map of the next numeric access below 1000000000; -1 when unset.
    int mapOverride = -1;
    // By map, by event, by slot (at most 10 slots).
    std::vector<std::vector<std::vector<std::int32_t>>> selfVariables;
    // Set 0 the normal variables, sets 1 to 9 the reserve variables.
    std::deque<std::deque<std::int32_t>> variableSets;
    std::vector<std::string> stringVariables;
    // 100 number slots per common event; never grown by the accessors.
    std::deque<std::deque<std::int32_t>> commonNumbers;
    // The five text slots 5 to 9 per common event.
    std::vector<std::vector<std::string>> commonStrings;

    static constexpr int kCommonNumberSlots = 100;
    static constexpr int kCommonStringSlots = 5;
    static constexpr int kVariableSetCount = 10;

  private:
    // The map of a numeric access below 1000000000: the override, else the current map; the
    // override is consumed.
    int TakeAccessMap();
    bool LinkedToLiveInterpreter() const;
    bool ReadVariableStoreBlock(SaveBuffer& buffer, bool restoreSeed);
    // The text of a string variable ID; empty for one past the list.
    std::string_view StringVariableText(std::int32_t id) const {
        const auto index = static_cast<std::size_t>(id % 1000000);
        return index < stringVariables.size() ? std::string_view(stringVariables[index])
                                              : std::string_view();
    }
    // HeldText and TextRoom for an ID of a known kind.
    std::optional<std::string_view> HeldTextOfKind(VariableIdKind kind, std::int32_t id,
                                                   DataBase* database) const;
    std::size_t TextRoomOfKind(VariableIdKind kind, std::int32_t id, DataBase* database) const;
    // TextRoom for an ID of a known kind whose present text was read, among texts that hold
    // `heldBytes` together.
    std::size_t TextRoomAmong(VariableIdKind kind, std::int32_t id, DataBase* database,
                              std::optional<std::string_view> present, std::size_t heldBytes) const;
    // The texts that count in the total for a store into this store and `database`.
    std::size_t CountedTextBytes(const DataBase* database) const;
    // Puts a text into a string variable or a text slot, keeping heldTextBytes_ in step.
    void PutHeldText(std::string& slot, const std::string& text);
    // Counts heldTextBytes_ anew once the lists were filled as a whole.
    void RecountHeldTexts();

    // The bytes of the string variables and the common events' text slots together.
    std::size_t heldTextBytes_ = 0;
};

extern VariableStore TheVariableStore;

}  // namespace game
