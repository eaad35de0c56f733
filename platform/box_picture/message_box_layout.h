#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct BoxArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Holds(int point_x, int point_y) const {
        return point_x >= x && point_y >= y && point_x < x + width && point_y < y + height;
    }
};

// The width in pixels of a CP932 character, given by its code: (lead << 8) | trail for a
// two-byte character, else the byte.
using CharacterWidth = std::function<int(unsigned code)>;

// What a message box shows and where, in pixels of the box.
struct MessageBoxLayout {
    int width = 0;
    int height = 0;
    // The text's lines, CP932 with its control bytes shown escaped.
    std::vector<std::string> lines;
    int text_x = 0;
    int text_y = 0;
    int line_height = 0;
    // The lines shown at once: all of them, or as many as the screen holds, the text then
    // scrolling.
    int shown_lines = 0;
    // Right of the text when it scrolls, its thumb telling which lines show; of no size when
    // every line shows.
    BoxArea scroll_bar;
    // One for each label, in their order.
    std::vector<BoxArea> buttons;
};

// Lays out a box for a CP932 text and its button labels on a screen of the given size. CR LF,
// LF and CR each end a line; a line wider than the text may be is wrapped after its last space
// that fits, else before the character that does not fit. The box fits the screen, as far as
// its buttons' labels do: on a small screen its margins, its smallest width and its buttons'
// smallest widths shrink, and where its lines are more than the screen holds the text scrolls
// beside a scroll bar. The text past its first 64 KiB, more than a box is read for, is left
// out. The box is as wide as its widest line or its row of buttons, centred below the text.
MessageBoxLayout LayOutMessageBox(std::string_view text, const std::vector<std::string>& labels,
                                  const CharacterWidth& character_width, int line_height,
                                  int screen_width, int screen_height);

// The first line shown once the text is scrolled to `line`: within 0 and the last first line
// that still fills the text.
int FirstShownLine(const MessageBoxLayout& layout, long long line);

// The codes of a CP932 text's characters in order; a lead byte without its second byte is a
// character of its own.
std::vector<unsigned> CharacterCodes(std::string_view text);

}  // namespace platform
