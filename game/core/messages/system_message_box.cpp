/*
 * Sends system message boxes through a replaceable sink, which by default is the layer's modal
 * box, and writes report texts to the console line by line. ShowDebugBox formats its text and
 * numbers and uses the same sink, so a test sink captures it too.
 */
#include "game/core/messages/system_message_box.h"

#include <string>

#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

MessageBoxResult LayerMessageBox(std::string_view text, std::string_view caption,
                                 MessageBoxButtons buttons) {
    // The texts are copied into std::string to get terminating nulls. Any answer other than
    // layer::kMessageBoxOk counts as Cancel.
    const int answer =
        layer::ShowModalMessageBox(std::string(text).c_str(), std::string(caption).c_str(),
                                   buttons == MessageBoxButtons::kOkCancel);
    return answer == layer::kMessageBoxOk ? MessageBoxResult::kOk : MessageBoxResult::kCancel;
}

MessageBoxSink current_sink = &LayerMessageBox;

}  // namespace

MessageBoxSink SetMessageBoxSink(MessageBoxSink sink) {
    const MessageBoxSink previous = current_sink;
    // A null sink puts the layer box back, so current_sink is never null when ShowSystemMessageBox
    // calls it.
    current_sink = sink != nullptr ? sink : &LayerMessageBox;
    return previous;
}

MessageBoxResult ShowSystemMessageBox(std::string_view text, std::string_view caption,
                                      MessageBoxButtons buttons) {
    return current_sink(text, caption, buttons);
}

void ShowDebugBox(std::string_view text, int a, int b) {
    ShowSystemMessageBox(FormatText("%s %d %d", std::string(text).c_str(), a, b), kDebugBoxCaption);
}

void WriteConsoleLine(std::string_view text) {
    // Report texts made for boxes may end with their own line feed.
    while (text.ends_with('\n') || text.ends_with('\r'))
        text.remove_suffix(1);
    layer::PrintConsoleText((std::string(text) + "\n").c_str());
}

void WriteConsoleLines(std::string_view text) {
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // When no line feed remains, end is npos and substr keeps the rest of the text. A text
        // ending in a line feed therefore writes an empty last line, and WriteConsoleLine drops
        // the CR of each CR LF.
        WriteConsoleLine(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return;
        start = end + 1;
    }
}

}  // namespace game
