// The placement command: a character put on the map, or a transfer of the hero requested.
#include <algorithm>

#include "game/core/databases/database.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/input/input_and_value_commands.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/map/characters/map_character.h"
#include "game/map/characters/party.h"
#include "game/map/map_state/map_state.h"

namespace game {
namespace {

constexpr std::int32_t kHero = -1;
constexpr std::int32_t kRunningEvent = -2;
// This subject takes the map and coordinates from a system database location row instead of from
// the line.
constexpr std::int32_t kLocationRow = -10001;
constexpr std::int32_t kCurrentMap = -1;
// Read subjects from here down name no character.
constexpr std::int32_t kNoSubject = -1000;
constexpr std::int32_t kHalfTiles = 0x01;
// System database type of the location rows: contents 0 to 2 the map, x and y.
constexpr int kLocationType = 7;

// Converts whole tiles to half tiles, for example 5 to 10, and clamps products beyond the 32-bit
// range.
std::int32_t Doubled(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(2 * value, INT32_MIN, INT32_MAX));
}

// A transfer is requested only when none is pending, the window is not busy and no transition is
// running.
bool TransferCanStart() {
    const ScreenState& screen = TheScreenState;
    return screen.TransferPending == 0 && screen.windowBusy == 0 && screen.TransitionRunning == 0;
}

void RequestTransfer(std::int32_t map, std::int32_t x, std::int32_t y) {
    ScreenState& screen = TheScreenState;
    screen.TransferPending = 1;
    screen.transferMap = map;
    screen.transferX = x;
    screen.transferY = y;
    // The transfer keeps the party's current facing.
    screen.transferDirection = TheParty.direction;
}

// A stored map argument of -1 means the current map; any other value is read through the
// variables. Bit 0 of argument 5 marks coordinates already in half tiles, so they are not doubled.
void TransferHero(EventInterpreter& interpreter, const EventCommand& line) {
    const std::int32_t map = Arg(line, 4) == kCurrentMap
                                 ? TheMapState.mapNumber
                                 : interpreter.ReadInterpreterValue(Arg(line, 4));
    std::int32_t x = interpreter.ReadInterpreterValue(Arg(line, 2));
    std::int32_t y = interpreter.ReadInterpreterValue(Arg(line, 3));
    if ((Arg(line, 5) & kHalfTiles) == 0) {
        x = Doubled(x);
        y = Doubled(y);
    }
    RequestTransfer(map, x, y);
}

// Each content may itself hold a variable ID.
void TransferToLocation(EventInterpreter& interpreter, const EventCommand& line) {
    const std::int32_t row = interpreter.ReadInterpreterValue(Arg(line, 2));
    auto content = [&](int index) {
        // The row number and each of its contents pass through ReadInterpreterValue; location
        // coordinates are always doubled.
        return interpreter.ReadInterpreterValue(SysDataBase.ReadDBValue(kLocationType, row, index));
    };
    const std::int32_t map = content(0);
    const std::int32_t x = content(1);
    const std::int32_t y = content(2);
    RequestTransfer(map, Doubled(x), Doubled(y));
}

}  // namespace

std::uint8_t RelocateCharacter(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    const std::int32_t subject = Arg(line, 1);
    if (subject == kHero || subject == kLocationRow) {
        // This is the only path that returns 0 instead of 1, and it happens while a transfer
        // cannot start.
        if (!TransferCanStart())
            return 0;
        if (subject == kHero)
            TransferHero(interpreter, line);
        else
            TransferToLocation(interpreter, line);
    } else {
        // The running event is reference -1 to the resolver, whose -2 is the hero.
        const std::int32_t reference =
            subject == kRunningEvent ? -1 : interpreter.ReadInterpreterValue(subject);
        // Values of -1000 and below, or a reference naming no character, end the command without
        // setting waitFrames.
        if (reference <= kNoSubject)
            return 1;
        MapCharacter* character = CharacterOfReference(interpreter, reference);
        if (character == nullptr)
            return 1;
        const std::int32_t x = interpreter.ReadInterpreterValue(Arg(line, 2));
        const std::int32_t y = interpreter.ReadInterpreterValue(Arg(line, 3));
        PlaceCharacter(*character, x, y, Arg(line, 5) & kHalfTiles);
    }
    // Reached only after a transfer request or a placement.
    interpreter.waitFrames = 1;
    return 1;
}

}  // namespace game
