// Loops: their start, end, break and continue. Open loops live in the interpreter's two loop
// lists, innermost last.
#include "game/interpreter/flow/flow_commands.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/running/event_interpreter.h"

namespace game {
namespace {

// The passes of an endless loop.
constexpr int kEndlessPasses = 2000000000;

// A loop is known by its start line's indent; LeaveLoop and RepeatLoop find its end and its start
// at that indent.
void OpenLoop(EventInterpreter& interpreter, int passes) {
    interpreter.loopIndents.push_back(interpreter.CurrentLine().indent);
    interpreter.loopCounts.push_back(passes);
}

// Callers check that a loop is open first.
void CloseLoop(EventInterpreter& interpreter) {
    interpreter.loopIndents.pop_back();
    interpreter.loopCounts.pop_back();
}

// The nearest line before the current one on the indent, or -1.
int EarlierLineAt(const EventInterpreter& interpreter, int indent) {
    for (int line = interpreter.line - 1; line >= 0; --line) {
        if (interpreter.LineAt(line).indent == indent)
            return line;
    }
    return -1;
}

}  // namespace

void LeaveLoop(EventInterpreter& interpreter) {
    if (interpreter.loopIndents.empty())
        return;
    const int indent = interpreter.loopIndents.back();
    const std::vector<EventCommand>* list = interpreter.CommandList();
    if (list == nullptr)
        return;
    // The last line, the list's end, is never a loop end.
    const int last = static_cast<int>(list->size()) - 1;
    // The search runs forward from the next line for a loop end on the loop's indent, and the loop
    // closes only when one is found.
    for (int line = interpreter.line + 1; line < last; ++line) {
        const EventCommand& candidate = (*list)[static_cast<std::size_t>(line)];
        if (IsLoopEndCode(Arg(candidate, 0)) && candidate.indent == indent) {
            interpreter.line = line;
            CloseLoop(interpreter);
            return;
        }
    }
}

void RepeatLoop(EventInterpreter& interpreter) {
    if (interpreter.loopIndents.empty())
        return;
    // A continue uses up a pass just as a loop end does, then goes back to the nearest earlier
    // line on the loop's indent.
    --interpreter.loopCounts.back();
    const int start = EarlierLineAt(interpreter, interpreter.loopIndents.back());
    if (start >= 0) {
        interpreter.line = start;
        AskForCloseAtJumpBack(interpreter);
    }
}

std::uint8_t StartLoop(EventInterpreter& interpreter) {
    // An endless loop is a counted one with 2000000000 passes.
    OpenLoop(interpreter, kEndlessPasses);
    return 1;
}

std::uint8_t StartCountedLoop(EventInterpreter& interpreter) {
    const std::int32_t count = Arg(interpreter.CurrentLine(), 1);
    const std::int32_t passes = interpreter.ReadInterpreterValue(count);
    // One pass is already running, so a count of 3 stores 2 and the third loop end closes the
    // loop; INT32_MIN is kept, as subtracting from it would overflow.
    OpenLoop(interpreter, passes == INT32_MIN ? passes : passes - 1);
    // Read again: a random count is drawn twice.
    if (interpreter.ReadInterpreterValue(count) <= 0)
        LeaveLoop(interpreter);
    return 1;
}

std::uint8_t BreakLoop(EventInterpreter& interpreter) {
    LeaveLoop(interpreter);
    return 1;
}

std::uint8_t ContinueLoop(EventInterpreter& interpreter) {
    if (interpreter.loopCounts.empty())
        return 1;
    // With passes left the loop goes back to its start; with none it is left.
    if (interpreter.loopCounts.back() > 0)
        RepeatLoop(interpreter);
    else
        LeaveLoop(interpreter);
    return 1;
}

std::uint8_t LoopEnd(EventInterpreter& interpreter) {
    if (interpreter.loopCounts.empty())
        return 1;
    // With no passes left the loop closes and the run goes on after the end line.
    if (interpreter.loopCounts.back() <= 0) {
        CloseLoop(interpreter);
        return 1;
    }
    --interpreter.loopCounts.back();
    const std::vector<std::int32_t>& prepared = interpreter.CurrentLine().preparedInts;
    // The start line comes from prepared int 1 when the pre-pass set it, else from a search back
    // on this line's indent.
    const int start = prepared.size() > 1
                          ? prepared[1]
                          : EarlierLineAt(interpreter, interpreter.CurrentLine().indent);
    if (start >= 0) {
        interpreter.line = start;
        AskForCloseAtJumpBack(interpreter);
    }
    return 1;
}

}  // namespace game
