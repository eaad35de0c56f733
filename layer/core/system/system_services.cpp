// Operating-system services of the game: message boxes and console text.

#include <cstdio>
#include <string>
#include <string_view>

#include "layer/core/layer_api.h"
#include "platform/message_box/message_box.h"
#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"

namespace layer {

int ShowModalMessageBox(const char* text, const char* caption, int with_cancel) {
    const platform::MessageBoxResult result =
        platform::ShowMessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "",
                                 with_cancel != 0 ? platform::MessageBoxButtons::kOkCancel
                                                  : platform::MessageBoxButtons::kOk);
    return result == platform::MessageBoxResult::kOk ? kMessageBoxOk : kMessageBoxCancel;
}

int PrintConsoleText(const char* text) {
    if (text == nullptr)
        return -1;
    // The text is one line: its final LF ends it, and every other control is shown escaped.
    std::string_view line(text);
    const bool ended = line.ends_with('\n');
    if (ended)
        line.remove_suffix(1);
    const std::string utf8 =
        platform::VisibleUtf8(platform::Cp932ToUtf8(line)) + (ended ? "\n" : "");
    std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    std::fflush(stderr);
    return 0;
}

}  // namespace layer
