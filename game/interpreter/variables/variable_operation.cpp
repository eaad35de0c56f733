/*
 * Carries out a variable operation command. VariableOperation sends a line that holds prepared
 * form 1 or 2 to OperateOnCells, which works on prepared cells directly. Any other line runs
 * OperateOnTarget once per target ID, up to Arg 5 + 1 times when the range bit is set.
 * OperateOnTarget resolves the target and the two operands, computes an integer or real result,
 * assigns it, clamps it and stores it. A target that holds no number goes to StoreStringResult
 * instead, which stores an expanded text and ends the loop.
 */
#include "game/interpreter/variables/variable_operation.h"

#include <algorithm>
#include <optional>
#include <string>

#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/messages/message_text_internal.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/strings/result_bound.h"
#include "game/interpreter/variables/variable_arithmetic.h"
#include "game/interpreter/variables/variable_operation_texts.h"
#include "game/map/map_state/map_state.h"

namespace game {
namespace {

// When Arg 1 equals this value, the target is built from the values of the variables named by Args
// 5 to 7. For example, values 2, 3 and 4 give 2*1000000 + 3*100 + 4 + 1100000000 = 1102000304.
constexpr std::int32_t kChangeableDataBaseTarget = 1100000000;
// IDs below this value are their own number in ValueOf, and an indirect operand or target below it
// is reported as an error.
constexpr std::int32_t kLowestVariableId = 1000000;

// These bits of Arg 4 mark the flags; bits 8 to 11 hold the assignment and bits 12 to 15 the
// calculation. For example, 0x1203 means six digits and real, assignment 2 and calculation 1.
enum Option : std::int32_t {
    kSixDigits = 1 << 0,
    kReal = 1 << 1,
    kLiteralA = 1 << 2,
    kLiteralB = 1 << 3,
    kIndirectTarget = 1 << 4,
    kIndirectA = 1 << 5,
    kIndirectB = 1 << 6,
    kRange = 1 << 16,
};

// The leading decimal number of a text, 0 without digits.
std::int32_t TextNumber(const std::string& text) {
    // The stop test treats a NUL character as the end of the text.
    return ReadTextNumber(text, 0, [&](std::size_t i) { return text[i] == '\0'; });
}

std::int32_t Wrapped(std::int64_t value) {
    // Keeps the low 32 bits, so sums past the int32 range wrap: 2147483647 + 1 becomes
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Plain variables, the most common operands, are told apart without classifying.
bool HoldsNumber(std::int32_t id) {
    return IsPlainVariableId(id) || IsNumberVariableId(id);
}

// The value an ID holds: its number, or the number a text starts with.
std::int32_t ValueOf(EventInterpreter& interpreter, std::int32_t id) {
    // A text ID gives the number its text starts with, so "12abc" gives 12 and a text without
    // digits gives 0.
    if (id < kLowestVariableId)
        return id;
    if (HoldsNumber(id))
        return interpreter.ReadInterpreterValue(id);
    return TextNumber(interpreter.ReadInterpreterString(id));
}

std::int32_t Operand(EventInterpreter& interpreter, std::int32_t argument, bool literal) {
    // A literal operand is used as written, even when it is 1000000 or more.
    return literal ? argument : ValueOf(interpreter, argument);
}

void ReportIndirect(const EventInterpreter& interpreter, const char* format, std::int32_t id) {
    ShowErrorBox(
        FormatText(format, interpreter.eventNumber, interpreter.commonNumber, interpreter.line, id),
        "", "");
}

// Stores the expansion of a string variable into a string target; ends the command.
void StoreStringResult(EventInterpreter& interpreter, const EventCommand& line,
                       std::int32_t destination) {
    // Only an assignment of 1 appends to the destination's present text; every other assignment
    // replaces it. A nonzero calculation or a zero b gives an empty source.
    const std::int32_t options = Arg(line, 4);
    const int assignment = (options >> 8) & 15;
    const int calculation = (options >> 12) & 15;
    std::int32_t a = Arg(line, 2);
    std::int32_t b = Arg(line, 3);
    if ((options & kIndirectA) != 0)
        a = interpreter.ReadInterpreterValue(a);
    if ((options & kIndirectB) != 0)
        b = interpreter.ReadInterpreterValue(b);
    // A nonzero a that is a number variable or a literal refuses the whole command with an error
    // box, and nothing is stored.
    if (a != 0 && (IsNumberVariableId(a) || (options & kLiteralA) != 0)) {
        ShowErrorBox(kStringTargetReport1, kStringTargetReport2, GetProcessingPointText());
        return;
    }
    TargetRoom room(interpreter, destination);
    // When ResultOfHeldTextPassesBound says b's held text passes the destination's room, the
    // command ends with nothing read or stored.
    if (calculation == 0 && b != 0 &&
        ResultOfHeldTextPassesBound(interpreter, room, b, assignment == 1))
        return;
    std::string result =
        assignment == 1 ? interpreter.ReadInterpreterString(destination) : std::string();
    std::string source;
    if (calculation == 0 && b != 0) {
        source = interpreter.ReadInterpreterString(b);
        // The error text returned by failed string reads becomes empty, so it is never stored into
        // the target.
        if (source == "<<ERROR>>")
            source.clear();
    }
    MessageTextOptions expansion;
    expansion.atLine = true;
    // A text past the destination's room is refused before it is built.
    const std::optional<std::string> expanded =
        ExpandMessageTextWithin(source, interpreter.eventNumber, interpreter.commonNumber,
                                interpreter.mapId, expansion, room.ExpansionAfter(result.size()));
    // A failed expansion, or a total past the room, leaves the destination's text as it was.
    if (!expanded || room.Passes(result.size() + expanded->size()))
        return;
    interpreter.StoreInterpreterString(destination, result + *expanded);
}

// One target of the general path; false ends the command.
bool OperateOnTarget(EventInterpreter& interpreter, const EventCommand& line, std::int32_t i) {
    const std::int32_t options = Arg(line, 4);
    const bool dataBaseTarget = Arg(line, 1) == kChangeableDataBaseTarget;
    const std::int32_t source =
        dataBaseTarget
            ? Wrapped(static_cast<std::int64_t>(interpreter.ReadInterpreterValue(Arg(line, 5))) *
                          1000000 +
                      static_cast<std::int64_t>(interpreter.ReadInterpreterValue(Arg(line, 6))) *
                          100 +
                      interpreter.ReadInterpreterValue(Arg(line, 7)) + kChangeableDataBaseTarget)
            : Wrapped(static_cast<std::int64_t>(Arg(line, 1)) + i);
    // With an indirect target, the value held at the source names the variable actually written.
    std::int32_t target = source;
    if ((options & kIndirectTarget) != 0)
        target = interpreter.ReadInterpreterValue(target);
    if (!HoldsNumber(target)) {
        StoreStringResult(interpreter, line, target);
        return false;
    }
    // Operands are read before the indirect destination is resolved, so an operand naming the
    // source sees its value from before the operation.
    std::int32_t present = interpreter.ReadInterpreterValue(source);
    VariableOperands operands{Operand(interpreter, Arg(line, 2), (options & kLiteralA) != 0),
                              Operand(interpreter, Arg(line, 3), (options & kLiteralB) != 0)};
    if ((options & kIndirectA) != 0) {
        if (operands.a < kLowestVariableId) {
            ReportIndirect(interpreter, kLeftIndirectReport, operands.a);
            return false;
        }
        operands.a = ValueOf(interpreter, operands.a);
    }
    if ((options & kIndirectB) != 0) {
        if (operands.b < kLowestVariableId) {
            ReportIndirect(interpreter, kRightIndirectReport, operands.b);
            return false;
        }
        operands.b = ValueOf(interpreter, operands.b);
    }
    std::int32_t destination = target;
    if ((options & kIndirectTarget) != 0) {
        if (present < kLowestVariableId) {
            ReportIndirect(interpreter, kTargetIndirectReport, present);
            return false;
        }
        destination = present;
        present = interpreter.ReadInterpreterValue(destination);
    }
    // The refresh is requested for every target that reaches this point, even when the assignment
    // then stores nothing.
    TheMapState.pageRefreshRequest = 1;

    const int assignment = (options >> 8) & 15;
    const int calculation = (options >> 12) & 15;
    std::optional<std::int32_t> value;
    if ((options & kReal) != 0) {
        const double r = CalculateReal(calculation, operands);
        value = AssignReal(assignment, present, r, operands);
    } else {
        const std::int32_t r = CalculateInteger(calculation, operands);
        value = AssignInteger(assignment, present, r, operands);
    }
    // An assignment that gives no value skips the store but still goes on to the next target.
    if (!value)
        return true;
    // Assignment 9 is stored without the six-digit clamp.
    if (assignment != 9)
        value = ClampToSixDigits((options & kSixDigits) != 0, *value);
    interpreter.StoreInterpreterValue(destination, *value);
    return true;
}

// The shortened path of a prepared command: its cells are read and written directly.
void OperateOnCells(const EventCommand& line) {
    // Prepared cells skip ID look-up, indirection, clamping and the page refresh. Any null cell
    // makes the command do nothing.
    std::int32_t* target = PreparedCell(line, 0);
    const std::int32_t* a = PreparedCell(line, 1);
    const std::int32_t* b = PreparedCell(line, 2);
    if (target == nullptr || a == nullptr || b == nullptr)
        return;
    const int assignment = PreparedInt(line, 1);
    const std::int32_t r =
        PreparedInt(line, 0) == 2 ? *a : CalculateWrapped(PreparedInt(line, 2), *a, *b);
    if (const std::optional<std::int32_t> value = AssignWrapped(assignment, *target, r, *a, *b))
        *target = *value;
}

}  // namespace

std::uint8_t VariableOperation(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    const std::int32_t form = PreparedInt(line, 0);
    if (!line.preparedInts.empty() && (form == 1 || form == 2)) {
        OperateOnCells(line);
        return 1;
    }
    const std::int32_t options = Arg(line, 4);
    // A negative Arg 5 gives a single target. Arg 5 = 3 gives four targets, i = 0 to 3, and the
    // 64-bit counter keeps last = INT32_MAX from overflowing the loop.
    const std::int32_t last = (options & kRange) != 0 ? std::max(Arg(line, 5), 0) : 0;
    for (std::int64_t i = 0; i <= last; ++i) {
        // The loop stops at the first false, which comes from a string target or a rejected
        // indirect ID.
        if (!OperateOnTarget(interpreter, line, static_cast<std::int32_t>(i)))
            break;
    }
    // The command reports itself done whatever path it took.
    return 1;
}

}  // namespace game
