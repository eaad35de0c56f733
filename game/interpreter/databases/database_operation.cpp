/*
 * Runs the database operation command: a line the load-time pre-pass has prepared goes to
 * RunPrepared, which works on the database cells directly, and every other line to RunGeneral.
 * RunGeneral unpacks the option word in argument 4 into mode, operator, database selector and
 * direction, reads type, data and content through the interpreter and lets ResolveNames replace
 * them by looked-up names. Direction 0 goes to Write, which addresses only the changeable database
 * and may reset records; direction 1 goes to Read, which reads a name, a count or one content from
 * the selected database. Contents are addressed as variable ids built by ContentId, so values and
 * texts move through the interpreter's accessors and TargetRoom's text bounds.
 */
#include "game/interpreter/databases/database_operation.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "game/core/databases/database.h"
#include "game/core/databases/database_name_maps.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"
#include "game/core/messages/ring_string.h"
#include "game/core/state/variable_ids.h"
#include "game/interpreter/databases/database_operation_texts.h"
#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/common_event_prepass.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/strings/result_bound.h"

namespace game {
namespace {

// Equal to kBases[0]; Write uses it whatever the selector says.
constexpr std::int32_t kChangeableBase = 1100000000;
// By the option word's database field: 0 changeable, 1 system, 2 user.
constexpr std::array<std::int32_t, 3> kBases{1100000000, 1300000000, 1000000000};
// Index 1 is the system database in both kBases and SelectedDataBase.
constexpr int kSystemSelector = 1;
// Literal data or content arguments selecting the special operations.
constexpr std::int32_t kCount = -1;
constexpr std::int32_t kReset = -2;
constexpr std::int32_t kName = -3;
// The spare sound records the system database's types 1 to 3 carry beyond those loaded.
constexpr int kSpareSoundRecords = 10;

// Taken from the low four bits of the option word: direct uses argument 5 as the id, indirect uses
// the value held at that id, text expands string argument 0.
enum Mode { kDirect = 0, kIndirect = 1, kText = 2 };

// Uses the same order as kBases; a selector outside 0 to 2 gives nullptr, on which Read does
// nothing.
DataBase* SelectedDataBase(int selector) {
    static constexpr std::array<DataBase*, 3> kDataBases{&CDataBase, &SysDataBase, &UserDataBase};
    return selector >= 0 && selector < 3 ? kDataBases[static_cast<std::size_t>(selector)] : nullptr;
}

// Keeps the low 32 bits as a two's complement value: 2147483647 + 1 becomes -2147483648.
std::int32_t Wrapped(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// The number operators on 32-bit values that wrap; a zero divisor counts as 1.
using NumberOperator = std::int32_t (*)(std::int32_t v, std::int32_t x);
// Indexed by the operator field: 0 assign, 1 add, 2 subtract, 3 multiply, 4 divide, 5 remainder, 6
// larger, 7 smaller.
constexpr std::array<NumberOperator, 8> kNumberOperators{{
    [](std::int32_t, std::int32_t x) { return x; },
    [](std::int32_t v, std::int32_t x) { return Wrapped(static_cast<std::int64_t>(v) + x); },
    [](std::int32_t v, std::int32_t x) { return Wrapped(static_cast<std::int64_t>(v) - x); },
    [](std::int32_t v, std::int32_t x) { return Wrapped(static_cast<std::int64_t>(v) * x); },
    [](std::int32_t v, std::int32_t x) {
        // Divides in 64 bits, so -2147483648 / -1 gives 2147483648, which Wrapped turns back into
        // -2147483648.
        return Wrapped(static_cast<std::int64_t>(v) / (x == 0 ? 1 : x));
    },
    [](std::int32_t v, std::int32_t x) {
        // The remainder takes the sign of v, as in C++: -7 % 3 is -1.
        return static_cast<std::int32_t>(static_cast<std::int64_t>(v) % (x == 0 ? 1 : x));
    },
    [](std::int32_t v, std::int32_t x) { return v > x ? v : x; },
    [](std::int32_t v, std::int32_t x) { return v < x ? v : x; },
}};

// An operator field outside 0 to 7 gives nullopt, and every caller then leaves its target
// unchanged.
std::optional<std::int32_t> ApplyNumberOperator(int op, std::int32_t v, std::int32_t x) {
    if (op < 0 || op >= static_cast<int>(kNumberOperators.size()))
        return std::nullopt;
    return kNumberOperators[static_cast<std::size_t>(op)](v, x);
}

void Report(const std::string& line1, const std::string& line2, const std::string& line3) {
    ShowErrorBox(line1, line2, line3);
}

// One command's decoded fields; type, data and content start as the values of arguments 1 to 3 and
// ResolveNames may replace them.
struct Operation {
    EventInterpreter& interpreter;
    const EventCommand& line;
    int mode;
    int op;
    int selector;
    int direction;
    std::int32_t type;
    std::int32_t data;
    std::int32_t content;

    // Both go through the interpreter, so an id may name any variable kind it knows.
    std::int32_t Value(std::int32_t id) { return interpreter.ReadInterpreterValue(id); }
    std::string Text(std::int32_t id) { return interpreter.ReadInterpreterString(id); }

    // Combines the present value at id with x by the operator and stores the result.
    void StoreNumber(std::int32_t id, std::int32_t x) {
        if (const std::optional<std::int32_t> result = ApplyNumberOperator(op, Value(id), x))
            interpreter.StoreInterpreterValue(id, *result);
    }
    // A text past the target's room is refused before it is built.
    void Append(std::int32_t id, const std::string& operand) {
        TargetRoom room(interpreter, id);
        if (ResultPassesBound(room, operand.size(), true))
            return;
        // The present text is read only once the operand alone fits, and the combined size is
        // checked before the two are joined.
        const std::string present = Text(id);
        if (!room.Passes(present.size() + operand.size()))
            interpreter.StoreInterpreterString(id, present + operand);
    }
    // 0 stores the operand, 1 appends it to the present text, others store nothing.
    void StoreText(std::int32_t id, const std::string& operand) {
        if (op == 0)
            interpreter.StoreInterpreterString(id, operand);
        else if (op == 1)
            Append(id, operand);
    }
    // The same with the text of `sourceId`, which is not copied for a result past the room.
    void StoreHeldText(std::int32_t id, std::int32_t sourceId) {
        // The bound is checked from the source's held size, so an oversized text is never copied;
        // other operators skip the check and StoreText then stores nothing.
        TargetRoom room(interpreter, id);
        if ((op == 0 || op == 1) &&
            ResultOfHeldTextPassesBound(interpreter, room, sourceId, op == 1))
            return;
        StoreText(id, Text(sourceId));
    }
    // Reports every negative field; false when there was one.
    bool FieldsAreValid() const {
        // All three fields are checked so that each negative one gets its own report.
        if (type < 0)
            Report(kNegativeType, GetProcessingPointText(), "");
        if (data < 0)
            Report(kNegativeData, GetProcessingPointText(), "");
        if (content < 0)
            Report(kNegativeContent, GetProcessingPointText(), "");
        return type >= 0 && data >= 0 && content >= 0;
    }
};

// Names into numbers through the selected database's name maps; false after a report.
bool ResolveNames(Operation& operation) {
    const EventCommand& line = operation.line;
    const std::int32_t options = Arg(line, 4);
    // Bits 0x10000, 0x20000 and 0x40000 ask for type, data and content names in string arguments 1
    // to 3; with none set or fewer than four strings the numbers stand.
    if ((options & 0x70000) == 0 || line.strings.size() < 4)
        return true;
    // With an unknown selector every lookup fails, so any requested name is reported missing; d is
    // 0 only to keep the indexes in range.
    const bool known = operation.selector >= 0 && operation.selector < 3;
    const auto d = static_cast<std::size_t>(known ? operation.selector : 0);
    auto lookUp = [&](const std::vector<NameHandleMap>* maps, const NameHandleMap* map,
                      const std::string& name) -> std::optional<int> {
        if (!known)
            return std::nullopt;
        // Data and content names are mapped per type, so the type, resolved first when asked for,
        // picks their map; a type outside the maps counts as missing.
        if (maps != nullptr) {
            if (operation.type < 0 || static_cast<std::size_t>(operation.type) >= maps->size())
                return std::nullopt;
            map = &(*maps)[static_cast<std::size_t>(operation.type)];
        }
        const auto found = map->find(name);
        return found != map->end() ? std::optional<int>(found->second) : std::nullopt;
    };
    if ((options & 0x10000) != 0) {
        const std::optional<int> type = lookUp(nullptr, &DBTypeNameMaps[d], line.strings[1]);
        if (!type) {
            Report(kTypeNameMissing, line.strings[1], GetProcessingPointText());
            return false;
        }
        operation.type = *type;
    }
    if ((options & 0x20000) != 0) {
        const std::optional<int> data = lookUp(&DBDataNameMaps[d], nullptr, line.strings[2]);
        if (!data) {
            Report(FormatText(kDataNameMissing, operation.type), line.strings[2],
                   GetProcessingPointText());
            return false;
        }
        operation.data = *data;
    }
    if ((options & 0x40000) != 0) {
        const std::optional<int> content = lookUp(&DBContentNameMaps[d], nullptr, line.strings[3]);
        if (!content) {
            Report(FormatText(kContentNameMissing, operation.type, operation.data), line.strings[3],
                   GetProcessingPointText());
            return false;
        }
        operation.content = *content;
    }
    return true;
}

std::int32_t ContentId(std::int32_t base, const Operation& operation) {
    return Wrapped(static_cast<std::int64_t>(base) +
                   static_cast<std::int64_t>(operation.type) * 1000000 +
                   static_cast<std::int64_t>(operation.data) * 100 + operation.content);
}

// Resets every record of a type (data -2) or one record (content -2), always in the
// changeable database.
void ResetRecords(Operation& operation) {
    // The type is the value of argument 1; literal -2 in argument 2 resets records 0 to count-1,
    // otherwise the one record numbered by argument 2's value.
    const std::int32_t type = operation.Value(Arg(operation.line, 1));
    if (Arg(operation.line, 2) == kReset) {
        const int count = CDataBase.GetDBDataCount(type);
        for (int data = 0; data < count; ++data)
            CDataBase.ResetDBRecord(type, data);
        return;
    }
    CDataBase.ResetDBRecord(type, operation.Value(Arg(operation.line, 2)));
}

// The text operand of mode 2: string argument 0 fully expanded for the running interpreter
// within `room`, a leading "@" line going to system variable 0.
std::optional<std::string> ExpandedOperand(const EventInterpreter& interpreter,
                                           const EventCommand& line, const ExpansionRoom& room) {
    MessageTextOptions options;
    // Enables the leading "@" line that goes to system variable 0.
    options.atLine = true;
    return ExpandMessageTextWithin(Str(line, 0), interpreter.eventNumber, interpreter.commonNumber,
                                   interpreter.mapId, options, room);
}

void Write(Operation& operation) {
    const EventCommand& line = operation.line;
    // Reset is decided by the literal arguments before field checks, so the -2 fields are not
    // reported as negative.
    if (Arg(line, 2) == kReset || Arg(line, 3) == kReset) {
        ResetRecords(operation);
        return;
    }
    if (!operation.FieldsAreValid())
        return;
    const std::int32_t id = ContentId(kChangeableBase, operation);
    // Whether the content is a number decides which operand kinds are accepted below.
    const bool numberContent = IsNumberVariableId(id);
    // The present value is read first: reading past the last record grows the changeable
    // database, whatever follows.
    if (numberContent)
        operation.Value(id);
    else
        operation.Text(id);
    const std::int32_t operand = Arg(line, 5);
    switch (operation.mode) {
        case kDirect:
            // Direct operands must be of the content's kind: a number id for a number content, a
            // text id for a text content.
            if (numberContent && !IsNumberVariableId(operand))
                Report(kWriteError1, GetProcessingPointText(), "");
            else if (!numberContent && IsNumberVariableId(operand))
                Report(kWriteError2, GetProcessingPointText(), IntToRingString(id));
            else if (numberContent)
                operation.StoreNumber(id, operation.Value(operand));
            else
                operation.StoreHeldText(id, operand);
            return;
        case kIndirect: {
            // The operand variable holds the id of the source, which must then match the content's
            // kind.
            const std::int32_t held = operation.Value(operand);
            if (numberContent && !IsNumberVariableId(held))
                Report(kWriteError35, FormatText(kWriteTarget, id), GetProcessingPointText());
            else if (!numberContent && IsNumberVariableId(held))
                Report(kWriteError4, GetProcessingPointText(), "");
            else if (numberContent)
                operation.StoreNumber(id, operation.Value(held));
            else
                operation.StoreHeldText(id, held);
            return;
        }
        case kText: {
            if (numberContent) {
                Report(kWriteError5, GetProcessingPointText(), "");
                return;
            }
            TargetRoom room(operation.interpreter, id);
            // With append the text already held is taken from the room given to the expansion;
            // assignment gets the full room.
            const std::size_t kept = operation.op == 1 ? room.PresentBytes() : 0;
            // A failed expansion gives nullopt and stores nothing.
            if (const std::optional<std::string> operand =
                    ExpandedOperand(operation.interpreter, line, room.ExpansionAfter(kept)))
                operation.StoreText(id, *operand);
            return;
        }
        default:
            return;
    }
}

// A data or content name into a text target.
void ReadName(Operation& operation, std::int32_t target, const char* report,
              const std::string& name) {
    // A name is text, so a number target is reported and gets nothing.
    if (IsNumberVariableId(target)) {
        Report(FormatText(report, target), GetProcessingPointText(), "");
        return;
    }
    operation.StoreText(target, name);
}

void Read(Operation& operation) {
    DataBase* database = SelectedDataBase(operation.selector);
    if (database == nullptr)
        return;
    const EventCommand& line = operation.line;
    // In indirect mode argument 5 holds the target's id; otherwise it is the id.
    const std::int32_t target =
        operation.mode == kIndirect ? operation.Value(Arg(line, 5)) : Arg(line, 5);
    std::int32_t x = 0;
    // Content -3 reads the data name and is checked first, so with both at -3 the data name wins.
    if (Arg(line, 3) == kName) {
        const std::int32_t type = operation.Value(Arg(line, 1));
        const std::int32_t data = operation.Value(Arg(line, 2));
        ReadName(operation, target, kReadError7Data, database->GetDBDataName(type, data));
        return;
    }
    if (Arg(line, 2) == kName) {
        const std::int32_t type = operation.Value(Arg(line, 1));
        const std::int32_t content = operation.Value(Arg(line, 3));
        ReadName(operation, target, kReadError7Content, database->GetDBContentName(type, content));
        return;
    }
    // Data -1 counts the records of the type; content -1 counts its contents, -1 when the type
    // does not exist.
    if (Arg(line, 2) == kCount || Arg(line, 3) == kCount) {
        const std::int32_t type = operation.Value(Arg(line, 1));
        const bool typeExists = type >= 0 && type < database->GetDBTypeCount();
        if (Arg(line, 2) == kCount) {
            x = database->GetDBDataCount(type);
            const std::int32_t literal = Arg(line, 1);
            // Tested on the literal argument, not its value: system type 1 with 25 records gives
            // 15.
            if (operation.selector == kSystemSelector && literal >= 1 && literal <= 3 && x >= 0)
                x -= kSpareSoundRecords;
        } else {
            x = typeExists ? database->GetDBContentCount(type) : -1;
        }
    } else {
        if (!operation.FieldsAreValid())
            return;
        // The selector is known to be 0 to 2 here, since SelectedDataBase gave a database.
        const std::int32_t id =
            ContentId(kBases[static_cast<std::size_t>(operation.selector)], operation);
        // A text content can only go to a text target, copied through the held-text bounds.
        if (!IsNumberVariableId(id)) {
            if (IsNumberVariableId(target)) {
                Report(FormatText(kReadError7Text, id, target), GetProcessingPointText(), "");
                return;
            }
            operation.StoreHeldText(target, id);
            return;
        }
        if (!IsNumberVariableId(target)) {
            Report(kReadError6, FormatText(kReadTargetSource, id, target),
                   GetProcessingPointText());
            return;
        }
        x = operation.Value(id);
    }
    // Counts and number contents are combined into the target by the operator, as in a variable
    // operation.
    operation.StoreNumber(target, x);
}

// The prepared path: the database and cells kept by the pre-pass, without the variable
// store.
void RunPrepared(const EventCommand& line) {
    // The pre-pass leaves the database, the data number cell, the operand cell and a fallback
    // cell; if any is missing nothing runs.
    DataBase* database = PreparedDataBase(line);
    const std::int32_t* dataCell = PreparedCell(line, 1);
    std::int32_t* operand = PreparedCell(line, 2);
    const std::int32_t* fallback = PreparedCell(line, 3);
    if (database == nullptr || dataCell == nullptr || operand == nullptr || fallback == nullptr)
        return;
    const std::int32_t data = *dataCell;
    if (data < 0) {
        Report(kNegativeData, GetProcessingPointText(), "");
        return;
    }
    const std::int32_t type = Arg(line, 1);
    // Prepared int 1 is the number slot within the record, 2 the operator, 3 the direction.
    const auto slot = static_cast<std::size_t>(PreparedInt(line, 1));
    const int op = PreparedInt(line, 2);
    // Points at the record's number slot, or null when the type, data or slot lies outside the
    // database.
    auto numberSlot = [&]() -> std::int32_t* {
        if (type < 0 || static_cast<std::size_t>(type) >= database->types.size())
            return nullptr;
        auto& records = database->types[static_cast<std::size_t>(type)].records;
        if (static_cast<std::size_t>(data) >= records.size())
            return nullptr;
        auto& numbers = records[static_cast<std::size_t>(data)].numbers;
        return slot < numbers.size() ? &numbers[slot] : nullptr;
    };
    // Direction 0 writes into the record: data 7 in a type with 5 records first grows it to 8
    // records.
    if (PreparedInt(line, 3) == 0) {
        if (data >= database->GetDBDataCount(type))
            database->ResizeDBDataList(type, std::int64_t{data} + 1);
        if (std::int32_t* cell = numberSlot()) {
            if (const std::optional<std::int32_t> result = ApplyNumberOperator(op, *cell, *operand))
                *cell = *result;
        }
        return;
    }
    // A read outside the records uses the fallback cell's value, and the result goes into the
    // operand cell.
    const std::int32_t* cell = data < database->GetDBDataCount(type) ? numberSlot() : nullptr;
    const std::int32_t x = cell != nullptr ? *cell : *fallback;
    if (const std::optional<std::int32_t> result = ApplyNumberOperator(op, *operand, x))
        *operand = *result;
}

void RunGeneral(EventInterpreter& interpreter, const EventCommand& line) {
    // Options 0x1120 give mode 0, operator 2, selector 1 and direction 1, a subtracting read from
    // the system database.
    const std::int32_t options = Arg(line, 4);
    Operation operation{interpreter,
                        line,
                        options & 15,
                        (options >> 4) & 15,
                        (options >> 8) & 15,
                        (options >> 12) & 15,
                        interpreter.ReadInterpreterValue(Arg(line, 1)),
                        interpreter.ReadInterpreterValue(Arg(line, 2)),
                        interpreter.ReadInterpreterValue(Arg(line, 3))};
    if (!ResolveNames(operation))
        return;
    // Directions other than 0 and 1 do nothing.
    if (operation.direction == 0)
        Write(operation);
    else if (operation.direction == 1)
        Read(operation);
}

}  // namespace

std::uint8_t DatabaseOperation(EventInterpreter& interpreter) {
    // A line with prepared ints takes the prepared path; the result is 1 on every path.
    const EventCommand& line = interpreter.CurrentLine();
    if (!line.preparedInts.empty())
        RunPrepared(line);
    else
        RunGeneral(interpreter, line);
    return 1;
}

}  // namespace game
