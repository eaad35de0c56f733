/*
 * Formats printf-style text in two passes: the first measures the length, the second writes into a
 * string sized to fit.
 */
#include "game/core/messages/format_text.h"

#include <cstdarg>
#include <cstdio>

namespace game {

std::string FormatText(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    // The measuring pass uses a copy of the argument list because one vsnprintf call uses a
    // va_list up. A negative size, which marks a formatting error, gives an empty string.
    const int size = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

}  // namespace game
