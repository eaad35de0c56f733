#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// A printf format of "%s" fields filled with the texts, whole however long.
template <typename... Texts>
std::string FormattedText(const std::string& format, const Texts&... texts) {
    const int length = std::snprintf(nullptr, 0, format.c_str(), texts.c_str()...);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format.c_str(), texts.c_str()...);
    return text;
}

}  // namespace platform
