#include "platform/box_picture/message_box_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fakes/fake_glyph_source.h"
#include "tests/support/golden.h"

namespace platform {
namespace {

// The boxes are written in the fixed shapes of the fake glyph source.
class MessageBoxPicture : public testing::Test {
  protected:
    void SetUp() override {
        ResetFakeGlyphs();
        UseGlyphSource(&FakeGlyphSource());
    }
    void TearDown() override { UseGlyphSource(nullptr); }
};

test::RgbaImage AsRgba(const BoxPicture& picture) {
    test::RgbaImage image{picture.width, picture.height, {}};
    for (const std::uint32_t pixel : picture.pixels) {
        image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(pixel >> 16),
                                                 static_cast<std::uint8_t>(pixel >> 8),
                                                 static_cast<std::uint8_t>(pixel), 0xFF});
    }
    return image;
}

// On a 200 x 150 screen a text of six lines of growing length shows three at a time beside the
// scroll bar: the first three with the thumb at the top of the bar, the last three with it at
// the bottom; the buttons below them are the same.
TEST_F(MessageBoxPicture, ATextThatScrollsShowsItsLinesBesideABar) {
    BoxFont font;
    ASSERT_TRUE(font.made());
    const std::vector<std::string> labels = {"OK", "Cancel"};
    const MessageBoxLayout layout = LayOutMessageBox(
        "a\r\nbb\r\nccc\r\ndddd\r\neeeee\r\nffffff", labels,
        [&font](unsigned code) { return font.GlyphOf(code).metrics.cell_increment_x; },
        font.line_height(), 200, 150);
    ASSERT_EQ(layout.lines.size(), 6u);
    ASSERT_EQ(layout.shown_lines, 3);
    const std::pair<int, const char*> scrolls[] = {{0, "platform/message_box_scrolled_top"},
                                                   {3, "platform/message_box_scrolled_end"}};
    for (const auto& [first_line, golden] : scrolls) {
        EXPECT_TRUE(test::MatchesGolden(
            AsRgba(DrawMessageBox(layout, labels, font, 0, -1, first_line)), golden));
    }
}

}  // namespace
}  // namespace platform
