#include "platform/box_picture/message_box_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/sjis.h"

namespace platform {
namespace {

// Half-width characters 8 pixels wide, double-byte ones 16.
int FixedWidth(unsigned code) {
    return code > 0xFF ? 16 : 8;
}

constexpr int kLineHeight = 15;

MessageBoxLayout LayOut(std::string_view text, int screen_width = 1280, int screen_height = 1024,
                        const std::vector<std::string>& labels = {"OK"}) {
    return LayOutMessageBox(text, labels, FixedWidth, kLineHeight, screen_width, screen_height);
}

TEST(MessageBoxLayout, EachLineEndMakesOneLine) {
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}}, {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},   {"a\n\r\n\rb", {"a", "", "", "b"}},
        {"a\r\n", {"a", ""}},   {"a\tb", {"a b"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(LayOut(text).lines, lines) << text;
}

// A text's control bytes and a lead byte without its second byte are shown, not obeyed.
TEST(MessageBoxLayout, ControlBytesAreShownEscaped) {
    EXPECT_EQ(LayOut("\x1b[2Jx\x7f\x82").lines, std::vector<std::string>{"\\x1b[2Jx\\x7f\\x82"});
}

// On a 320-pixel screen a line holds 200 pixels: 25 half-width or 12 double-byte characters.
TEST(MessageBoxLayout, ALongLineIsWrappedAfterASpaceOrBetweenCharacters) {
    const std::string words = "aaaaaaaaaa bbbbbbbbbb cccccccccc";
    EXPECT_EQ(LayOut(words, 320).lines,
              (std::vector<std::string>{"aaaaaaaaaa bbbbbbbbbb ", "cccccccccc"}));
    const std::string kana = test::Sjis(u8"あいうえおかきくけこさしすせそ");
    const std::vector<std::string> lines = LayOut(kana, 320).lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], test::Sjis(u8"あいうえおかきくけこさし"));
    EXPECT_EQ(lines[1], test::Sjis(u8"すせそ"));
    const std::string unbroken(60, 'x');
    EXPECT_EQ(LayOut(unbroken, 320).lines,
              (std::vector<std::string>{std::string(25, 'x'), std::string(25, 'x'),
                                        std::string(10, 'x')}));
}

// However long the text, the box fits the screen: the lines it cannot show at once scroll, and
// every one is there to be scrolled to, up to the text's first 64 KiB.
TEST(MessageBoxLayout, TheBoxFitsTheScreen) {
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "line\r\n";
    const struct {
        std::string text;
        std::size_t lines;
        std::size_t bytes;
    } cases[] = {{many, 10001, 40000}, {std::string(1'000'000, 'x'), 0, 64 * 1024}};
    for (const auto& [text, lines, bytes] : cases) {
        const MessageBoxLayout layout = LayOut(text, 640, 480);
        EXPECT_LE(layout.width, 640);
        EXPECT_LE(layout.height, 480);
        EXPECT_GT(layout.shown_lines, 10);
        EXPECT_LT(static_cast<std::size_t>(layout.shown_lines), layout.lines.size());
        if (lines != 0) {
            EXPECT_EQ(layout.lines.size(), lines);
        }
        std::size_t laid_out = 0;
        for (const std::string& line : layout.lines)
            laid_out += line.size();
        EXPECT_EQ(laid_out, bytes);
    }
}

int LineWidth(const std::string& line) {
    int width = 0;
    for (const unsigned code : CharacterCodes(line))
        width += FixedWidth(code);
    return width;
}

bool Inside(const BoxArea& area, const MessageBoxLayout& layout) {
    return area.x >= 0 && area.y >= 0 && area.x + area.width <= layout.width &&
           area.y + area.height <= layout.height;
}

