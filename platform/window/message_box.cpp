/*
 * Echoes a CP932 message and caption to stderr, then shows them as an SDL message box with OK or
 * OK and Cancel. It answers OK without showing anything when the environment asks for
 * auto-confirm, the connection is lost, or the video driver is headless.
 */
#include "platform/window/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"
#include "platform/window/video_start.h"
#include "platform/window/window_loss.h"

namespace platform {
namespace {

enum ButtonId { kOkButton = 1, kCancelButton = 2 };

bool ShouldAutoConfirm() {
    const char* confirm = std::getenv("QVARN_AUTO_CONFIRM");
    // Only the exact value "1" turns auto-confirm on; any other value falls through to the checks
    // below.
    if ((confirm != nullptr && std::strcmp(confirm, "1") == 0) || IsConnectionLost())
        return true;
    // Before video start-up the driver SDL would pick is the one the environment names.
    const char* driver = SDL_GetCurrentVideoDriver();
    return IsHeadlessVideoDriver(driver != nullptr ? driver : std::getenv("SDL_VIDEODRIVER"));
}

}  // namespace

MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption,
                                MessageBoxButtons buttons) {
    const std::string utf8_text = Cp932ToUtf8(text);
    const std::string utf8_caption = Cp932ToUtf8(caption);
    // The message is logged before any confirm check, so auto-confirmed boxes and boxes that fail
    // to show still leave it on stderr.
    std::fprintf(stderr, "[%s] %s\n", VisibleUtf8(utf8_caption).c_str(),
                 VisibleUtf8(utf8_text, LineEnds::kKept).c_str());
    if (ShouldAutoConfirm())
        return MessageBoxResult::kOk;

    const bool with_cancel = buttons == MessageBoxButtons::kOkCancel;
    // With OK alone, escape also answers OK.
    const Uint32 ok_flags = with_cancel ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT
                                        : SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                              SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // The Cancel entry is always built; setting numbuttons to 1 keeps it out of an OK-only box.
    const SDL_MessageBoxButtonData button_data[] = {
        {ok_flags, kOkButton, "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancelButton, "Cancel"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    data.title = utf8_caption.c_str();
    data.message = utf8_text.c_str();
    data.numbuttons = with_cancel ? 2 : 1;
    data.buttons = button_data;
    int pressed = 0;
    // When SDL cannot show the box, the answer is OK, as with auto-confirm.
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "message box unavailable: %s\n", SDL_GetError());
        return MessageBoxResult::kOk;
    }
    // Closing the box without a button counts as the escape button.
    if (pressed == kCancelButton || (pressed < 0 && with_cancel))
        return MessageBoxResult::kCancel;
    // Closing an OK-only box without a button also ends here as OK.
    return MessageBoxResult::kOk;
}

}  // namespace platform
