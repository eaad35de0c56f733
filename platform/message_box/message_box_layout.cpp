/*
 * Lays out a message box from CP932 text, button labels and the screen size. The text is cut to a
 * bounded length, made visible, split at its line ends and wrapped at spaces to at most five
 * eighths of the screen's width, with no more lines than fit above the buttons. The box takes the
 * width of its widest line, its button row or a smallest width, plus margins, and the buttons are
 * centred in one row under the text. Every width comes from the caller's measure of each
 * character's CP932 code.
 */
#include "platform/message_box/message_box_layout.h"

#include <algorithm>
#include <numeric>

#include "platform/files/name_bytes.h"
#include "platform/text/visible_text.h"

namespace platform {
namespace {

// Pixels between the box's edges and its text or buttons, and between the text and the buttons.
constexpr int kMargin = 16;
constexpr int kButtonGap = 8;
constexpr int kSmallestButtonWidth = 75;
constexpr int kLabelPadding = 12;
constexpr int kSmallestButtonHeight = 23;
constexpr int kSmallestBoxWidth = 180;
constexpr int kSmallestTextWidth = 200;
// Room the window manager's frame and title take on the screen.
constexpr int kFrameAllowance = 48;
// More text than any screen shows in a box: what follows is not looked at.
constexpr std::size_t kLongestLaidOutText = 64 * 1024;

// A two-byte character's code holds its lead byte high and its trail byte low, a one-byte
// character's its byte: bytes 0x88 0x9F give 0x889F.
unsigned CodeAt(std::string_view text, std::size_t index, std::size_t length) {
    const auto first = static_cast<unsigned char>(text[index]);
    return length == 2 ? (first << 8) | static_cast<unsigned char>(text[index + 1]) : first;
}

int TextWidth(std::string_view text, const CharacterWidth& character_width) {
    int width = 0;
    for (const unsigned code : CharacterCodes(text))
        width += character_width(code);
    return width;
}

// The text's first characters up to kLongestLaidOutText bytes.
std::string_view LaidOutPart(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = Cp932CharLength(text, end);
        // A character that would cross the limit is left out whole, so the cut never splits a
        // two-byte character.
        if (end + length > kLongestLaidOutText)
            break;
        end += length;
    }
    return text.substr(0, end);
}

// Splits the text into the lines its line ends make, the text's tabs as spaces.
std::vector<std::string> Paragraphs(std::string_view text) {
    // Starts with one empty paragraph, so empty text gives one empty line, and a text ending in a
    // line end gets an empty last one.
    std::vector<std::string> paragraphs(1);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Cp932CharLength(text, i);
        const char byte = text[i];
        if (length == 1 && (byte == '\r' || byte == '\n')) {
            paragraphs.emplace_back();
            // CR LF counts as one line end, as do a lone CR and a lone LF.
            i += byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        paragraphs.back().append(length == 1 && byte == '\t' ? " " : text.substr(i, length));
        i += length;
    }
    return paragraphs;
}

// Appends the lines of one paragraph no wider than `widest`, up to `most` lines in all.
void WrapParagraph(const std::string& paragraph, const CharacterWidth& character_width, int widest,
                   std::size_t most, std::vector<std::string>& lines) {
    std::string line;
    int line_width = 0;
    // Where the text after the line's last space starts, and the width up to there.
    std::size_t after_space = std::string::npos;
    int width_to_space = 0;
    // Stops once `most` lines are filled, leaving the rest of the paragraph out.
    for (std::size_t i = 0; i < paragraph.size() && lines.size() < most;) {
        const std::size_t length = Cp932CharLength(paragraph, i);
        const int width = character_width(CodeAt(paragraph, i, length));
        // A character that does not fit breaks the line at its last space where text follows it,
        // keeping the space on the broken-off line, else before this character. With widths of 10
        // and `widest` 50, "abc d" (50) meeting "e" pushes "abc " and keeps "d" at 50 - 40 = 10. A
        // line is never left empty, so a character wider than `widest` stands alone.
        while (!line.empty() && line_width + width > widest && lines.size() < most) {
            const bool text_after_space =
                after_space != std::string::npos && after_space < line.size();
            const std::size_t cut = text_after_space ? after_space : line.size();
            lines.push_back(line.substr(0, cut));
            line.erase(0, cut);
            line_width = text_after_space ? line_width - width_to_space : 0;
            after_space = std::string::npos;
        }
        line.append(paragraph, i, length);
        line_width += width;
        if (length == 1 && paragraph[i] == ' ') {
            after_space = line.size();
            width_to_space = line_width;
        }
        i += length;
    }
    // Pushed even when empty, so an empty paragraph keeps its blank line.
    if (lines.size() < most)
        lines.push_back(line);
}

}  // namespace

std::vector<unsigned> CharacterCodes(std::string_view text) {
    std::vector<unsigned> codes;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Cp932CharLength(text, i);
        codes.push_back(CodeAt(text, i, length));
        i += length;
    }
    return codes;
}

MessageBoxLayout LayOutMessageBox(std::string_view text, const std::vector<std::string>& labels,
                                  const CharacterWidth& character_width, int line_height,
                                  int screen_width, int screen_height) {
    MessageBoxLayout layout;
    // At least 1, so the division that gives `most` never divides by zero.
    layout.line_height = std::max(line_height, 1);
    const int button_height = std::max(kSmallestButtonHeight, layout.line_height + 8);
    const int widest = std::max(kSmallestTextWidth, screen_width * 5 / 8);
    // Height left for text: on a 768-pixel screen with 16-pixel lines, 768 - 48 - 48 - 24 = 648,
    // which is 40 lines.
    const int room = screen_height - kFrameAllowance - 3 * kMargin - button_height;
    // At least one line, even on a screen too short for any.
    const std::size_t most = static_cast<std::size_t>(std::max(1, room / layout.line_height));
    // The text is cut before it is made visible, so the work stays bounded however long the text
    // is.
    for (const std::string& paragraph : Paragraphs(VisibleCp932(LaidOutPart(text), false))) {
        if (layout.lines.size() >= most)
            break;
        WrapParagraph(paragraph, character_width, widest, most, layout.lines);
    }

    int text_width = 0;
    for (const std::string& line : layout.lines) {
        // Trailing spaces add no width; an all-space line gives npos, and npos + 1 wraps to 0, an
        // empty part.
        const std::size_t end = line.find_last_not_of(' ');
        text_width = std::max(
            text_width, TextWidth(std::string_view(line).substr(0, end + 1), character_width));
    }
    std::vector<int> button_widths;
    for (const std::string& label : labels) {
        button_widths.push_back(
            std::max(kSmallestButtonWidth, TextWidth(label, character_width) + 2 * kLabelPadding));
    }
    // Two buttons of 75 with one gap of 8 make a row of 158.
    const int row_width = std::accumulate(button_widths.begin(), button_widths.end(), 0) +
                          kButtonGap * std::max(0, static_cast<int>(labels.size()) - 1);

    layout.width = std::max({kSmallestBoxWidth, text_width, row_width}) + 2 * kMargin;
    layout.text_x = kMargin;
    layout.text_y = kMargin;
    const int buttons_y =
        layout.text_y + static_cast<int>(layout.lines.size()) * layout.line_height + kMargin;
    layout.height = buttons_y + button_height + kMargin;
    // Centres the row: a box 180 + 32 = 212 wide with a row of 158 starts it at 27.
    int x = (layout.width - row_width) / 2;
    for (const int width : button_widths) {
        layout.buttons.push_back({x, buttons_y, width, button_height});
        x += width + kButtonGap;
    }
    return layout;
}

}  // namespace platform
