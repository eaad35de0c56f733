/*
 * Runs an interpreter's lines one after another, looking each code up and calling its handler. It
 * stops when a return code's handler answers, when the frame's step count reaches its limit, or
 * when the test line hook refuses. For the run it holds the resolved list in heldCommands, so
 * continue handlers read their lines without resolving again, and it drops that pointer before any
 * return handler or exit. It also asks the layer whether a close waits on a line-count schedule,
 * ends a running event, and skips forward to a block's end.
 */
#include "game/interpreter/running/dispatch_commands.h"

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

DispatchLineHook line_hook = nullptr;

}  // namespace

void RunCheckedContinueHandler(EventInterpreter& interpreter, const CommandEntry& entry) {
    entry.handler(interpreter);
    // A fresh resolve is compared with the held pointer, so a continue handler that ended the
    // event (resolving to null) or pointed it at another list is caught here.
    if (interpreter.heldCommands.list == interpreter.ResolveCommandList())
        return;
    std::fprintf(stderr, "command %d changed the command list it runs in\n",
                 static_cast<int>(entry.code));
    std::abort();
}

bool AskWhetherCloseWaits(EventInterpreter& interpreter) {
    // The next ask is scheduled from the current step count whether or not a close waits: at
    // commandsThisFrame 10 the next one is due at 74.
    interpreter.nextCloseAsk = interpreter.commandsThisFrame + kLinesPerCloseAsk;
    if (layer::IsCloseWaiting() == 0)
        return false;
    // Scene -1 is what stops every interpreter; the caller decides whether this dispatch ends at
    // once.
    TheScreenState.SceneNumber = -1;
    return true;
}

void AskForCloseInDispatch(EventInterpreter& interpreter) {
    // Raising the step count to the limit makes the loop's next check break, as though the frame's
    // steps were spent.
    if (AskWhetherCloseWaits(interpreter))
        interpreter.commandsThisFrame = kCommandsPerFrame;
}

void SetDispatchLineHook(DispatchLineHook hook) {
    line_hook = hook;
}

// Continue codes never change the list being run, so it is resolved once for their run; a
// return code's handler may end, replace or reload it and sees it resolved anew.
std::uint8_t DispatchCommands(EventInterpreter& interpreter) {
    // Each turn moves on first, so the first line run is the current one.
    --interpreter.line;
    // Resolved once here; continue handlers then read their lines through CommandList() from this
    // held pointer.
    interpreter.heldCommands.list = interpreter.ResolveCommandList();
    for (;;) {
        // Checked before the line moves on, so a stop here leaves line on the last line that ran.
        if (interpreter.commandsThisFrame >= kCommandsPerFrame)
            break;
        if (line_hook != nullptr && !line_hook())
            break;
        ++interpreter.line;
        TheProcessingPoint.line = interpreter.line;
        // A line past the list's end reads as the end line, so the loop needs no bounds check of
        // its own.
        const CommandEntry* entry = FindCommand(Arg(interpreter.CurrentLine(), 0));
        if (entry != nullptr && entry->kind == CommandKind::kReturn) {
            // Dropped first so that CommandList() inside the handler resolves anew; the handler's
            // answer becomes the dispatch's answer.
            interpreter.heldCommands.list = nullptr;
            return entry->handler(interpreter);
        }
        // A code with no entry is passed over, but it still counts as a step below.
        if (entry != nullptr) {
            if constexpr (kCheckHeldList)
                RunCheckedContinueHandler(interpreter, *entry);
            else
                entry->handler(interpreter);
        }
        ++interpreter.commandsThisFrame;
    }
    // Cleared on the step limit or the hook as well, so nothing outside a dispatch reads a stale
    // list.
    interpreter.heldCommands.list = nullptr;
    return 1;
}

void EndInterpreterEvent(EventInterpreter& interpreter) {
    // A list of none makes IsInterpreterRunning false; both loop vectors are cleared together,
    // which keeps them the same length.
    interpreter.commandList = CommandListRef::None();
    interpreter.loopIndents.clear();
    interpreter.loopCounts.clear();
    // Only an interpreter that picks its own events, running a map event (eventNumber 0 or above)
    // with no restart pending, turns that event back.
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
    // Advances until the next line is on this indent or is the end line. Line stays just before
    // that target, so the dispatcher's increment runs it next; an idle interpreter stops the walk.
    const int indent = interpreter.CurrentLine().indent;
    // The end line closes every block.
    while (interpreter.IsInterpreterRunning() &&
           interpreter.LineAt(interpreter.line + 1).indent != indent &&
           Arg(interpreter.LineAt(interpreter.line + 1), 0) != EventCommand::kEndCode)
        ++interpreter.line;
}

}  // namespace game
