#include "platform/message_box/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/message_box/message_box_texts.h"
#include "platform/system/headless_video.h"
#include "platform/system/quit_signals.h"
#include "platform/text/terminal_text.h"
#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"
#include "platform/x/box_window/x_message_box.h"
#include "platform/x/game_window/window_loss.h"

namespace platform {
namespace {

bool ShouldAutoConfirm() {
    const char* confirm = std::getenv("QVARN_AUTO_CONFIRM");
    if ((confirm != nullptr && std::strcmp(confirm, "1") == 0) || IsConnectionLost())
        return true;
    // Once the program is ending, a box would hold the end up: nobody may be there to answer.
    if (HasQuitSignalCome())
        return true;
    // Before video start-up the driver SDL would pick is the one the environment names.
    const char* driver = SDL_GetCurrentVideoDriver();
    return IsHeadlessVideoDriver(driver != nullptr ? driver : std::getenv("SDL_VIDEODRIVER"));
}

}  // namespace

MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption,
                                MessageBoxButtons buttons) {
    return ShowMessageBoxWithUtf8Copy(text, Cp932ToUtf8(text), caption, buttons);
}

MessageBoxResult ShowMessageBoxWithUtf8Copy(std::string_view text, std::string_view text_utf8,
                                            std::string_view caption, MessageBoxButtons buttons) {
    std::string copy = "[";
    copy += VisibleUtf8(Cp932ToUtf8(caption));
    copy += "] ";
    copy += VisibleUtf8(text_utf8, LineEnds::kKept);
    copy += '\n';
    std::fputs(TerminalText(copy).c_str(), stderr);
    if (ShouldAutoConfirm())
        return MessageBoxResult::kOk;

    const bool with_cancel = buttons == MessageBoxButtons::kOkCancel;
    MessageBoxQuestion question{text, caption, {kOkLabel}, 0, 0};
    if (with_cancel) {
        question.labels.push_back(kCancelLabel);
        question.escape_button = 1;
    }
    // The box belongs to the game's window, where one is open and not lost.
    const unsigned long owner = WatchedXWindow();
    const std::optional<int> answer = AskInXMessageBox(nullptr, question, owner);
    return answer == 1 ? MessageBoxResult::kCancel : MessageBoxResult::kOk;
}

}  // namespace platform
