#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text that leaves the program for a terminal or a log file is shown, never obeyed: its control
// bytes become visible escapes ("\x1b"), so that a name from a game folder cannot retitle or
// clear a terminal, or start a line of its own. Backslashes stay as they are: in Shift-JIS a
// backslash byte may be the second byte of a character.

// Whether a text's CR and LF are its own line ends and stay.
enum class LineEnds {
    kEscaped,  // one line without its end: every control is escaped
    kKept      // a text of lines (a message box's): CR and LF stay
};

// UTF-8 for a terminal: C0 controls, DEL and the C1 controls U+0080 to U+009F are escaped
// ("\x1b", "\u009b"), and so is every byte that is not part of well-formed UTF-8.
std::string VisibleUtf8(std::string_view utf8, LineEnds line_ends = LineEnds::kEscaped);

// CP932 for a log file, read two-byte character by two-byte character: C0 controls other than
// TAB, CR and LF, DEL, and a lead byte without its second byte are escaped. With one_line the
// text is a single line: its CR and LF stay only at its end and its TABs only at its start.
std::string VisibleCp932(std::string_view cp932, bool one_line);

}  // namespace platform
