/*
 * Runs the string operation command. It decodes argument 2 into the source kind, operation and
 * flags, and refuses an assign or append whose raw size already passes the target's room. It then
 * fetches the source text (a literal, a string variable or a started key input) and applies the
 * operation. Finally it stores the target's kept text followed by the expanded source, refused
 * again if that passes the room. A number target gets the number read from that result instead.
 * One TargetRoom serves the whole command and is refreshed after a cut writes back, because a
 * write-back changes the texts the room is weighed against.
 */
#include "game/interpreter/strings/string_operation.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/core/data_files/data_file_loading.h"
#include "game/core/data_files/game_folder.h"
#include "game/core/data_files/own_file_writes.h"
#include "game/core/data_files/shift_jis_byte_kind.h"
#include "game/core/data_files/string_bound.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/processing_point.h"
#include "game/core/settings/display_scale.h"
#include "game/core/settings/play_settings.h"
#include "game/core/state/screen_state.h"
#include "game/core/state/variable_ids.h"
#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/messages/message_text_internal.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/interpreter/strings/result_bound.h"
#include "game/interpreter/strings/string_edit.h"
#include "game/interpreter/strings/string_operation_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

enum SourceKind { kLiteral = 0, kVariable = 1, kVariableByNumber = 2, kKeyInput = 3 };
enum Operation {
    kAssign = 0,
    kAppend = 1,
    kFirstLine = 2,
    kCutFirstLine = 3,
    kCutFirstCharacter = 4,
    kReadFile = 5,
    kWriteFile = 6,
    kListFolder = 7,
    kRemove = 8,
    kReplace = 9,
};
constexpr std::int32_t kTargetByNumber = 0x10;
constexpr std::int32_t kEscapeCancels = 0x1000;
constexpr std::int32_t kStartWithTarget = 0x2000;

// The decoded arguments shared by the helpers. The target is already resolved here when bit 4 of
// argument 2 asks for it to be read as a value.
struct Command {
    EventInterpreter& interpreter;
    const EventCommand& line;
    std::int32_t target;
    int sourceKind;
    int operation;
    std::int32_t operand;  // int 3
};

std::string Expand(const Command& command, const std::string& text, bool atLine) {
    MessageTextOptions options;
    options.atLine = atLine;
    return ExpandMessageText(text, command.interpreter.eventNumber,
                             command.interpreter.commonNumber, command.interpreter.mapId, options);
}

// The expansion of a text put into the target, within the room it has there.
std::optional<std::string> ExpandWithin(const Command& command, const std::string& text,
                                        const ExpansionRoom& room) {
    // Default options, built once and shared by every call.
    static const MessageTextOptions kPlain;
    return ExpandMessageTextWithin(text, command.interpreter.eventNumber,
                                   command.interpreter.commonNumber, command.interpreter.mapId,
                                   kPlain, room);
}

// The string variable of source kind 2: the one a numeric variable names, else int 3 itself.
std::int32_t NamedStringId(Command& command) {
    // Example: an operand naming a number variable that holds 5 gives string id 5; an operand that
    // is not a number variable id is used as it stands.
    return IsNumberVariableId(command.operand)
               ? command.interpreter.ReadInterpreterValue(command.operand)
               : command.operand;
}

// The game folder's form of a path inside it.
std::string InGameFolder(const std::string& path) {
    return GetExeDirectory() + path;
}

// The file's text up to its first zero byte; "<NoFile>" when it cannot be opened or read whole.
// Nothing, after the string bound's report, for a file larger than the `room` its text has: it
// is not read.
std::optional<std::string> ReadTextFile(const std::string& name, std::size_t room) {
    const BoundedDataFile file = ReadDataFileUpTo(name, room);
    // A size the layer cannot tell is no size past the bound: such a file is only unreadable.
    if (file.tooLarge &&
        !FitsStringBound(
            static_cast<std::size_t>(std::max(0, layer::GetDataFileSize(name.c_str()))), room))
        return std::nullopt;
    if (!file.bytes)
        return "<NoFile>";
    // Bytes after the first zero byte are dropped; a file with no zero byte is kept whole.
    return std::string(file.bytes->begin(), std::find(file.bytes->begin(), file.bytes->end(), 0));
}

// Lists the names found in a folder of the game folder, joined by line feeds with none at the end;
// an empty listing gives an empty text. Each 0x01 byte in the folder text is turned into a
// backslash first.
std::string ListFolderNames(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\x01', '\\');
    std::vector<std::string> names;
    layer::ListFolder(
        InGameFolder(folder).c_str(),
        [](const char* name, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(name);
        },
        &names);
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : "\n") + name;
    return list;
}