// On a screen smaller than the box it has elsewhere the box fits: its margins and buttons
// shrink, its text wraps to the screen's width and, where the screen cannot hold its lines, shows
// as many as it can with a scroll bar at their right. Every character of the text is in its
// lines; the buttons lie below the text.
TEST(MessageBoxLayout, OnASmallScreenTheBoxFitsAndItsTextScrolls) {
    const std::string text = test::Sjis(
        u8"基本情報データ /home/player/games/"
        u8"a-rather-long-game-folder-name/Game.dat がありません");
    const struct {
        int width;
        int height;
        bool scrolls;
    } screens[] = {{200, 150, true}, {160, 120, true}, {320, 240, false}, {1280, 1024, false}};
    for (const auto& [width, height, scrolls] : screens) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const MessageBoxLayout layout = LayOut(text, width, height, {"OK", "Cancel"});
        EXPECT_LE(layout.width, width);
        EXPECT_LE(layout.height, height);
        std::string joined;
        for (const std::string& line : layout.lines)
            joined += line;
        EXPECT_EQ(joined, text);
        const bool bar = layout.scroll_bar.width > 0;
        EXPECT_EQ(bar, scrolls);
        EXPECT_EQ(static_cast<std::size_t>(layout.shown_lines) < layout.lines.size(), scrolls);
        const int text_right = bar ? layout.scroll_bar.x : layout.width - layout.text_x;
        for (const std::string& line : layout.lines)
            EXPECT_LE(layout.text_x + LineWidth(line.substr(0, line.find_last_not_of(' ') + 1)),
                      text_right)
                << line;
        const int text_bottom = layout.text_y + layout.shown_lines * layout.line_height;
        if (bar) {
            EXPECT_TRUE(Inside(layout.scroll_bar, layout));
            EXPECT_EQ(layout.scroll_bar.y, layout.text_y);
            EXPECT_EQ(layout.scroll_bar.y + layout.scroll_bar.height, text_bottom);
        }
        ASSERT_EQ(layout.buttons.size(), 2u);
        for (const BoxArea& button : layout.buttons) {
            EXPECT_TRUE(Inside(button, layout));
            EXPECT_GE(button.y, text_bottom);
        }
        EXPECT_LT(layout.buttons[0].x + layout.buttons[0].width, layout.buttons[1].x);
    }
}

// The first line shown stays where the text fills the box: from the first line to the one that
// shows the last line at the bottom.
TEST(MessageBoxLayout, TheFirstLineShownStaysWithinTheText) {
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += "line\r\n";
    const MessageBoxLayout layout = LayOut(twenty, 200, 150);
    ASSERT_EQ(layout.lines.size(), 21u);
    const int last = 21 - layout.shown_lines;
    ASSERT_GT(last, 0);
    const std::pair<long long, int> cases[] = {
        {LLONG_MIN, 0}, {-1, 0}, {0, 0}, {5, 5}, {last, last}, {last + 1, last}, {LLONG_MAX, last},
    };
    for (const auto& [line, first] : cases)
        EXPECT_EQ(FirstShownLine(layout, line), first) << line;
    EXPECT_EQ(FirstShownLine(LayOut("one\r\ntwo"), 1), 0);
}

// The buttons lie in their order in one row below the text, inside the box.
TEST(MessageBoxLayout, TheButtonsLieInARowBelowTheText) {
    const MessageBoxLayout layout = LayOut("one\r\ntwo\r\nthree", 1280, 1024, {"OK", "Cancel"});
    ASSERT_EQ(layout.buttons.size(), 2u);
    const BoxArea& ok = layout.buttons[0];
    const BoxArea& cancel = layout.buttons[1];
    EXPECT_GE(ok.y, layout.text_y + 3 * layout.line_height);
    EXPECT_EQ(ok.y, cancel.y);
    EXPECT_LT(ok.x + ok.width, cancel.x);
    EXPECT_GE(ok.x, 0);
    EXPECT_LE(cancel.x + cancel.width, layout.width);
    EXPECT_LE(cancel.y + cancel.height, layout.height);
    EXPECT_TRUE(ok.Holds(ok.x, ok.y));
    EXPECT_FALSE(ok.Holds(ok.x + ok.width, ok.y));
}

}  // namespace
}  // namespace platform
