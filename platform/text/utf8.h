#pragma once

#include <string>

namespace platform {

// Appends the UTF-8 form of `code_point`; one that is no character (a surrogate, or past
// U+10FFFF) is appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t code_point);

}  // namespace platform