// Writes the target's present text to a file in the game folder, line feeds as carriage
// return and line feed.
void WriteTextFile(const std::string& name, const std::string& text) {
    // Both the raw name and the name with control codes reverted must be non-empty and stay inside
    // the folder. Refused names show a box only in test play.
    const std::string path = RevertControlCodes(name);
    if (name.empty() || path.empty()) {
        if (TestPlayMode != 0)
            ShowErrorBox(kWriteNameEmpty, GetProcessingPointText(), "");
        return;
    }
    if (LeavesGameFolder(name) || LeavesGameFolder(path)) {
        if (TestPlayMode != 0)
            ShowErrorBox(kWriteNameRefused1, kWriteNameRefused2, GetProcessingPointText());
        return;
    }
    std::string bytes;
    // A carriage return goes before every line feed, so a text that already holds "\r\n" is
    // written with "\r\r\n".
    for (char c : RevertControlCodes(text)) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    const int written =
        WriteOwnWholeFile(InGameFolder(path), bytes.data(), static_cast<int>(bytes.size()));
    // A name that leads out of the game folder through a link is refused as ".." is.
    if (written == layer::kWriteRefused) {
        if (TestPlayMode != 0)
            ShowErrorBox(kWriteNameRefused1, kWriteNameRefused2, GetProcessingPointText());
    } else if (written != 0) {
        // A failed write shows its box even outside test play, unlike a refused name.
        ShowErrorBox(kWriteFailed1, kWriteFailed2, path);
    }
}

// Starts the player's typing into the target; false while another typing runs.
bool StartKeyInput(Command& command, const std::string& targetText) {
    // Only one typing at a time: the flag set below makes any later call answer false while it
    // stays set.
    if (TheScreenState.StringInputActive != 0)
        return false;
    EventInterpreter& interpreter = command.interpreter;
    TheScreenState.StringInputActive = 1;
    TheMainInterpreter.TextInputState = 1;
    layer::SetStandardFontSize(TheMainInterpreter.DefaultFontSize * ZoomFactor);
    const std::int32_t maxLength = interpreter.ReadInterpreterValue(command.operand);
    const int handle = layer::CreateTextInput(
        maxLength, (Arg(command.line, 2) & kEscapeCancels) != 0 ? 1 : 0, 0, 0);
    layer::ActivateTextInput(handle);
    interpreter.textInputHandle = handle;
    if ((Arg(command.line, 2) & kStartWithTarget) != 0) {
        std::string present = interpreter.ReadInterpreterString(command.target);
        // With bit 13, the prefilled text is cut to the limit, one byte shorter when the cut would
        // leave a lone lead byte. Example: limit 5 with a two-byte character starting at index 4
        // keeps 4 bytes. A negative limit keeps the text whole.
        if (maxLength >= 0 && present.size() > static_cast<std::size_t>(maxLength)) {
            std::size_t length = static_cast<std::size_t>(maxLength);
            if (length > 0 && GetShiftJisByteKind(present, length - 1) == kLeadByte)
                --length;
            present.resize(length);
        }
        layer::SetTextInputString(present.c_str(), handle);
    }
    interpreter.textTarget = command.target;
    interpreter.textBuffer = targetText;
    return true;
}

// Writes the rest of a cut back into the source variable.
void WriteBack(Command& command, const std::string& rest, bool byErrorText) {
    EventInterpreter& interpreter = command.interpreter;
    // Literal and key input sources have nothing to write back.
    if (command.sourceKind == kVariable) {
        interpreter.StoreInterpreterString(command.operand, rest);
    } else if (command.sourceKind == kVariableByNumber) {
        // For a first-character cut, whether the operand names its variable through a number is
        // decided by its string reading as "<<ERROR>>", not by its id kind.
        const bool named = byErrorText
                               ? interpreter.ReadInterpreterString(command.operand) == "<<ERROR>>"
                               : IsNumberVariableId(command.operand);
        interpreter.StoreInterpreterString(
            named ? interpreter.ReadInterpreterValue(command.operand) : command.operand, rest);
    }
}

}  // namespace

