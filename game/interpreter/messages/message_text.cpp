#include "game/interpreter/messages/message_text.h"

#include <utility>

#include "game/core/data_files/string_bound.h"
#include "game/core/messages/error_box.h"
#include "game/core/state/variable_store.h"
#include "game/interpreter/messages/message_text_internal.h"
#include "game/interpreter/messages/message_text_texts.h"

namespace game {
namespace {

// System variable 0, which receives the number of an "@" line.
constexpr std::int32_t kAtLineTarget = 9000000;
// More characters than this between "@" and the line feed are not a number.
constexpr std::size_t kAtLineDigits = 9;

}  // namespace

void TakeAtLine(std::string& text) {
    if (text.empty() || text[0] != '@')
        return;
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string::npos) {
        text.erase(0, 1);
        return;
    }
    std::int32_t value = 0;
    if (line_feed - 1 > kAtLineDigits)
        ShowErrorBox(kAtLineError, "", "");
    else
        value = ReadTextNumber(text, 1, [](std::size_t) { return false; });
    TheVariableStore.StoreValueById(kAtLineTarget, value);
    text.erase(0, line_feed + 1);
}

namespace {

// The at-line, the wrap and the references of a text; false when a reference was left as it
// stands because its text would pass the string bound or `room`.
bool SubstituteWithin(std::string& text, int eventNumber, int commonNumber, int mapId,
                      const MessageTextOptions& options, const ExpansionRoom& room) {
    if (options.atLine)
        TakeAtLine(text);
    // A wrap that would pass the string bound is left out after its report.
    if (options.wrap &&
        FitsStringBound(options.prefix.size() + text.size() + options.suffix.size()))
        text = options.prefix + text + options.suffix;
    return !MayHoldReference(text) ||
           SubstituteReferences(text, eventNumber, commonNumber, mapId, room.Bytes());
}

}  // namespace

std::string ExpandMessageText(std::string text, int eventNumber, int commonNumber, int mapId,
                              const MessageTextOptions& options) {
    SubstituteWithin(text, eventNumber, commonNumber, mapId, options, UnlimitedRoom());
    if (!options.substitutionsOnly)
        ConvertEscapes(text);
    return text;
}

std::optional<std::string> ExpandMessageTextWithin(std::string text, int eventNumber,
                                                   int commonNumber, int mapId,
                                                   const MessageTextOptions& options,
                                                   const ExpansionRoom& room) {
    if (!SubstituteWithin(text, eventNumber, commonNumber, mapId, options, room))
        return std::nullopt;
    if (!options.substitutionsOnly)
        ConvertEscapes(text);
    return text;
}

}  // namespace game
