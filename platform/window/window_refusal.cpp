/*
 * Tells the user, through a message box under one fixed caption, that the window system refused
 * the window or that the display's colours cannot be drawn.
 */
#include "platform/window/window_refusal.h"

#include <string>

#include "platform/message_box/message_box.h"
#include "platform/text/formatted_text.h"
#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"
#include "platform/window/window_refusal_texts.h"

namespace platform {
namespace {

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

void SayWindowRefused(std::string_view reason) {
    // A reason made only of spaces, tabs and line ends counts as none and gets the fixed text.
    if (IsBlank(reason)) {
        ShowMessageBox(kWindowRefusedWithoutReasonText, kWindowRefusedCaption,
                       MessageBoxButtons::kOk);
        return;
    }
    // The reason is made visible once, then formatted twice: in CP932 for the box, and in UTF-8
    // for the copy, with the format itself converted to UTF-8.
    const std::string shown = VisibleUtf8(reason);
    ShowMessageBoxWithUtf8Copy(FormattedText(kWindowRefusedFormat, Utf8ToCp932(shown)),
                               FormattedText(Cp932ToUtf8(kWindowRefusedFormat), shown),
                               kWindowRefusedCaption, MessageBoxButtons::kOk);
}

void SayDisplayColoursNotDrawn() {
    ShowMessageBox(kColoursNotDrawnText, kWindowRefusedCaption, MessageBoxButtons::kOk);
}

}  // namespace platform
