/*
 * Runs the save commands: saving, loading or replay-loading a whole save, and reading or writing
 * one variable inside a save slot. Each command picks either a slot number or a file prefix from a
 * variable. SaveOrLoadGame decides by whether the variable's string reads as the no-string text;
 * the slot variable commands decide by whether the id is a number variable. The save helpers then
 * address that save by slot and prefix together.
 */
#include "game/interpreter/system/save_commands.h"

#include <string>

#include "game/core/state/variable_ids.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/running/run_interpreter.h"
#include "game/save/save_cache.h"
#include "game/save/save_file.h"
#include "game/save/slot_variables.h"

namespace game {
namespace {

constexpr int kSaveMode = 0;
constexpr int kLoadMode = 1;
constexpr int kReplayMode = 2;
// SaveOrLoadGame reads argument 2 as a slot number only when its string form equals this text.
constexpr char kNoString[] = "<<ERROR>>";

struct SlotChoice {
    int slot = 0;
    // Slot 0 under the default prefix until one of the two is replaced by the chosen argument.
    std::string prefix = kDefaultSavePrefix;
};

// The slot of commands 221 and 222: a number names a slot under the default prefix, a text
// names a whole file.
SlotChoice ChooseSlot(EventInterpreter& interpreter, std::int32_t argument) {
    SlotChoice choice;
    if (IsNumberVariableId(argument))
        choice.slot = interpreter.ReadInterpreterValue(argument);
    else
        choice.prefix = interpreter.ReadInterpreterString(argument);
    return choice;
}

// The variable inside the slot: bit 0 of int 4 reads int 3 as a value first.
std::int32_t SlotVariableId(EventInterpreter& interpreter, const EventCommand& line) {
    // A line with fewer than five arguments never reads argument 3 indirectly.
    const bool indirect = line.args.size() >= 5 && (Arg(line, 4) & 1) != 0;
    return indirect ? interpreter.ReadInterpreterValue(Arg(line, 3)) : Arg(line, 3);
}

}  // namespace

std::uint8_t SaveOrLoadGame(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    SlotChoice choice;
    const std::string text = interpreter.ReadInterpreterString(Arg(line, 2));
    if (text == kNoString)
        choice.slot = interpreter.ReadInterpreterValue(Arg(line, 2));
    else
        choice.prefix = text;
    switch (Arg(line, 1)) {
        case kSaveMode:
            WriteSaveFile(choice.slot, true, choice.prefix);
            break;
        case kLoadMode:
            if (ReadSaveFile(choice.slot, true, false, choice.prefix)) {
                SaveLoadedThisFrame = 1;
                // Only a full load drops the main interpreter's command list; a replay load only
                // marks the frame.
                TheMainInterpreter.commandList = CommandListRef::None();
            }
            break;
        case kReplayMode:
            if (ReadSaveFile(choice.slot, false, true, choice.prefix))
                SaveLoadedThisFrame = 1;
            break;
        default:
            break;
    }
    return 1;
}

std::uint8_t ReadSaveSlotVariable(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    const SlotChoice choice = ChooseSlot(interpreter, Arg(line, 2));
    const std::int32_t id = SlotVariableId(interpreter, line);
    const std::int32_t target = Arg(line, 1);
    // The target's id kind decides the read: a number variable gets the slot's value, any other id
    // gets the slot's string.
    if (IsNumberVariableId(target))
        interpreter.StoreInterpreterValue(target, GetSlotVariable(choice.slot, id, choice.prefix));
    else
        interpreter.StoreInterpreterString(target, GetSlotString(choice.slot, id, choice.prefix));
    return 1;
}

std::uint8_t WriteSaveSlotVariable(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    const SlotChoice choice = ChooseSlot(interpreter, Arg(line, 2));
    const std::int32_t id = SlotVariableId(interpreter, line);
    const std::int32_t source = Arg(line, 1);
    // Mirrors the read: the source's id kind picks between storing the slot's value and its
    // string.
    if (IsNumberVariableId(source))
        SetSlotVariable(choice.slot, id, interpreter.ReadInterpreterValue(source), choice.prefix);
    else
        SetSlotString(choice.slot, id, interpreter.ReadInterpreterString(source), choice.prefix);
    return 1;
}

}  // namespace game
