/*
 * Maps each command code to its handler and to its kind, kReturn (R) or kContinue (C), in one
 * table kept in ascending code order. At compile time it fills two arrays of row pointers: one
 * indexed by code from 0 and one indexed by code from kFirstFastCode. SearchCommandTable finds any
 * listed code by binary search. Several codes share a handler: 401 and 420 both use BranchCase,
 * 402 and 421 both use ChoiceCase, and all twelve fast arithmetic codes use FastArithmetic, which
 * reads its form from the code itself.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "game/interpreter/databases/database_operation.h"
#include "game/interpreter/flow/call_commands.h"
#include "game/interpreter/flow/flow_commands.h"
#include "game/interpreter/input/input_and_value_commands.h"
#include "game/interpreter/map_and_characters/tile_commands.h"
#include "game/interpreter/running/command_handlers.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/screen/party_and_view_commands.h"
#include "game/interpreter/screen/screen_commands.h"
#include "game/interpreter/strings/string_operation.h"
#include "game/interpreter/system/save_commands.h"
#include "game/interpreter/variables/variable_operation.h"

namespace game {
namespace {

// R and C are only shorthand for the two kinds used in the rows below.
constexpr CommandKind R = CommandKind::kReturn;
constexpr CommandKind C = CommandKind::kContinue;

// In ascending code order.
constexpr CommandEntry kCommands[] = {
    {-1, R, CommandListEnd},
    {101, R, DisplayMessage},
    {102, R, OfferChoices},
    {104, R, SetChoiceCloseFlag},
    {105, R, SetMessageHoldFlag},
    {111, C, BranchOnNumbers},
    {112, C, BranchOnStrings},
    {121, C, VariableOperation},
    {122, R, StringOperation},
    {123, R, ReadKeyInput},
    {124, C, SetVariableFromState},
    {130, R, RelocateCharacter},
    {140, C, PlaySoundCommand},
    {141, C, PlaySpeech},
    {150, C, PictureOperation},
    {151, R, ScreenColorChange},
    {160, R, ConfigureTransition},
    {161, R, PrepareTransition},
    {162, R, ExecuteTransition},
    {170, C, StartLoop},
    {171, C, BreakLoop},
    {172, R, EndEvent},
    {173, R, RemoveMapEvent},
    {174, R, ReturnToTitle},
    {175, R, QuitGame},
    {176, C, ContinueLoop},
    {177, R, FreezeMapView},
    {178, R, UnfreezeMapView},
    {179, C, StartCountedLoop},
    {180, R, WaitFrames},
    {201, R, AssignMoveRoute},
    {202, R, WaitForMoves},
    {210, R, CallEvent},
    {211, R, ReserveEvent},
    {213, C, GoToLabel},
    {220, R, SaveOrLoadGame},
    {221, R, ReadSaveSlotVariable},
    {222, R, WriteSaveSlotVariable},
    {230, R, AllowMovementDuringEvents},
    {231, R, StopMovementDuringEvents},
    {240, R, SetTileAttribute},
    {241, R, ChangeTileSet},
    {242, R, ChangeMapTiles},
    {250, C, DatabaseOperation},
    {260, R, AccessInternet},
    {270, R, CharacterOperation},
    {280, R, StartScreenShake},
    {281, R, ScrollView},
    {290, R, ApplyVisualEffect},
    {300, R, CallEventByName},
    {401, C, BranchCase},
    {402, C, ChoiceCase},
    {420, C, BranchCase},  // BranchElse
    {421, C, ChoiceCase},  // ChoiceOtherCase
    {498, C, LoopEnd},
    {499, C, BranchEnd},
    {kFirstFastCode, C, FastArithmetic},       // FastSetSum
    {kFirstFastCode + 1, C, FastArithmetic},   // FastSetDifference
    {kFirstFastCode + 2, C, FastArithmetic},   // FastSetProduct
    {kFirstFastCode + 10, C, FastArithmetic},  // FastAddSum
    {kFirstFastCode + 11, C, FastArithmetic},  // FastAddDifference
    {kFirstFastCode + 12, C, FastArithmetic},  // FastAddProduct
    {kFirstFastCode + 20, C, FastArithmetic},  // FastSubtractSum
    {kFirstFastCode + 21, C, FastArithmetic},  // FastSubtractDifference
    {kFirstFastCode + 22, C, FastArithmetic},  // FastSubtractProduct
    {kFirstFastCode + 30, C, FastArithmetic},  // FastMultiplySum
    {kFirstFastCode + 31, C, FastArithmetic},  // FastMultiplyDifference
    {kFirstFastCode + 32, C, FastArithmetic},  // FastMultiplyProduct
    {498000, C, FastJump},
    {498001, C, FastLoopEnd},
};

// The lower_bound in SearchCommandTable needs ascending codes, and a row added out of order stops
// the build. Equal codes would still pass this check, and lower_bound would then find only the
// first of them.
static_assert(std::is_sorted(std::begin(kCommands), std::end(kCommands),
                             [](const CommandEntry& a, const CommandEntry& b) {
                                 return a.code < b.code;
                             }));

constexpr std::size_t kCommandCount = std::size(kCommands);

// Makes kCount slots, where slot i points at the row with code kFirst + i and stays null without
// one. With kFirst = kFirstFastCode, for example, the row kFirstFastCode + 12 lands in slot 12.
// Rows outside [kFirst, kFirst + kCount) are skipped.
template <std::int32_t kFirst, std::int32_t kCount>
constexpr std::array<const CommandEntry*, kCount> MakeEntries() {
    std::array<const CommandEntry*, kCount> entries{};
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        if (kCommands[i].code >= kFirst && kCommands[i].code < kFirst + kCount)
            entries[static_cast<std::size_t>(kCommands[i].code - kFirst)] = &kCommands[i];
    }
    return entries;
}

}  // namespace

// The span covers the static array, so it stays valid for the whole run and lists the rows in code
// order.
std::span<const CommandEntry> CommandTable() {
    return kCommands;
}

// Slot c holds the row of code c, or null. The -1 row never lands here or in the fast array,
// because both start at 0 or above.
constexpr std::array<const CommandEntry*, kDirectCommandCodes> kDirectCommandEntries =
    MakeEntries<0, kDirectCommandCodes>();
// Slot i holds the row of code kFirstFastCode + i, or null when no row has that code.
constexpr std::array<const CommandEntry*, kFastCommandCodes> kFastCommandEntries =
    MakeEntries<kFirstFastCode, kFastCommandCodes>();

// lower_bound gives the first row whose code is not below the wanted one, and that row counts only
// on an exact match. For example, 103 lands on the 104 row and gives null. This also covers -1 and
// any code that neither array indexes.
const CommandEntry* SearchCommandTable(std::int32_t code) {
    const auto* entry = std::lower_bound(
        std::begin(kCommands), std::end(kCommands), code,
        [](const CommandEntry& candidate, std::int32_t wanted) { return candidate.code < wanted; });
    return entry != std::end(kCommands) && entry->code == code ? entry : nullptr;
}

}  // namespace game
