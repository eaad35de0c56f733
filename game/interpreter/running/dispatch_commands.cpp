#include "game/interpreter/running/dispatch_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "game/core/messages/processing_point.h"
#include "game/core/state/screen_state.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/command_handlers.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/map/map_state/map_state.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

#if defined(QVARN_SANITIZED) || !defined(NDEBUG)
constexpr bool kCheckHeldList = true;
#else
constexpr bool kCheckHeldList = false;
#endif

// Lines between two asks whether a close waits: an ask costs a call and a coarse clock read,
// and 16 of the slowest lines still take well under a second. The step limit falls on an ask,
// so that one comparison a line serves both.
constexpr int kLinesPerCloseAsk = 16;
static_assert(kCommandsPerFrame % kLinesPerCloseAsk == 0);

DispatchLineHook line_hook = nullptr;

// The count at which the dispatch next checks the step limit and asks whether a close waits:
// the next multiple of kLinesPerCloseAsk from `count` on, the step limit at the most.
int NextCheck(int count) {
    return std::min((count + kLinesPerCloseAsk - 1) / kLinesPerCloseAsk * kLinesPerCloseAsk,
                    kCommandsPerFrame);
}

// A close waiting mid-frame ends the game: the scene number that the run loops stop on and
// the scene loop ends the program on.
bool EndsForClose() {
    if (layer::IsCloseWaiting() == 0)
        return false;
    TheScreenState.SceneNumber = -1;
    return true;
}

}  // namespace

void RunCheckedContinueHandler(EventInterpreter& interpreter, const CommandEntry& entry) {
    entry.handler(interpreter);
    if (interpreter.heldCommands.list == interpreter.ResolveCommandList())
        return;
    std::fprintf(stderr, "command %d changed the command list it runs in\n",
                 static_cast<int>(entry.code));
    std::abort();
}

void SetDispatchLineHook(DispatchLineHook hook) {
    line_hook = hook;
}

// Continue codes never change the list being run, so it is resolved once for their run; a
// return code's handler may end, replace or reload it and sees it resolved anew.
std::uint8_t DispatchCommands(EventInterpreter& interpreter) {
    // Each turn moves on first, so the first line run is the current one.
    --interpreter.line;
    interpreter.heldCommands.list = interpreter.ResolveCommandList();
    int nextCheck = NextCheck(interpreter.commandsThisFrame);
    for (;;) {
        if (interpreter.commandsThisFrame >= nextCheck) {
            if (interpreter.commandsThisFrame >= kCommandsPerFrame || EndsForClose())
                break;
            nextCheck = NextCheck(interpreter.commandsThisFrame + 1);
        }
        if (line_hook != nullptr && !line_hook())
            break;
        ++interpreter.line;
        TheProcessingPoint.line = interpreter.line;
        const CommandEntry* entry = FindCommand(Arg(interpreter.CurrentLine(), 0));
        if (entry != nullptr && entry->kind == CommandKind::kReturn) {
            interpreter.heldCommands.list = nullptr;
            return entry->handler(interpreter);
        }
        if (entry != nullptr) {
            if constexpr (kCheckHeldList)
                RunCheckedContinueHandler(interpreter, *entry);
            else
                entry->handler(interpreter);
        }
        ++interpreter.commandsThisFrame;
    }
    interpreter.heldCommands.list = nullptr;
    return 1;
}

void EndInterpreterEvent(EventInterpreter& interpreter) {
    interpreter.commandList = CommandListRef::None();
    interpreter.loopIndents.clear();
    interpreter.loopCounts.clear();
    if (!interpreter.autoPick || interpreter.eventNumber < 0 || TheScreenState.RestartPending != 0)
        return;
    if (EventCharacter* event = FindEventCharacter(TheMapState, interpreter.eventNumber))
        event->RestoreEventFacing();
}

std::uint8_t CommandListEnd(EventInterpreter& interpreter) {
    EndInterpreterEvent(interpreter);
    return 1;
}

void SkipToBlockEnd(EventInterpreter& interpreter) {
    const int indent = interpreter.CurrentLine().indent;
    // The end line closes every block.
    while (interpreter.IsInterpreterRunning() &&
           interpreter.LineAt(interpreter.line + 1).indent != indent &&
           Arg(interpreter.LineAt(interpreter.line + 1), 0) != EventCommand::kEndCode)
        ++interpreter.line;
}

}  // namespace game
