// The fast codes the load-time pre-pass writes: they work on prepared cells and lines
// directly, without the variable ID space.
#include <array>

#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/command_handlers.h"
#include "game/interpreter/running/dispatch_commands.h"
#include "game/interpreter/running/event_interpreter.h"

namespace game {
namespace {

// Plain 32-bit arithmetic that wraps around.
using Operation = std::uint32_t (*)(std::uint32_t, std::uint32_t);
// Indexed by the operation digit of the form (form / 10): keep the combined value, add it,
// subtract it, or multiply the target by it.
constexpr std::array<Operation, 4> kOperations{{
    [](std::uint32_t, std::uint32_t r) { return r; },
    [](std::uint32_t t, std::uint32_t r) { return t + r; },
    [](std::uint32_t t, std::uint32_t r) { return t - r; },
    [](std::uint32_t t, std::uint32_t r) { return t * r; },
}};
// Indexed by the last digit of the form (form % 10): sum, difference or product of left and right.
constexpr std::array<Operation, 3> kCombinations{{
    [](std::uint32_t l, std::uint32_t r) { return l + r; },
    [](std::uint32_t l, std::uint32_t r) { return l - r; },
    [](std::uint32_t l, std::uint32_t r) { return l * r; },
}};

}  // namespace

// Example: code kFirstFastCode + 21 gives form 21. Digit 1 picks the difference, digit 2 picks
// subtract, so target becomes target - (left - right).
std::uint8_t FastArithmetic(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    std::int32_t* target = PreparedCell(line, 0);
    const std::int32_t* left = PreparedCell(line, 1);
    const std::int32_t* right = PreparedCell(line, 2);
    // A line the pre-pass left without three cells changes nothing.
    if (target == nullptr || left == nullptr || right == nullptr)
        return 1;
    // The form comes from the code the pre-pass wrote into args[0]. The table routes only the
    // twelve fast arithmetic codes here, so both indices stay in range.
    const std::int32_t form = Arg(line, 0) - kFirstFastCode;
    const std::uint32_t combined = kCombinations[static_cast<std::size_t>(form % 10)](
        static_cast<std::uint32_t>(*left), static_cast<std::uint32_t>(*right));
    *target = static_cast<std::int32_t>(kOperations[static_cast<std::size_t>(form / 10)](
        static_cast<std::uint32_t>(*target), combined));
    return 1;
}

std::uint8_t FastJump(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    // The target line is in preparedInts[1]; without it no jump happens.
    if (line.preparedInts.size() <= 1)
        return 1;
    const int from = interpreter.line;
    interpreter.line = line.preparedInts[1];
    // A jump to the same line or an earlier one goes through AskForCloseAtJumpBack, as a loop's
    // jump back does.
    if (interpreter.line <= from)
        AskForCloseAtJumpBack(interpreter);
    return 1;
}

std::uint8_t FastLoopEnd(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    if (line.preparedInts.size() < 2 || interpreter.loopCounts.empty() ||
        interpreter.loopIndents.empty())
        return 1;
    // A count at or below zero ends the loop: its count and indent are popped and the run goes on
    // past this line. Otherwise one pass is used up and the run returns to preparedInts[1]. A
    // count of 2 therefore gives two more jumps back before the pop.
    if (interpreter.loopCounts.back() <= 0) {
        interpreter.loopCounts.pop_back();
        interpreter.loopIndents.pop_back();
        return 1;
    }
    --interpreter.loopCounts.back();
    interpreter.line = line.preparedInts[1];
    AskForCloseAtJumpBack(interpreter);
    return 1;
}

}  // namespace game
