#pragma once

#include <string>
#include <string_view>

namespace platform {

// A line the player prints to stderr in the terminal's own encoding: the codeset of the locale
// the environment names for characters (LC_ALL, else LC_CTYPE, else LANG). Where that is UTF-8,
// the plain C or POSIX locale, or a locale the system lacks, the line stays UTF-8, as every
// other line the player prints is.
std::string TerminalText(std::string_view utf8);

// UTF-8 text in the codeset named (an iconv name), each character the codeset lacks as "?";
// the text as it is for UTF-8 or a codeset iconv does not know.
std::string TextInCodeset(std::string_view utf8, const char* codeset);

}  // namespace platform
