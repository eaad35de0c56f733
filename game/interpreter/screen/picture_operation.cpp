// The picture command: its operation word chooses show, move, erase or cancel; value
// arguments are read through the interpreter, and only those the operation uses.
#include <algorithm>
#include <optional>

#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/event_interpreter.h"
#include "game/interpreter/screen/screen_commands.h"
#include "game/presentation/pictures/picture_commands.h"
#include "game/presentation/pictures/picture_list.h"

namespace game {
namespace {

// The operation is the word's low four bits; PictureOperation does nothing for any value above 3.
enum Operation { kShow = 0, kMove = 1, kErase = 2, kCancel = 3 };
// Sources 3 and 4 pass true as ShowPictures' last argument; a source above 4 shows nothing.
enum Source { kFile = 0, kFileVariable = 1, kText = 2, kWindowFile = 3, kWindowFileVariable = 4 };

constexpr std::int32_t kRangeBit = 0x1000000;
constexpr std::int32_t kMapLinkBit = 0x2000000;
constexpr int kMapLinkFlag = 0x100;

// The operation word's fields.
struct OperationWord {
    // Each field takes four bits. Word 0x1000120 gives operation 0 (show), source 2 (text), blend
    // kind 1, anchor 0 and zoom mode 0, and bit 24 sets range.
    explicit OperationWord(std::int32_t word)
        : operation(word & 15),
          source((word >> 4) & 15),
          blendKind((word >> 8) & 15),
          anchor((word >> 12) & 15),
          relative(((word >> 16) & 15) == 1),
          zoomMode((word >> 20) & 15),
          range((word & kRangeBit) != 0),
          mapLink((word & kMapLinkBit) != 0) {}

    int operation, source, blendKind, anchor;
    bool relative;
    int zoomMode;
    bool range, mapLink;
};

// The line's value argument at index, when the line reaches it.
std::optional<std::int32_t> OptionalValue(EventInterpreter& interpreter, std::size_t index) {
    const EventCommand& line = interpreter.CurrentLine();
    // A line too short for the index yields nothing, and callers fall back to a default.
    if (line.args.size() <= index)
        return std::nullopt;
    return interpreter.ReadInterpreterValue(line.args[index]);
}

// The range end's place in the line, by operation.
std::size_t RangeEndIndex(int operation) {
    // The operation is checked to be at most 3 before this is called, so the table index stays in
    // range: the range end is argument 15 for show and move, 6 for erase and 3 for cancel.
    constexpr std::size_t kRangeEnds[] = {15, 15, 6, 3};
    return kRangeEnds[operation];
}

// The arguments a show and a move share; a show also reads the split.
PictureArgs ReadShowOrMove(EventInterpreter& interpreter, const OperationWord& word, bool show,
                           int colour, int delay, int& zoom) {
    const EventCommand& line = interpreter.CurrentLine();
    const auto value = [&](std::size_t index) {
        return interpreter.ReadInterpreterValue(Arg(line, index));
    };
    PictureArgs args;
    args.duration = value(3);
    if (show) {
        args.splitX = value(4);
        args.splitY = value(5);
    }
    args.pattern = value(6);
    args.opacity = value(7);
    args.x = value(8);
    args.y = value(9);
    zoom = value(10);
    args.angle = value(11);
    // The map-link flag 0x100 sits above the blend kind, and only a show sets it.
    args.flags = word.blendKind + (show && word.mapLink ? kMapLinkFlag : 0);
    args.anchor = word.anchor;
    args.colour = colour;
    args.delay = delay;
    args.relative = word.relative;
    return args;
}

// The file of a show: string 0, or the string variable that int 12 names, its codes reverted.
std::string ShownFile(EventInterpreter& interpreter, bool fromVariable) {
    const EventCommand& line = interpreter.CurrentLine();
    if (!fromVariable)
        return Str(line, 0);
    // Argument 12 names the string variable, whose text is read and has its control codes
    // reverted.
    return RevertControlCodes(interpreter.ReadInterpreterString(Arg(line, 12)));
}

void Show(EventInterpreter& interpreter, const OperationWord& word, int first, int last, int colour,
          int delay) {
    int zoom = 0;
    PictureArgs args = ReadShowOrMove(interpreter, word, true, colour, delay, zoom);
    // A text source expands string 0 as message text at this line and shows it as string pictures,
    // with no file.
    if (word.source == kText) {
        MessageTextOptions options;
        options.atLine = true;
        args.text = ExpandMessageText(Str(interpreter.CurrentLine(), 0), interpreter.eventNumber,
                                      interpreter.commonNumber, interpreter.mapId, options);
        ShowStringPictures(ThePictureList, first, last, args, zoom, word.zoomMode);
        return;
    }
    if (word.source > kWindowFileVariable)
        return;
    args.text =
        ShownFile(interpreter, word.source == kFileVariable || word.source == kWindowFileVariable);
    ShowPictures(ThePictureList, first, last, args, zoom, word.zoomMode,
                 word.source >= kWindowFile);
}

}  // namespace

std::uint8_t PictureOperation(EventInterpreter& interpreter) {
    const EventCommand& line = interpreter.CurrentLine();
    const OperationWord word(Arg(line, 1));
    if (word.operation > kCancel)
        return 1;
    const bool showOrMove = word.operation == kShow || word.operation == kMove;
    int colour = kNeutralColour;
    int delay = 0;
    if (showOrMove) {
        // The colour is taken raw from argument 13 only when the line has 14 or more arguments;
        // otherwise it stays neutral.
        if (line.args.size() >= 14)
            colour = Arg(line, 13);
        delay = OptionalValue(interpreter, 14).value_or(0);
    } else if (word.operation == kErase) {
        // An erase reads its delay from argument 4 and its raw colour from argument 5.
        delay = OptionalValue(interpreter, 4).value_or(0);
        if (line.args.size() >= 6)
            colour = Arg(line, 5);
    }
    const int number = interpreter.ReadInterpreterValue(Arg(line, 2));
    int first = number;
    int last = number;
    if (word.range) {
        // Number 10 with a range end of 3 gives pictures 3 to 10; a line without the end argument
        // leaves a single picture.
        if (const auto end = OptionalValue(interpreter, RangeEndIndex(word.operation))) {
            first = std::min(number, *end);
            last = std::max(number, *end);
        }
    }
    if (word.operation == kShow) {
        Show(interpreter, word, first, last, colour, delay);
    } else if (word.operation == kMove) {
        int zoom = 0;
        const PictureArgs args = ReadShowOrMove(interpreter, word, false, colour, delay, zoom);
        MovePictures(ThePictureList, first, last, args, zoom, word.zoomMode);
    } else if (word.operation == kErase) {
        ErasePictures(ThePictureList, first, last, interpreter.ReadInterpreterValue(Arg(line, 3)),
                      delay, colour);
    } else {
        CancelDelayedPictureCommands(ThePictureList, first, last);
    }
    // Every handled operation finishes the line in one step.
    return 1;
}

}  // namespace game
