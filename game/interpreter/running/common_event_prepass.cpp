/*
 * Prepares the command lists of common events at load by storing resolved cells in
 * preparedPointers and numbers in preparedInts for a few codes. It also turns simple variable
 * operations into fast arithmetic codes. PrepareCommandList first clears every line and turns fast
 * codes back into 121, so running it again starts from the authored commands. preparedInts[0] is
 * nonzero only on a line a preparer finished. The stored pointers point into the variable store
 * and into the lines' own args, so the lists must not be resized or moved after preparation.
 */
#include "game/interpreter/running/common_event_prepass.h"

#include <array>
#include <optional>

#include "game/core/databases/database.h"
#include "game/core/databases/database_name_maps.h"
#include "game/core/events/common_event.h"
#include "game/core/state/variable_ids.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/flow/flow_commands.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/command_handlers.h"
#include "game/interpreter/running/label_scan.h"

namespace game {
namespace {

// The code that a fast arithmetic line is turned back into before it is prepared again.
constexpr std::int32_t kVariableOperationCode = 121;
// An ID below this is a literal number, so its operand cell is the line's own argument.
constexpr std::int32_t kLowestVariableId = 1000000;
// Variable and database operations with an operand ID at or above this stay unprepared.
constexpr std::int32_t kFirstDataBaseId = 1000000000;
// A number branch whose left ID is at or above this stays unprepared, and so does a variable
// operation whose target equals it.
constexpr std::int32_t kChangeableDataBaseId = 1100000000;

// Shared by the preparers of one list; commands is borrowed, and commonIndex goes with every
// GetVariablePointer lookup.
struct Context {
    std::vector<EventCommand>& commands;
    int commonIndex;
    VariableStore& store;
};

// The address of a literal argument, or null when the line does not hold it.
std::int32_t* ArgumentCell(EventCommand& line, std::size_t index) {
    return index < line.args.size() ? &line.args[index] : nullptr;
}

// A literal operand points at its own argument, a variable at its cell.
std::int32_t* OperandCell(Context& context, EventCommand& line, std::size_t index, bool literal) {
    return literal ? ArgumentCell(line, index)
                   : context.store.GetVariablePointer(Arg(line, index), context.commonIndex);
}

// Clearing both vectors means a line no preparer takes reads 0 and null through PreparedInt and
// PreparedCell.
void Unprepare(EventCommand& line) {
    line.preparedInts.clear();
    line.preparedPointers.clear();
}

// The first line after `from` on the indent, or -1.
int NextLineAt(const Context& context, int from, int indent) {
    for (int l = from + 1; l < static_cast<int>(context.commands.size()); ++l) {
        if (context.commands[static_cast<std::size_t>(l)].indent == indent)
            return l;
    }
    return -1;
}

// The nearest line before `from` on the same indent, or -1; PrepareLoopEnd takes it as the loop
// start.
int EarlierLineAt(const Context& context, int from, int indent) {
    for (int l = from - 1; l >= 0; --l) {
        if (context.commands[static_cast<std::size_t>(l)].indent == indent)
            return l;
    }
    return -1;
}

// Number branch: cells of at most three conditions and the lines of its cases, else line and
// end. Only a branch with a case line per condition is prepared: a missing case would jump to
// line 0.
void PrepareNumberBranch(Context& context, int j) {
    EventCommand& line = context.commands[static_cast<std::size_t>(j)];
    // The low four bits count the conditions; for example, 0x12 gives 2. More than 3 do not fit
    // the layout and leave the branch unprepared.
    const int conditions = Arg(line, 1) & 15;
    if (conditions > 3)
        return;
    // Layout: [0] flag, [1] condition count, [2..4] each condition's comparison (its low four
    // option bits), [5..7] its case line, and [8] the else line, or the end line when there is no
    // else.
    std::vector<std::int32_t> prepared(9, 0);
    std::vector<std::int32_t*> cells(2 * static_cast<std::size_t>(conditions), nullptr);
    prepared[1] = conditions;
    for (int k = 0; k < conditions; ++k) {
        // Condition k reads argument 3k+2 as left, 3k+3 as right and 3k+4 as option; for example,
        // k = 1 reads 5, 6 and 7.
        const auto base = static_cast<std::size_t>(3 * k);
        const std::int32_t left = Arg(line, base + 2);
        const std::int32_t right = Arg(line, base + 3);
        const std::int32_t option = Arg(line, base + 4);
        if (left >= kChangeableDataBaseId)
            return;
        cells[2 * k] = context.store.GetVariablePointer(left, context.commonIndex);
        // The right side counts as literal when option bit 0x10 is set or its ID is below
        // kLowestVariableId.
        cells[2 * k + 1] =
            OperandCell(context, line, base + 3, (option & 0x10) != 0 || right < kLowestVariableId);
        // A cell the store cannot give stops the preparation here, before anything is written to
        // the line.
        if (cells[2 * k] == nullptr || cells[2 * k + 1] == nullptr)
            return;
        prepared[2 + k] = option & 15;
    }
    std::vector<int> cases;
    std::optional<int> elseLine;
    std::optional<int> end;
    // Collects the case, else and end lines on the branch's own indent, stopping at the first end
    // line. Lines on other indents, such as nested commands, are skipped.
    for (int l = j + 1; l < static_cast<int>(context.commands.size()) && !end; ++l) {
        const EventCommand& candidate = context.commands[static_cast<std::size_t>(l)];
        if (candidate.indent != line.indent)
            continue;
        const std::int32_t code = Arg(candidate, 0);
        if (code == 401)
            cases.push_back(l);
        else if (code == 420 && !elseLine)
            elseLine = l;
        else if (code == 420)
            return;
        else if (code == 499)
            end = l;
    }
    // For example, two conditions with three case lines before the end leave the branch
    // unprepared.
    if (!end || static_cast<int>(cases.size()) != conditions)
        return;
    for (int k = 0; k < conditions; ++k)
        prepared[5 + static_cast<std::size_t>(k)] = cases[static_cast<std::size_t>(k)];
    if (elseLine)
        cases.push_back(*elseLine);
    // Each case line and the else line get {2, end}. The branch comes before them in the list, so
    // this runs before the loop reaches them, and PrepareCaseLine then keeps these values.
    for (int l : cases)
        context.commands[static_cast<std::size_t>(l)].preparedInts = {2, *end};
    prepared[8] = elseLine ? *elseLine : *end;
    prepared[0] = 1;
    // The branch line is written only here, after every check has passed.
    line.preparedInts = std::move(prepared);
    line.preparedPointers = std::move(cells);
}

void PrepareCaseLine(Context& context, int j) {
    EventCommand& line = context.commands[static_cast<std::size_t>(j)];
    // A case line already given {2, end} by its prepared branch keeps that. Any other case line
    // gets {1, next line on its indent}.
    if (!line.preparedInts.empty())
        return;
    const int next = NextLineAt(context, j, line.indent);
    if (next >= 0)
        line.preparedInts = {1, next};
}

void PrepareLoopEnd(Context& context, int j) {
    EventCommand& line = context.commands[static_cast<std::size_t>(j)];
    const int start = EarlierLineAt(context, j, line.indent);
    if (start >= 0)
        line.preparedInts = {1, start};
}

// Variable operation: three cells, its operator and calculation; the four simple operators
// on sums, differences and products become fast codes.
void PrepareVariableOperation(Context& context, int j) {
    EventCommand& line = context.commands[static_cast<std::size_t>(j)];
    const std::int32_t target = Arg(line, 1);
    const std::int32_t left = Arg(line, 2);
    const std::int32_t right = Arg(line, 3);
    const std::int32_t options = Arg(line, 4);
    // Option bits 0xFF and 0x10000 must be clear, and both operands must be number IDs below
    // kFirstDataBaseId. Any other line stays code 121 with nothing prepared.
    if (target == kChangeableDataBaseId || (options & 0x100FF) != 0 || !IsNumberVariableId(left) ||
        !IsNumberVariableId(right) || left >= kFirstDataBaseId || right >= kFirstDataBaseId)
        return;
    // Assigned before the cell checks, so a line whose cells fail keeps eight zeros with flag 0.
    line.preparedInts.assign(8, 0);
    std::int32_t* cells[3] = {
        context.store.GetVariablePointer(target, context.commonIndex),
        OperandCell(context, line, 2, left < kLowestVariableId),
        OperandCell(context, line, 3, right < kLowestVariableId),
    };
    if (cells[0] == nullptr || cells[1] == nullptr || cells[2] == nullptr)
        return;
    line.preparedPointers.assign(std::begin(cells), std::end(cells));
    // Bits 8-11 pick the assignment and bits 12-15 the calculation. For example, options 0x1200
    // give assignment 2 and calculation 1.
    const int assignment = (options >> 8) & 15;
    const int calculation = (options >> 12) & 15;
    // Flag 2 marks calculation 0 or 1 with a right ID of 0; every other prepared line gets flag 1.
    line.preparedInts[0] = calculation <= 1 && right == 0 ? 2 : 1;
    line.preparedInts[1] = assignment;
    line.preparedInts[2] = calculation;
    // With the example above the line becomes kFirstFastCode + 21, which the table sends to
    // FastArithmetic. Other pairs stay code 121 but keep their prepared cells.
    if (assignment <= 3 && calculation <= 2)
        line.args[0] = kFirstFastCode + 10 * assignment + calculation;
}

DataBase* DataBaseOf(int selector) {
    static constexpr std::array<DataBase*, 3> kDataBases{&CDataBase, &SysDataBase, &UserDataBase};
    // Selectors 0, 1 and 2 pick the three databases; any other selector gives null.
    return selector >= 0 && selector < 3 ? kDataBases[static_cast<std::size_t>(selector)] : nullptr;
}

// Replaces a name by its number in args[index] when the map holds it, clearing its bit.
void ResolveName(EventCommand& line, std::size_t index, std::int32_t bit,
                 const NameHandleMap& names) {
    // Nothing happens unless the bit is set in args[4] and the line has both a string and an
    // argument at this index. A name missing from the map leaves the bit and the argument
    // unchanged.
    if ((Arg(line, 4) & bit) == 0 || index >= line.strings.size() || index >= line.args.size())
        return;
    const auto found = names.find(line.strings[index]);
    if (found == names.end())
        return;
    line.args[index] = found->second;
    // With the bit cleared, a later pass finds nothing left to resolve here.
    line.args[4] &= ~bit;
}

void ResolveDataBaseNames(EventCommand& line, int selector) {
    // Bits 0x10000, 0x20000 and 0x40000 of args[4] mark which of args 1 to 3 are resolved from
    // strings 1 to 3.
    if ((Arg(line, 4) & 0x70000) == 0 || line.strings.size() < 2 || selector < 0 || selector > 2)
        return;
    const auto d = static_cast<std::size_t>(selector);
    ResolveName(line, 1, 0x10000, DBTypeNameMaps[d]);
    // The data and content maps are picked by the type number, so the type is resolved first. A
    // type that is negative or at or above kLowestVariableId stops here.
    const std::int32_t type = Arg(line, 1);
    if (type >= kLowestVariableId || type < 0)
        return;
    const auto t = static_cast<std::size_t>(type);
    if (t < DBDataNameMaps[d].size())
        ResolveName(line, 2, 0x20000, DBDataNameMaps[d][t]);
    if (t < DBContentNameMaps[d].size())
        ResolveName(line, 3, 0x40000, DBContentNameMaps[d][t]);
}

// Database operation: names into numbers, then the cells of a plain number read or write.
// A read whose target is a literal is not prepared: its cell would be the command's own
// argument.
void PrepareDataBaseOperation(Context& context, int j) {
    EventCommand& line = context.commands[static_cast<std::size_t>(j)];
    const std::int32_t options = Arg(line, 4);
    // Bits 8-11 select the database, bits 12-15 the direction, and bits 4-7 a value kept in
    // preparedInts[2].
    const int selector = (options >> 8) & 15;
    ResolveDataBaseNames(line, selector);
    DataBase* database = DataBaseOf(selector);
    if (database == nullptr)
        return;
    const std::int32_t type = Arg(line, 1);
    const std::int32_t data = Arg(line, 2);
    const std::int32_t content = Arg(line, 3);
    const std::int32_t operand = Arg(line, 5);
    const int direction = (options >> 12) & 15;
    // Only a plain case is prepared: literal type and content, data and content not negative, a
    // number operand below kFirstDataBaseId, and the low four option bits clear.
    if (!IsNumberVariableId(operand) || type >= kLowestVariableId || content >= kLowestVariableId ||
        (options & 15) != 0 || data < 0 || content < 0 || operand >= kFirstDataBaseId ||
        (direction == 1 && operand < kLowestVariableId))
        return;
    // The content must exist and be of kind 1. The defaults vector is bounds-checked as well,
    // because an address into it is stored below.
    if (type < 0 || type >= database->GetDBTypeCount() ||
        content >= database->GetDBContentCount(type) ||
        database->GetDBContentKind(type, content) != 1)
        return;
    const auto t = static_cast<std::size_t>(type);
    if (t >= database->typeDescs.size() ||
        static_cast<std::size_t>(content) >= database->typeDescs[t].contentDefaults.size())
        return;
    // The data index may be a literal, pointing at args[2], or a variable cell.
    std::int32_t* dataCell = OperandCell(context, line, 2, data < kLowestVariableId);
    std::int32_t* operandCell = OperandCell(context, line, 5, operand < kLowestVariableId);
    if (dataCell == nullptr || operandCell == nullptr)
        return;
    const std::int32_t code = database->types[t].contentCodes[static_cast<std::size_t>(content)];
    // Layout: flag 1, content code modulo 1000 (code 2005 stores 5), option bits 4-7, direction,
    // and 1 when data is below the type's data count at preparation time.
    line.preparedInts = {1, code % 1000, (options >> 4) & 15, direction,
                         data < database->GetDBDataCount(type) ? 1 : 0};
    // Slot 0 holds the database itself cast to a cell pointer, which PreparedDataBase casts back.
    // It is followed by the data cell, the operand cell and the content's default value.
    line.preparedPointers = {
        reinterpret_cast<std::int32_t*>(database), dataCell, operandCell,
        &database->typeDescs[t].contentDefaults[static_cast<std::size_t>(content)]};
}

// Label jump: the label line and the loop changes on the way, when the name is fixed.
void PrepareLabelJump(Context& context, int j) {
    EventCommand& line = context.commands[static_cast<std::size_t>(j)];
    const std::string& name = Str(line, 0);
    // A backslash means the name may hold a reference, so it is not fixed at load and the line
    // stays unprepared.
    if (name.find('\\') != std::string::npos)
        return;
    const std::optional<LabelJump> jump = FindLabelJump(
        context.commands, j, [&](const EventCommand& label) { return Str(label, 0) == name; },
        NestingRule::kStrict);
    if (!jump)
        return;
    // Layout: flag 1, target line, change count, then one (indent, passes) pair per loop stack
    // change, with (-1, -1) for a change that leaves a loop.
    std::vector<std::int32_t> prepared{1, jump->target,
                                       static_cast<std::int32_t>(jump->changes.size())};
    for (const LoopStackChange& change : jump->changes) {
        prepared.push_back(change.leave ? -1 : change.indent);
        prepared.push_back(change.leave ? -1 : change.passes);
    }
    line.preparedInts = std::move(prepared);
}

using Preparation = void (*)(Context&, int);
struct PreparationEntry {
    std::int32_t code;
    Preparation prepare;
};
// Codes 401 and 420 share PrepareCaseLine; each code needs only one row here.
constexpr PreparationEntry kPreparations[] = {
    {111, PrepareNumberBranch},      {121, PrepareVariableOperation}, {213, PrepareLabelJump},
    {250, PrepareDataBaseOperation}, {401, PrepareCaseLine},          {420, PrepareCaseLine},
    {498, PrepareLoopEnd},
};

}  // namespace

void PrepareCommandList(std::vector<EventCommand>& commands, int commonIndex,
                        VariableStore& store) {
    // This whole first pass runs before any preparing. Otherwise PrepareCaseLine could find a
    // stale preparedInts and keep it instead of its own.
    for (EventCommand& line : commands) {
        Unprepare(line);
        const std::int32_t code = Arg(line, 0);
        if (IsFastArithmeticCode(code))
            line.args[0] = kVariableOperationCode;
    }
    Context context{commands, commonIndex, store};
    // Lines are prepared in list order, so a number branch writes its case lines before they are
    // reached.
    for (int j = 0; j < static_cast<int>(commands.size()); ++j) {
        const std::int32_t code = Arg(commands[static_cast<std::size_t>(j)], 0);
        for (const PreparationEntry& entry : kPreparations) {
            if (entry.code == code)
                entry.prepare(context, j);
        }
    }
}

void LinkCommonEventCommands() {
    // The event's index in the list is passed as commonIndex.
    for (std::size_t i = 0; i < CommonEvents.events.size(); ++i)
        PrepareCommandList(CommonEvents.events[i].commands, static_cast<int>(i), TheVariableStore);
}

// Slot 0 holds the database only on a prepared database operation line; other prepared lines keep
// a variable cell there.
DataBase* PreparedDataBase(const EventCommand& line) {
    return line.preparedPointers.empty() ? nullptr
                                         : reinterpret_cast<DataBase*>(line.preparedPointers[0]);
}

}  // namespace game
