#include "platform/window/window_refusal.h"

#include <cstdio>
#include <string>

#include "platform/message_box/message_box.h"
#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"
#include "platform/window/window_refusal_texts.h"

namespace platform {

void SayWindowRefused(std::string_view reason) {
    const std::string shown = Utf8ToCp932(VisibleUtf8(reason));
    const int length = std::snprintf(nullptr, 0, kWindowRefusedFormat, shown.c_str());
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, kWindowRefusedFormat, shown.c_str());
    ShowMessageBox(text, kWindowRefusedCaption, MessageBoxButtons::kOk);
}

}  // namespace platform
