#include "platform/box_picture/message_box_layout.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "platform/text/character_bytes.h"
#include "platform/text/visible_text.h"

namespace platform {
namespace {

constexpr int kMargin = 16;
constexpr int kSmallestMargin = 4;
constexpr int kButtonGap = 8;
constexpr int kSmallestButtonWidth = 75;
constexpr int kLabelPadding = 12;
constexpr int kSmallestButtonHeight = 23;
constexpr int kSmallestBoxWidth = 180;
constexpr int kSmallestTextWidth = 200;
// Room the window manager's frame and title take on the screen, above and below the box and
// beside it.
constexpr int kFrameAllowance = 48;
constexpr int kFrameSidesAllowance = 8;
constexpr int kScrollBarWidth = 8;
constexpr int kScrollBarGap = 4;
// More text than a box is read for: what follows is not looked at.
constexpr std::size_t kLongestLaidOutText = 64 * 1024;
constexpr std::size_t kAllLines = std::numeric_limits<std::size_t>::max();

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
        if (end + length > kLongestLaidOutText)
            break;
        end += length;
    }
    return text.substr(0, end);
}

// Splits the text into the lines its line ends make, the text's tabs as spaces.
std::vector<std::string> Paragraphs(std::string_view text) {
    std::vector<std::string> paragraphs(1);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Cp932CharLength(text, i);
        const char byte = text[i];
        if (length == 1 && (byte == '\r' || byte == '\n')) {
            paragraphs.emplace_back();
            i += byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
            continue;
        }
        paragraphs.back().append(length == 1 && byte == '\t' ? " " : text.substr(i, length));
        i += length;
    }
    return paragraphs;
}

// Appends the lines of one paragraph no wider than `widest`, as far as the one that makes the
// lines more than `most`.
void WrapParagraph(const std::string& paragraph, const CharacterWidth& character_width, int widest,
                   std::size_t most, std::vector<std::string>& lines) {
    std::string line;
    int line_width = 0;
    // Where the text after the line's last space starts, and the width up to there.
    std::size_t after_space = std::string::npos;
    int width_to_space = 0;
    for (std::size_t i = 0; i < paragraph.size() && lines.size() <= most;) {
        const std::size_t length = Cp932CharLength(paragraph, i);
        const int width = character_width(CodeAt(paragraph, i, length));
        while (!line.empty() && line_width + width > widest && lines.size() <= most) {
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
    if (lines.size() <= most)
        lines.push_back(line);
}

// The paragraphs' lines no wider than `widest`, as far as the one that makes them more than
// `most`.
std::vector<std::string> WrapParagraphs(const std::vector<std::string>& paragraphs,
                                        const CharacterWidth& character_width, int widest,
                                        std::size_t most) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < paragraphs.size() && lines.size() <= most; ++i)
        WrapParagraph(paragraphs[i], character_width, widest, most, lines);
    return lines;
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
    layout.line_height = std::max(line_height, 1);
    const int margin =
        std::clamp(std::min(screen_width, screen_height) / 16, kSmallestMargin, kMargin);
    const int button_height = std::max(kSmallestButtonHeight, layout.line_height + 8);
    // The box's inside may be as wide as this, and its text as high as `room`, on the screen.
    const int inside = std::max(1, screen_width - kFrameSidesAllowance - 2 * margin);
    const int room = screen_height - kFrameAllowance - 3 * margin - button_height;
    const int most = std::max(1, room / layout.line_height);
    const int widest = std::min(std::max(kSmallestTextWidth, screen_width * 5 / 8), inside);
    const std::vector<std::string> paragraphs = Paragraphs(VisibleCp932(LaidOutPart(text), false));
    // Lines past what the screen holds make the text scroll: they are laid out again beside the
    // scroll bar, all of them.
    layout.lines =
        WrapParagraphs(paragraphs, character_width, widest, static_cast<std::size_t>(most));
    const bool scrolls = layout.lines.size() > static_cast<std::size_t>(most);
    const int bar_room = scrolls ? kScrollBarGap + kScrollBarWidth : 0;
    if (scrolls) {
        layout.lines =
            WrapParagraphs(paragraphs, character_width, std::max(1, widest - bar_room), kAllLines);
    }
    layout.shown_lines = scrolls ? most : static_cast<int>(layout.lines.size());

    int text_width = 0;
    for (const std::string& line : layout.lines) {
        const std::size_t end = line.find_last_not_of(' ');
        text_width = std::max(
            text_width, TextWidth(std::string_view(line).substr(0, end + 1), character_width));
    }
    // On a narrow screen the buttons share the inside, down to their labels' widths.
    const int gaps = kButtonGap * std::max(0, static_cast<int>(labels.size()) - 1);
    const int smallest_button = labels.empty()
                                    ? kSmallestButtonWidth
                                    : std::clamp((inside - gaps) / static_cast<int>(labels.size()),
                                                 0, kSmallestButtonWidth);
    std::vector<int> button_widths;
    for (const std::string& label : labels) {
        button_widths.push_back(
            std::max(smallest_button, TextWidth(label, character_width) + 2 * kLabelPadding));
    }
    const int row_width = std::accumulate(button_widths.begin(), button_widths.end(), 0) + gaps;

    layout.width =
        std::max({std::min(kSmallestBoxWidth, inside), text_width + bar_room, row_width}) +
        2 * margin;
    layout.text_x = margin;
    layout.text_y = margin;
    const int text_height = layout.shown_lines * layout.line_height;
    if (scrolls) {
        layout.scroll_bar = {layout.width - margin - kScrollBarWidth, layout.text_y,
                             kScrollBarWidth, text_height};
    }
    const int buttons_y = layout.text_y + text_height + margin;
    layout.height = buttons_y + button_height + margin;
    int x = (layout.width - row_width) / 2;
    for (const int width : button_widths) {
        layout.buttons.push_back({x, buttons_y, width, button_height});
        x += width + kButtonGap;
    }
    return layout;
}

int FirstShownLine(const MessageBoxLayout& layout, long long line) {
    const long long last =
        std::max<long long>(0, static_cast<long long>(layout.lines.size()) - layout.shown_lines);
    return static_cast<int>(std::clamp<long long>(line, 0, last));
}

}  // namespace platform
