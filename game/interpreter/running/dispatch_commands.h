#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/interpreter/running/command_handlers.h"
#include "game/interpreter/running/event_interpreter.h"

namespace game {

struct EventCharacter;
struct MapCharacter;

// A handler runs the interpreter's current line. Of a return code its result goes back to
// the run loop (1 done, 0 again next frame); a continue code's result is ignored and the
// dispatcher goes straight on with the next line.
using CommandHandler = std::uint8_t (*)(EventInterpreter& interpreter);

enum class CommandKind : std::uint8_t { kReturn, kContinue };

struct CommandEntry {
    std::int32_t code;
    CommandKind kind;
    CommandHandler handler;
};

// Every command code with its kind and handler, in ascending code order. Codes not in it
// (0, the label lines 212 and any other number) are passed over.
std::span<const CommandEntry> CommandTable();

// The entries of the codes below kDirectCommandCodes and of the pre-pass's fast codes, by code
// (null: no command), which the dispatcher reads without a call; other codes are searched for
// in the table.
inline constexpr std::int32_t kDirectCommandCodes = 1000;
inline constexpr std::int32_t kFastCommandCodes = 40;
extern const std::array<const CommandEntry*, kDirectCommandCodes> kDirectCommandEntries;
extern const std::array<const CommandEntry*, kFastCommandCodes> kFastCommandEntries;
const CommandEntry* SearchCommandTable(std::int32_t code);

inline const CommandEntry* FindCommand(std::int32_t code) {
    if (code >= 0 && code < kDirectCommandCodes)
        return kDirectCommandEntries[static_cast<std::size_t>(code)];
    if (code >= kFirstFastCode && code < kFirstFastCode + kFastCommandCodes)
        return kFastCommandEntries[static_cast<std::size_t>(code - kFirstFastCode)];
    return SearchCommandTable(code);
}

// Runs a continue code's handler, then stops the program, naming the code, when the list the
// dispatcher holds for continue codes is no longer the one the interpreter resolves: a
// continue code must never end, replace or reload the list being run. Sanitized and debug
// builds dispatch every continue code through it.
void RunCheckedContinueHandler(EventInterpreter& interpreter, const CommandEntry& entry);

// Runs lines from the current one until a return code's handler answers, or the frame's
// step limit is reached or the line hook stops it (then 1).
std::uint8_t DispatchCommands(EventInterpreter& interpreter);

// Where a script may go on for ever within a frame, the layer is asked whether the window's
// close or a quit signal waits, at most once every kLinesPerCloseAsk of the interpreter's lines:
// by the run loop between dispatches (at the start of a run, so at a call, and when an event is
// picked again) and at the loops' ends and continues and the jumps back to a label. A straight
// run of lines asks nothing. A waiting close sets the scene number to -1, so that every
// interpreter stops and the game ends as a close ends it, in a frame however long. An ask
// costs a call and a coarse clock read, which a loop of a few lines would feel at every pass.
inline constexpr int kLinesPerCloseAsk = 64;

// The ask itself: true when a close waits; the next is due kLinesPerCloseAsk lines on.
bool AskWhetherCloseWaits(EventInterpreter& interpreter);
// A jump back's ask once due: a waiting close also ends the dispatch, as the step limit does.
void AskForCloseInDispatch(EventInterpreter& interpreter);

inline bool CloseAskDue(const EventInterpreter& interpreter) {
    return interpreter.commandsThisFrame >= interpreter.nextCloseAsk;
}
inline void AskForCloseAtJumpBack(EventInterpreter& interpreter) {
    if (CloseAskDue(interpreter)) [[unlikely]]
        AskForCloseInDispatch(interpreter);
}

// Test tooling: a function the dispatcher calls before every line it runs, in every
// interpreter; false ends the dispatch as the step limit does. Null (the default) calls
// nothing. A fuzz harness bounds one input's work with it.
using DispatchLineHook = bool (*)();
void SetDispatchLineHook(DispatchLineHook hook);

// Ends the running event: the interpreter becomes idle, its loops close, and the main
// interpreter's map event turns back.
void EndInterpreterEvent(EventInterpreter& interpreter);

// Moves the line so that the next line run is the first later one on the current line's
// indent.
void SkipToBlockEnd(EventInterpreter& interpreter);

// A character reference read through the interpreter: -3 - k party member k, -2 the hero,
// -1 the running map event, 0 and above the map event of that number; null when there is no
// such character.
MapCharacter* ResolveCharacterRef(EventInterpreter& interpreter, std::int32_t reference);
// The same for a reference already read.
MapCharacter* CharacterOfReference(const EventInterpreter& interpreter, std::int64_t value);
// The map event a reference value names (-1 the running one); null for the hero, the members
// and events not on the map.
EventCharacter* MapEventOfReference(const EventInterpreter& interpreter, std::int64_t value);

}  // namespace game
