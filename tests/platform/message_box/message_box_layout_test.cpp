#include "platform/message_box/message_box_layout.h"

#include <gtest/gtest.h>

#include <string>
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

// However long the text, the box fits the screen: the lines it cannot show are left out.
TEST(MessageBoxLayout, TheBoxFitsTheScreen) {
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "line\r\n";
    for (const std::string& text : {many, std::string(1'000'000, 'x')}) {
        const MessageBoxLayout layout = LayOut(text, 640, 480);
        EXPECT_LE(layout.width, 640);
        EXPECT_LE(layout.height, 480);
        EXPECT_GT(layout.lines.size(), 10u);
    }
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
