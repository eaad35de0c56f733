// The message and choice commands: they expand their texts, hand them to the windows and
// leave the interpreter waiting until a window releases it.
#include <algorithm>

#include "game/core/state/screen_state.h"
#include "game/interpreter/messages/message_text.h"
#include "game/interpreter/messages/window_links.h"
#include "game/interpreter/running/command_args.h"
#include "game/interpreter/running/command_handlers.h"
#include "game/interpreter/running/main_interpreter.h"

namespace game {
namespace {

// The command code that DisplayMessage compares with argument 0 of the following line to show a
// choice in the same step as its message.
constexpr std::int32_t kOfferChoicesCode = 102;
// A choice shows at most this many items.
constexpr std::size_t kMaxChoiceItems = 10;

// While either text is still set, the message and choice commands return 0 and change nothing, so
// a new text never replaces one still pending.
bool WindowBusy() {
    return !TheScreenState.messageText.empty() || !TheScreenState.choiceText.empty();
}

std::string Expand(const EventInterpreter& interpreter, const std::string& text,
                   const MessageTextOptions& options) {
    return ExpandMessageText(text, interpreter.eventNumber, interpreter.commonNumber,
                             interpreter.mapId, options);
}

}  // namespace

void ShowMessageText(EventInterpreter& interpreter, const std::string& text) {
    interpreter.messageWait = true;
    LinkMessageWindow(TheScreenState, 1, &interpreter);
    TheScreenState.messageText = text;
}

// Argument 1 packs the settings in 4-bit fields: the item count in bits 0 to 3, the cancel code in
// bits 4 to 7 and the choice options in bits 8 to 11. Returns false when every item expands empty,
// after closing the choice.
bool OpenMessageOrChoice(EventInterpreter& interpreter, EventCommand command) {
    ScreenState& screen = TheScreenState;
    const std::int32_t options = Arg(command, 1);
    screen.choiceCount = options & 15;
    screen.choiceCloseNow = 0;
    // Clearing all system strings first keeps items of an earlier, longer choice from staying
    // behind.
    for (std::string& item : screen.systemStrings)
        item.clear();
    bool all_empty = true;
    // Strings past the tenth are ignored. With no strings at all, all_empty stays true and the
    // choice closes at once.
    const std::size_t items = std::min(command.strings.size(), kMaxChoiceItems);
    for (std::size_t j = 0; j < items; ++j) {
        MessageTextOptions item_options;
        item_options.atLine = true;
        const std::string item = Expand(interpreter, command.strings[j], item_options);
        screen.choiceText += item + "\n";
        screen.systemStrings[j] = item;
        all_empty = all_empty && item.empty();
    }
    interpreter.messageWait = true;
    // For example, options 0x123 gives 3 items, cancel 2 stored as choiceCancelValue 0, and choice
    // options 1. The raw cancel code, not the shifted one, is what an empty choice returns.
    const int cancel = (options >> 4) & 15;
    screen.choiceCancelValue = cancel - 2;
    screen.choiceOptions = (options >> 8) & 15;
    LinkChoiceWindow(screen, command.indent, &interpreter);
    if (!all_empty)
        return true;
    // Nothing to show: the choice closes at once with its cancel value.
    screen.choiceCloseNow = 1;
    screen.messageHold = 0;
    screen.choiceText.clear();
    ReturnChoiceResult(screen, cancel);
    return false;
}

// Returns 0 while a window is busy and 1 once the message is shown. A following choice line is
// consumed here, so it is not run again.
std::uint8_t DisplayMessage(EventInterpreter& interpreter) {
    if (WindowBusy())
        return 0;
    ScreenState& screen = TheScreenState;
    MessageTextOptions options;
    options.wrap = true;
    options.atLine = true;
    options.prefix = TheMainInterpreter.MessageExtraTextA;
    options.suffix = TheMainInterpreter.MessageExtraTextB;
    std::string text = Expand(interpreter, Str(interpreter.CurrentLine(), 0), options);
    if (text.empty())
        text.push_back(' ');  // an empty message still opens the window
    ShowMessageText(interpreter, text);
    screen.lastMessageText = text;
    screen.messageTextCopy.clear();
    screen.messageHold = 0;
    // A choice right after the message is shown with it in the same step.
    const EventCommand next = interpreter.LineAt(interpreter.line + 1);
    if (Arg(next, 0) == kOfferChoicesCode) {
        ++interpreter.line;
        screen.messageSetting = 0;
        screen.messageOpen = 1;
        screen.messageActive = 0;
        if (!OpenMessageOrChoice(interpreter, next))
            screen.messageOpen = 0;
    }
    return 1;
}

std::uint8_t OfferChoices(EventInterpreter& interpreter) {
    if (WindowBusy())
        return 0;
    // A choice on its own clears the message flags that DisplayMessage sets when a choice follows
    // a message.
    TheScreenState.messageSetting = 0;
    TheScreenState.messageOpen = 0;
    TheScreenState.messageActive = 0;
    OpenMessageOrChoice(interpreter, interpreter.CurrentLine());
    return 1;
}

std::uint8_t SetChoiceCloseFlag(EventInterpreter&) {
    TheScreenState.choiceCloseNow = 1;
    return 1;
}

std::uint8_t SetMessageHoldFlag(EventInterpreter&) {
    TheScreenState.messageHold = 1;
    return 1;
}

}  // namespace game
