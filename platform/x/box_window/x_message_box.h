#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a message box asks: its CP932 text and caption, its buttons' CP932 labels, and the
// buttons that Return and Esc answer for.
struct MessageBoxQuestion {
    std::string_view text;
    std::string_view caption;
    std::vector<std::string> labels;
    int return_button = 0;
    int escape_button = 0;
};

// Shows the box as a window of its own on the X display named (null: the one DISPLAY names),
// over a connection of its own, in front and with the input focus, and waits in this thread
// for a button: a click on one, Return or Esc (a key already held when the box came is not
// taken until it is released again). A text of more lines than the box shows scrolls with the
// arrow, page, Home and End keys and the mouse wheel. Closed without a button (its close button,
// destroyed by another program), or when a quit signal comes, it answers as Esc does. The focus
// goes back where it was. The index of the button answered; nothing, after one line on stderr, when
// no box can be shown there (no display, no true-colour screen, no face to write in). The box lies
// centred on the monitor of the game's X window `owner` and names that window as the one it
// belongs to; with no owner (0), or one gone, on the monitor of the pointer.
std::optional<int> AskInXMessageBox(const char* display_name, const MessageBoxQuestion& question,
                                    unsigned long owner = 0);

}  // namespace platform
