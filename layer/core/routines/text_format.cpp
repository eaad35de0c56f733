/*
 * Bounded printf formatting that never leaves half a two-byte character at the cut.
 */
#include "layer/core/routines/text_format.h"

#include <cstdio>

#include "layer/core/routines/double_byte_text.h"

namespace layer {

int FormatText(char* buffer, std::size_t capacity, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The stored count is dropped, so FormatText reports neither a cut nor a failure.
    FormatTextV(buffer, capacity, format, arguments);
    va_end(arguments);
    return 0;
}

int FormatTextV(char* buffer, std::size_t capacity, const char* format, va_list arguments) {
    if (capacity == 0) {
        return 0;
    }
    const int wanted = std::vsnprintf(buffer, capacity, format, arguments);
    if (wanted < 0) {
        buffer[0] = '\0';
        return -1;
    }
    if (static_cast<std::size_t>(wanted) < capacity) {
        return wanted;
    }
    // vsnprintf kept capacity - 1 bytes. With capacity 4, "AB" and a two-byte character, it kept
    // "AB" and the lead byte, and trimming leaves 2.
    const std::size_t stored = TrimToCharBoundary(buffer, capacity - 1);
    buffer[stored] = '\0';
    return static_cast<int>(stored);
}

}  // namespace layer
