// System variables (IDs 9000000 + index): fields of the linked interpreter's system state, or
// values of the running game.
#include <algorithm>
#include <array>
#include <type_traits>

#include "game/core/input/input_state.h"
#include "game/core/settings/display_scale.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/input/key_config.h"
#include "game/interpreter/running/frame_skip.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/system/internet_state.h"
#include "game/interpreter/variables/system_variable_live.h"
#include "game/presentation/sound/sound_manager.h"

namespace game {
namespace {

using Context = SystemVariableContext;
using Reader = std::int32_t (*)(Context&);
using Writer = void (*)(Context&, std::int32_t);

// One entry of the system-variable table: the index within the system range, the function that
// produces its value and, for writable entries, the function that stores one. FindRow searches
// these rows by index, so the table must stay in ascending index order.
struct SystemVariableRow {
    int index;
    Reader read;
    Writer write;  // null: writes do nothing
};

// 16-bit and byte fields keep the low bits and read back sign-extended.
template <typename T>
std::int32_t Widen(T value) {
    // Only uint8_t is reinterpreted: its bits read back as int8_t, so a stored 200 reads -56.
    // Every other field type goes through ordinary conversion to int32_t.
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return static_cast<std::int8_t>(value);
    else
        return value;
}

// Reads the named member of the linked interpreter through a pointer to member, so one template
// serves every plain field row.
template <auto Member>
std::int32_t Field(Context& context) {
    return Widen(context.interpreter.*Member);
}

template <auto Member>
void SetField(Context& context, std::int32_t value) {
    using T = std::remove_reference_t<decltype(context.interpreter.*Member)>;
    // The cast narrows to the member's own type. A byte field given 300 keeps 44, and one given
    // 200 keeps 200 but reads back as -56 through Widen.
    context.interpreter.*Member = static_cast<T>(value);
}

// Action and the keyboard flag are template arguments so that each key-config row is a plain
// function pointer with the Reader signature.
template <int Action, bool Keyboard>
std::int32_t KeyConfig(Context& context) {
    return GetKeyConfig(Action, Keyboard, context.interpreter);
}

template <int Action, bool Keyboard>
void SetKeyConfigValue(Context& context, std::int32_t value) {
    // SetKeyConfig takes the value first, then the action and the keyboard flag.
    SetKeyConfig(value, Action, Keyboard, context.interpreter);
}

template <std::size_t Member>
std::int32_t MemberShadow(Context& context) {
    // A member slot past the end of MemberShadows reads -1 instead of indexing the vector.
    const auto& shadows = context.interpreter.MemberShadows;
    return Member < shadows.size() ? shadows[Member] : -1;
}

template <std::size_t Member>
void SetMemberShadow(Context& context, std::int32_t value) {
    auto& shadows = context.interpreter.MemberShadows;
    // Writes past the end of MemberShadows are dropped; the vector never grows here.
    if (Member < shadows.size())
        shadows[Member] = value;
}

template <int Index>
std::int32_t LocalTime(Context&) {
    // The variable's own index (77 to 82) is passed as the field selector, so the rows and
    // ReadLocalTimeField share one numbering.
    return ReadLocalTimeField(Index);
}

template <std::size_t Counter>
std::int32_t InternetCounter(Context&) {
    // Counter is one of the fixed slots 0 to 4, given by the rows for indices 43 to 47.
    return TheInternetState.counters[Counter];
}

template <auto Member, std::int32_t (*Default)()>
void SetPosition(Context& context, std::int32_t value) {
    // A written -1 stores the computed default position instead of -1; any other value is stored
    // as given.
    SetField<Member>(context, value == -1 ? Default() : value);
}

std::int32_t DefaultMessageX() {
    return TileSize * ZoomFactor / 2;
}
std::int32_t DefaultMessageY() {
    // TileSize * 9.5 is truncated before the zoom is applied. With a tile size of 17 and a zoom of
    // 2, the 161.5 becomes 161 and the result is 322, not 323.
    return static_cast<std::int32_t>(TileSize * 9.5) * ZoomFactor;
}
std::int32_t DefaultChoiceX() {
    return TileSize * 10;
}
std::int32_t DefaultChoiceY() {
    return 170 / ZoomFactor;
}

template <auto Member>
void SetAtLeastOne(Context& context, std::int32_t value) {
    // Values below 1 are stored as 1, so writing 0 or -5 to the key repeat delay or interval gives
    // 1.
    SetField<Member>(context, std::max(value, 1));
}

using M = MainInterpreter;

// Kept sorted by index for the binary search in FindRow; gaps such as 26, 27 and 34 have no row,
// and a null writer makes an entry read-only. Most rows go through the context's linked
// interpreter. Indices 13, 21 and 22 use TheMainInterpreter directly, and other rows read global
// screen, input, internet or sound state, so they show the running game whichever interpreter is
// linked.
constexpr SystemVariableRow kRows[] = {
    {0, Field<&M::SystemValue0>, SetField<&M::SystemValue0>},
    {1, Field<&M::MessageWindowX>, SetPosition<&M::MessageWindowX, DefaultMessageX>},
    {2, Field<&M::MessageWindowY>, SetPosition<&M::MessageWindowY, DefaultMessageY>},
    {3, Field<&M::ChoiceWindowX>, SetPosition<&M::ChoiceWindowX, DefaultChoiceX>},
    {4, Field<&M::ChoiceWindowY>, SetPosition<&M::ChoiceWindowY, DefaultChoiceY>},
    {5, Field<&M::PageCursorX>, SetField<&M::PageCursorX>},
    {6, Field<&M::PageCursorOffsetY>, SetField<&M::PageCursorOffsetY>},
    {7, Field<&M::ChoiceInitialCursor>, SetField<&M::ChoiceInitialCursor>},
    {8, Field<&M::DefaultFontSize>, SetField<&M::DefaultFontSize>},
    {9, Field<&M::MessageSpeed>, SetField<&M::MessageSpeed>},
    {10, Field<&M::WindowOpenDelay>, SetField<&M::WindowOpenDelay>},
    {11, Field<&M::StringPictureSpeed>, SetField<&M::StringPictureSpeed>},
    {12, [](Context&) { return TheScreenState.messageWindowValue; }, nullptr},
    {13, [](Context&) { return TheMainInterpreter.IsInterpreterRunning() ? 1 : 0; }, nullptr},
    {14, Field<&M::ChoiceFadeMode>, SetField<&M::ChoiceFadeMode>},
    {15, Field<&M::KeyRepeatDelay>, SetAtLeastOne<&M::KeyRepeatDelay>},
    {16, Field<&M::KeyRepeatInterval>, SetAtLeastOne<&M::KeyRepeatInterval>},
    {17, Field<&M::ChoiceDecideSound>, SetField<&M::ChoiceDecideSound>},
    {18, Field<&M::ChoiceCursorSound>, SetField<&M::ChoiceCursorSound>},
    {19, Field<&M::ChoiceCancelSound>, SetField<&M::ChoiceCancelSound>},
    {20, [](Context&) { return TheScreenState.lastChoiceResult; }, nullptr},
    {21, [](Context&) { return TheMainInterpreter.TextDrawSwitch; },
     [](Context&, std::int32_t value) { TheMainInterpreter.TextDrawSwitch = value; }},
    {22, [](Context&) { return TheMainInterpreter.ChoiceCursorBlend; },
     [](Context&, std::int32_t value) {
         // Writes outside 0 to 3 are pulled to the nearer end: 7 stores 3 and -1 stores 0.
         TheMainInterpreter.ChoiceCursorBlend = std::clamp(value, 0, 3);
     }},
    {23, [](Context&) { return ReadTransferOrCurrentMap(); }, nullptr},
    {24, Field<&M::SaveDataFlag>, nullptr},
    {25, Field<&M::LastSaveSlot>, SetField<&M::LastSaveSlot>},
    {28, Field<&M::FrameCounter>, SetField<&M::FrameCounter>},
    {29, Field<&M::PlaySeconds>, SetField<&M::PlaySeconds>},
    {30, Field<&M::PlayMilliseconds>, SetField<&M::PlayMilliseconds>},
    {31, Field<&M::MeasuredFps>, nullptr},
    {32, Field<&M::DebugSecondCount>, nullptr},
    {33, Field<&M::FrameSkipLevel>,
     [](Context& context, std::int32_t value) {
         // The raw value is kept in the field, so reading index 33 returns what was written, and
         // SetFrameSkip is then given the same value.
         context.interpreter.FrameSkipLevel = value;
         SetFrameSkip(value);
     }},
    {35, [](Context&) { return ReadHeroMoving(); }, nullptr},
    {36, Field<&M::DefaultShadow>, SetField<&M::DefaultShadow>},
    {37, Field<&M::PartySpacing>, SetField<&M::PartySpacing>},
    {39, Field<&M::TextInputState>, nullptr},
    {40, Field<&M::KeyInputTextX>, SetField<&M::KeyInputTextX>},
    {41, Field<&M::KeyInputTextY>, SetField<&M::KeyInputTextY>},
    {43, InternetCounter<0>, nullptr},
    {44, InternetCounter<1>, nullptr},
    {45, InternetCounter<2>, nullptr},
    {46, InternetCounter<3>, nullptr},
    {47, InternetCounter<4>, nullptr},
    {48, [](Context&) { return TheInternetState.status; }, nullptr},
    {52, KeyConfig<0, true>, SetKeyConfigValue<0, true>},
    {53, KeyConfig<1, true>, SetKeyConfigValue<1, true>},
    {54, KeyConfig<2, true>, SetKeyConfigValue<2, true>},
    {55, KeyConfig<0, false>, SetKeyConfigValue<0, false>},
    {56, KeyConfig<1, false>, SetKeyConfigValue<1, false>},
    {57, KeyConfig<2, false>, SetKeyConfigValue<2, false>},
    {59, Field<&M::KeyInputConfirmOption>, SetField<&M::KeyInputConfirmOption>},
    {60, Field<&M::KeyInputCancelOption>, SetField<&M::KeyInputCancelOption>},
    {61, Field<&M::FogImage>, SetField<&M::FogImage>},
    {62, Field<&M::FogScrollX>, SetField<&M::FogScrollX>},
    {63, Field<&M::FogScrollY>, SetField<&M::FogScrollY>},
    {64, Field<&M::FogBlend>, SetField<&M::FogBlend>},
    {65, Field<&M::FogOpacity>, SetField<&M::FogOpacity>},
    {66, Field<&M::PanoramaImage>, SetField<&M::PanoramaImage>},
    {67, Field<&M::PanoramaScrollX>, SetField<&M::PanoramaScrollX>},
    {68, Field<&M::PanoramaScrollY>, SetField<&M::PanoramaScrollY>},
    {71, [](Context&) { return TheInputState.mouseX; },
     [](Context&, std::int32_t value) { WriteMouseX(value); }},
    {72, [](Context&) { return TheInputState.mouseY; },
     [](Context&, std::int32_t value) { WriteMouseY(value); }},
    {73, Field<&M::MouseWindowControl>, SetField<&M::MouseWindowControl>},
    {74, Field<&M::MouseCursorShown>, WriteMouseCursorShown},
    {77, LocalTime<77>, nullptr},
    {78, LocalTime<78>, nullptr},
    {79, LocalTime<79>, nullptr},
    {80, LocalTime<80>, nullptr},
    {81, LocalTime<81>, nullptr},
    {82, LocalTime<82>, nullptr},
    {84, [](Context&) { return ReadTileSizeFlag(); }, nullptr},
    {85, [](Context&) { return ReadSoftwareDrawing(); }, nullptr},
    {87, MemberShadow<0>, SetMemberShadow<0>},
    {88, MemberShadow<1>, SetMemberShadow<1>},
    {89, MemberShadow<2>, SetMemberShadow<2>},
    {90, MemberShadow<3>, SetMemberShadow<3>},
    {91, MemberShadow<4>, SetMemberShadow<4>},
    {95, [](Context&) { return TheSoundManager.MusicVolume; },
     [](Context&, std::int32_t value) { WriteMusicVolume(value); }},
    {96, [](Context&) { return TheSoundManager.MusicTempo; },
     [](Context&, std::int32_t value) { WriteMusicTempo(value); }},
    {97, [](Context&) { return TheSoundManager.BgsVolume; },
     [](Context&, std::int32_t value) { WriteBgsVolume(value); }},
    {98, [](Context&) { return TheSoundManager.BgsFrequency; },
     [](Context&, std::int32_t value) { WriteBgsFrequency(value); }},
    {100, Field<&M::MusicMasterVolume>, WriteMusicMasterVolume},
    {101, Field<&M::BgsMasterVolume>, WriteBgsMasterVolume},
    {102, Field<&M::SeMasterVolume>, SetField<&M::SeMasterVolume>},
    {104, [](Context&) { return ReadScroll(false); },
     [](Context& context, std::int32_t value) { WriteScroll(context, false, value); }},
    {105, [](Context&) { return ReadScroll(true); },
     [](Context& context, std::int32_t value) { WriteScroll(context, true, value); }},
};

// lower_bound lands on the first row whose index is not below the wanted one, and the equality
// test then rejects gaps. So 26 reaches the row for 28 and yields null, as does any index above
// 105.
const SystemVariableRow* FindRow(int index) {
    const auto* row = std::lower_bound(
        std::begin(kRows), std::end(kRows), index,
        [](const SystemVariableRow& candidate, int wanted) { return candidate.index < wanted; });
    return row != std::end(kRows) && row->index == index ? row : nullptr;
}

}  // namespace

// Returns false and stores nothing when no interpreter is linked, the index has no row, or the row
// has no writer. The context pairs the linked interpreter with the result of
// LinkedToLiveInterpreter(), which writers such as the scroll rows receive.
bool VariableStore::SetSystemVariable(int index, std::int32_t value) {
    const SystemVariableRow* row = FindRow(index);
    if (link == nullptr || row == nullptr || row->write == nullptr)
        return false;
    Context context{*link, LinkedToLiveInterpreter()};
    row->write(context, value);
    return true;
}

std::int32_t VariableStore::GetSystemVariable(int index) const {
    // Without a link every index reads 0. With one, an unknown index reads -1, so the two cases
    // stay apart.
    if (link == nullptr)
        return 0;
    const SystemVariableRow* row = FindRow(index);
    if (row == nullptr)
        return -1;
    Context context{*link, LinkedToLiveInterpreter()};
    return row->read(context);
}

}  // namespace game