std::uint8_t StringOperation(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    // Argument 2 packs the source kind in bits 0-3 and the operation in bits 8-11. Bit 4 reads the
    // target indirectly, bit 12 lets escape cancel typing, and bit 13 starts typing from the
    // target's text. Example: 0x0501 reads the file named by a string variable.
    const std::int32_t word = Arg(line, 2);
    Command command{interpreter,
                    line,
                    (word & kTargetByNumber) != 0 ? interpreter.ReadInterpreterValue(Arg(line, 1))
                                                  : Arg(line, 1),
                    word & 15,
                    (word >> 8) & 15,
                    Arg(line, 3)};
    const int operation = command.operation;
    // Named once: a variable that names the source may be a random draw.
    const std::int32_t sourceId =
        command.sourceKind == kVariableByNumber ? NamedStringId(command) : command.operand;
    // The cached lengths stay valid until a write-back changes the texts.
    TargetRoom room(interpreter, command.target);
    // Only assign and append are refused this early, from raw sizes: a literal by its unexpanded
    // length, a variable by its held text. A key input or unknown kind is never refused here. A
    // true answer means too large, so the target keeps its text.
    if (operation == kAssign || operation == kAppend) {
        const bool appends = operation == kAppend;
        const bool passes =
            command.sourceKind == kLiteral
                ? ResultPassesBound(room, Str(line, 0).size(), appends)
                : (command.sourceKind == kVariable || command.sourceKind == kVariableByNumber) &&
                      ResultOfHeldTextPassesBound(interpreter, room, sourceId, appends);
        if (passes)
            return 1;
    }
    std::string targetText;
    // Only these operations build on the target's text. The others replace it, so targetText stays
    // empty and the result is the source alone.
    if (operation == kAppend || operation == kWriteFile || operation == kRemove ||
        operation == kReplace)
        targetText = interpreter.ReadInterpreterString(command.target);

    std::string source;
    switch (command.sourceKind) {
        case kLiteral: {
            // A text that goes into the target whole is held to the room it has there.
            const std::optional<std::string> expanded =
                operation == kAssign || operation == kAppend
                    ? ExpandWithin(command, Str(line, 0), room.ExpansionAfter(targetText.size()))
                    : ExpandWithin(command, Str(line, 0), UnlimitedRoom());
            // An empty answer means the expansion passed the room; the target is left as it was.
            if (!expanded)
                return 1;
            source = *expanded;
            break;
        }
        case kVariable:
        case kVariableByNumber:
            source = interpreter.ReadInterpreterString(sourceId);
            break;
        case kKeyInput:
            if (!StartKeyInput(command, targetText))
                return 0;
            // The kept text now lives on the interpreter. The command goes on with an empty source
            // and empty kept text.
            targetText.clear();
            break;
        default:
            break;
    }

    switch (operation) {
        case kFirstLine:
            source = FirstLineOf(source);
            break;
        case kCutFirstLine:
            // The source variable may be the target itself, or share the total room, so the cached
            // lengths are dropped after the write-back.
            WriteBack(command, AfterFirstLine(source), false);
            room.Refresh();
            source = FirstLineOf(source);
            break;
        case kCutFirstCharacter: {
            // A text starting with a lead byte gives 2, so two bytes stay and the rest from the
            // third byte is written back. An empty source gives 0 and writes back an empty text.
            const std::size_t length = FirstCharacterLength(source);
            WriteBack(command, source.substr(length), true);
            room.Refresh();
            source.resize(length);
            break;
        }
        case kReadFile: {
            // The read text replaces the target, so the whole room, After(0), bounds it. The name
            // is the source with control codes reverted.
            std::optional<std::string> text =
                ReadTextFile(RevertControlCodes(source), room.After(0));
            if (!text)
                return 1;
            source = std::move(*text);
            break;
        }
        case kWriteFile:
            // Writes the target's present text under the name in source; nothing is stored back.
            WriteTextFile(source, targetText);
            return 1;
        case kListFolder:
            source = ListFolderNames(source);
            break;
        case kRemove:
            // The part is the source: raw for a variable, expanded for a literal. The edited
            // target becomes the kept text, and the empty source adds nothing.
            targetText = RemoveOccurrences(std::move(targetText), source);
            source.clear();
            break;
        case kReplace: {
            // The replacement is argument 1's literal, expanded with at-line options and no room.
            // Its total length is counted first, so a result past the room is never built.
            const std::string replacement = Expand(command, Str(line, 1), true);
            if (room.Passes(ReplacedLength(targetText, source, replacement)))
                return 1;
            targetText = ReplaceOccurrences(targetText, source, replacement);
            source.clear();
            break;
        }
        default:
            break;
    }

    // A result past the target's room is refused before it is built; the target keeps its
    // text.
    const std::optional<std::string> expanded =
        ExpandWithin(command, source, room.ExpansionAfter(targetText.size()));
    // Checked again with real sizes, since the early check saw only raw lengths, and cuts, file
    // reads and edits change them.
    if (!expanded || room.Passes(targetText.size() + expanded->size()))
        return 1;
    const std::string result = targetText + *expanded;
    // ReadTextNumber reads from the result's start; the lambda tells it which positions hold a
    // zero byte.
    if (IsNumberVariableId(command.target)) {
        interpreter.StoreInterpreterValue(
            command.target,
            ReadTextNumber(result, 0, [&](std::size_t i) { return result[i] == '\0'; }));
    } else {
        interpreter.StoreInterpreterString(command.target, result);
    }
    return 1;
}

}  // namespace game
