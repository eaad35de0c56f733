// Jumps to labels. A prepared jump carries its label line and its loop changes; otherwise the
// list is searched with every label name expanded as the jump's own.
#include "game/interpreter/flow/flow_commands.h"
#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/label_scan.h"

namespace game {
namespace {

// Loop indents and counts are pushed and popped together, so the two lists keep one length;
// leaving with no open loop does nothing.
void ApplyChange(EventInterpreter& interpreter, const LoopStackChange& change) {
    if (!change.leave) {
        interpreter.loopIndents.push_back(change.indent);
        interpreter.loopCounts.push_back(change.passes);
    } else if (!interpreter.loopIndents.empty()) {
        interpreter.loopIndents.pop_back();
        interpreter.loopCounts.pop_back();
    }
}

// The jump's text and each label's text are expanded the same way, so they match on their expanded
// names.
std::string LabelName(const EventInterpreter& interpreter, const EventCommand& line) {
    MessageTextOptions options;
    options.atLine = true;
    return ExpandMessageText(Str(line, 0), interpreter.eventNumber, interpreter.commonNumber,
                             interpreter.mapId, options);
}

// The prepared record: [1, label line, change count, then (indent, passes) pairs, (-1, -1)
// leaving a loop].
void JumpPrepared(EventInterpreter& interpreter, const EventCommand& line) {
    const std::int32_t count = PreparedInt(line, 2);
    for (std::int32_t k = 0; k < count; ++k) {
        const std::int32_t indent = PreparedInt(line, 3 + 2 * static_cast<std::size_t>(k));
        const std::int32_t passes = PreparedInt(line, 4 + 2 * static_cast<std::size_t>(k));
        ApplyChange(interpreter, {indent == -1, indent, passes});
    }
    interpreter.line = PreparedInt(line, 1);
}

}  // namespace

std::uint8_t GoToLabel(EventInterpreter& interpreter) {
    const int from = interpreter.line;
    const EventCommand& line = interpreter.CurrentLine();
    if (!line.preparedInts.empty()) {
        JumpPrepared(interpreter, line);
        // A jump to the jump line or before it asks for a close at the jump back, as loops do.
        if (interpreter.line <= from)
            AskForCloseAtJumpBack(interpreter);
        return 1;
    }
    const std::vector<EventCommand>* list = interpreter.CommandList();
    if (list == nullptr)
        return 1;
    const std::string name = LabelName(interpreter, line);
    // The search starts at the jump line under the lenient nesting rule; without a match the line
    // stays and the next one runs.
    const std::optional<LabelJump> jump = FindLabelJump(
        *list, interpreter.line,
        [&](const EventCommand& label) { return LabelName(interpreter, label) == name; },
        NestingRule::kLenient);
    if (!jump)
        return 1;
    // The loop changes the search found apply before the line moves.
    for (const LoopStackChange& change : jump->changes)
        ApplyChange(interpreter, change);
    interpreter.line = jump->target;
    if (interpreter.line <= from)
        AskForCloseAtJumpBack(interpreter);
    return 1;
}

}  // namespace game
