// System strings (IDs 9900000 + index): texts of the running game.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/settings/game_ini.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/input/key_config.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/characters/party.h"

namespace game {
namespace {

using Reader = std::string (*)();
// The text a system string the game writes is held in; null when there is none.
using Holder = std::string* (*)();
using Writer = void (*)(const std::string&);

// A row reads its text from its holder when it has one, else through its reader.
struct SystemStringRow {
    // The system string number. FindRow binary-searches on it, so kRows must stay in ascending
    // index order.
    int index;
    Reader read;
    // Preferred over read. A row with neither read nor held reads as an empty string.
    Holder held;
    Writer write;  // null: writes do nothing
};

// Action and Keyboard are fixed per row. Strings 1 to 3 ask for actions 0 to 2 with the flag true,
// and strings 4 to 6 ask for the same actions with it false.
template <int Action, bool Keyboard>
std::string KeyName() {
    std::string text;
    GetKeyName(text, Action, Keyboard);
    return text;
}

// Gives null when the party has no character at that slot. A read then finds nothing held and no
// reader, so it yields an empty string.
template <int Member>
std::string* MemberGraphic() {
    MapCharacter* character = GetPartyCharacter(TheParty, Member);
    return character != nullptr ? &character->graphicName : nullptr;
}

// Does nothing for a missing member, yet SetSystemString still reports success.
template <int Member>
void SetMemberGraphic(const std::string& text) {
    if (std::string* graphic = MemberGraphic<Member>())
        *graphic = text;
}

// Copies entry Item of the screen state's strings. Rows 40 to 49 read entries 0 to 9.
template <std::size_t Item>
std::string ChoiceItem() {
    return TheScreenState.systemStrings[Item];
}

// Numbers missing from this table, such as 7 to 9 or 32, have no row. Reads of them give an empty
// string, and writes of them fail.
constexpr SystemStringRow kRows[] = {
    {1, KeyName<0, true>, nullptr, nullptr},
    {2, KeyName<1, true>, nullptr, nullptr},
    {3, KeyName<2, true>, nullptr, nullptr},
    {4, KeyName<0, false>, nullptr, nullptr},
    {5, KeyName<1, false>, nullptr, nullptr},
    {6, KeyName<2, false>, nullptr, nullptr},
    {10, nullptr, MemberGraphic<0>, SetMemberGraphic<0>},
    {11, nullptr, MemberGraphic<1>, SetMemberGraphic<1>},
    {12, nullptr, MemberGraphic<2>, SetMemberGraphic<2>},
    {13, nullptr, MemberGraphic<3>, SetMemberGraphic<3>},
    {14, nullptr, MemberGraphic<4>, SetMemberGraphic<4>},
    {15, nullptr, MemberGraphic<5>, SetMemberGraphic<5>},
    {20, nullptr, [] { return &Proxy; }, [](const std::string& text) { Proxy = text; }},
    {21, nullptr, [] { return &ProxyPort; }, [](const std::string& text) { ProxyPort = text; }},
    {25, [] { return TheScreenState.lastMessageText; }, nullptr, nullptr},
    {26, nullptr, [] { return &TheMainInterpreter.MessageExtraTextA; },
     [](const std::string& text) { TheMainInterpreter.MessageExtraTextA = text; }},
    {27, nullptr, [] { return &TheMainInterpreter.MessageExtraTextB; },
     [](const std::string& text) { TheMainInterpreter.MessageExtraTextB = text; }},
    {30, nullptr, [] { return &TheMainInterpreter.PanoramaFile; },
     [](const std::string& text) {
         // Unlike the other writers, the panorama and fog writers also set a changed flag in the
         // screen state along with the new name.
         TheMainInterpreter.PanoramaFile = text;
         TheScreenState.panoramaChanged = 1;
     }},
    {31, nullptr, [] { return &TheMainInterpreter.FogFile; },
     [](const std::string& text) {
         TheMainInterpreter.FogFile = text;
         TheScreenState.fogChanged = 1;
     }},
    {33, [] { return TheMainInterpreter.CurrentMusicName; }, nullptr, nullptr},
    {34, [] { return TheMainInterpreter.CurrentBgsName; }, nullptr, nullptr},
    {40, ChoiceItem<0>, nullptr, nullptr},
    {41, ChoiceItem<1>, nullptr, nullptr},
    {42, ChoiceItem<2>, nullptr, nullptr},
    {43, ChoiceItem<3>, nullptr, nullptr},
    {44, ChoiceItem<4>, nullptr, nullptr},
    {45, ChoiceItem<5>, nullptr, nullptr},
    {46, ChoiceItem<6>, nullptr, nullptr},
    {47, ChoiceItem<7>, nullptr, nullptr},
    {48, ChoiceItem<8>, nullptr, nullptr},
    {49, ChoiceItem<9>, nullptr, nullptr},
};

// lower_bound finds the first row whose index is not below the wanted one, and the equality check
// rejects gaps. For example, index 8 lands on row 10, and since 10 != 8 the result is null.
const SystemStringRow* FindRow(int index) {
    const auto* row = std::lower_bound(
        std::begin(kRows), std::end(kRows), index,
        [](const SystemStringRow& candidate, int wanted) { return candidate.index < wanted; });
    return row != std::end(kRows) && row->index == index ? row : nullptr;
}

}  // namespace

// Returns false for an unknown index or a row without a writer, such as 25 or 33.
bool VariableStore::SetSystemString(int index, const std::string& text) {
    const SystemStringRow* row = FindRow(index);
    if (row == nullptr || row->write == nullptr)
        return false;
    row->write(text);
    return true;
}

// Held text comes first, then the reader, then an empty string. For example, 20 returns a copy of
// Proxy, and 40 returns choice item 0.
std::string VariableStore::GetSystemString(int index) const {
    if (const std::optional<std::string_view> held = HeldSystemString(index))
        return std::string(*held);
    const SystemStringRow* row = FindRow(index);
    return row != nullptr && row->read != nullptr ? row->read() : "";
}

// The view points into the holder's string itself, so it stays valid only until that string is
// changed or destroyed.
std::optional<std::string_view> VariableStore::HeldSystemString(int index) const {
    const SystemStringRow* row = FindRow(index);
    if (row == nullptr || row->held == nullptr)
        return std::nullopt;
    const std::string* text = row->held();
    return text != nullptr ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace game
