/*
 * Moves text between the system clipboard, which holds UTF-8, and the layer's CP932 strings.
 * Reading converts the text and copies it into the caller's buffer; writing converts it back.
 */
#include "layer/run/text_input/clipboard.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "layer/core/routines/double_byte_text.h"
#include "platform/text/text_encoding.h"
#include "platform/window/clipboard.h"

namespace layer {

int GetClipboardText(char* buffer, std::size_t capacity) {
    const auto utf8 = platform::ReadClipboardText();
    if (!utf8) {
        return -1;
    }
    const std::string text = platform::Utf8ToCp932(*utf8);
    if (buffer == nullptr) {
        return static_cast<int>(text.size() + 2);
    }
    if (capacity == 0) {
        return 0;
    }
    // One byte is kept for the terminator, and the cut backs off a split double-byte character.
    // For example, "ab" followed by one two-byte character is 4 bytes; with capacity 4 the limit
    // is 3, which falls inside that character, so 2 bytes are stored.
    const std::size_t stored = TrimToCharBoundary(text.data(), std::min(text.size(), capacity - 1));
    std::memcpy(buffer, text.data(), stored);
    buffer[stored] = '\0';
    return 0;
}

int SetClipboardText(const char* text) {
    return platform::WriteClipboardText(platform::Cp932ToUtf8(text)) ? 0 : -1;
}

}  // namespace layer
