/*
 * Draws a message box into an in-memory picture of 0xRRGGBB pixels from a precomputed layout.
 * BoxFont opens one face through the current glyph source and caches each glyph's gray levels by
 * code on first use. DrawMessageBox fills the background, writes the visible lines, draws the
 * scroll bar, then draws each button with its centred label. Text is drawn by blending the ink
 * colour into the pixels already there, so anything painted over text must be drawn before it.
 */
#include "platform/box_picture/message_box_picture.h"

#include <algorithm>

namespace platform {
namespace {

// The system's user-interface face at its usual 9 points.
constexpr char kFaceName[] = "MS UI Gothic";
constexpr int kEmPixels = 12;
constexpr int kLineSpacing = 3;
constexpr int kLevels = 16;

constexpr std::uint32_t kBackground = 0xF0F0F0;
constexpr std::uint32_t kInk = 0x000000;
constexpr std::uint32_t kButtonFace = 0xE1E1E1;
constexpr std::uint32_t kPressedFace = 0xCCE4F7;
constexpr std::uint32_t kButtonEdge = 0xADADAD;
constexpr std::uint32_t kDefaultEdge = 0x0078D7;
constexpr int kSmallestThumb = 6;

// Blends each of the three 8-bit channels linearly by level/kLevels: level 0 keeps `under` and 16
// gives `over`. For example, under channel 240, over 0, level 8 gives 240 + (0 - 240) * 8 / 16 =
// 120.
std::uint32_t Mix(std::uint32_t under, std::uint32_t over, int level) {
    std::uint32_t mixed = 0;
    for (const int shift : {0, 8, 16}) {
        const int a = static_cast<int>((under >> shift) & 0xFF);
        const int b = static_cast<int>((over >> shift) & 0xFF);
        mixed |= static_cast<std::uint32_t>(a + (b - a) * level / kLevels) << shift;
    }
    return mixed;
}

// Clips the area to the picture on all four sides, so areas partly or wholly outside, or with zero
// or negative size, write nothing out of bounds.
void Fill(BoxPicture& picture, const BoxArea& area, std::uint32_t colour) {
    const int right = std::min(picture.width, area.x + area.width);
    const int bottom = std::min(picture.height, area.y + area.height);
    for (int y = std::max(0, area.y); y < bottom; ++y) {
        for (int x = std::max(0, area.x); x < right; ++x)
            picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = colour;
    }
}

// Four strips of `thickness`, in the order top, bottom, left, right; the corners are painted twice
// with the same colour.
void Frame(BoxPicture& picture, const BoxArea& area, int thickness, std::uint32_t colour) {
    Fill(picture, {area.x, area.y, area.width, thickness}, colour);
    Fill(picture, {area.x, area.y + area.height - thickness, area.width, thickness}, colour);
    Fill(picture, {area.x, area.y, thickness, area.height}, colour);
    Fill(picture, {area.x + area.width - thickness, area.y, thickness, area.height}, colour);
}

// Writes a CP932 text with its pen starting at x on the base line y; the pen's end.
int Write(BoxPicture& picture, BoxFont& font, std::string_view text, int x, int y) {
    for (const unsigned code : CharacterCodes(text)) {
        const BoxFont::Glyph& glyph = font.GlyphOf(code);
        const GlyphMetrics& metrics = glyph.metrics;
        // Glyph rows are padded to a stride that can be wider than box_width, so row offsets must
        // use the stride rather than the width.
        const int stride = GlyphRowStride(GlyphFormat::kGray4, metrics.box_width);
        const int left = x + metrics.origin_x;
        // origin_y is measured upward from the base line, so the glyph's top row sits that far
        // above y.
        const int top = y - metrics.origin_y;
        // A glyph with no levels (blank, or one the source could not give) draws nothing but still
        // advances the pen below.
        for (int row = 0; row < metrics.box_height && !glyph.levels.empty(); ++row) {
            for (int column = 0; column < metrics.box_width; ++column) {
                const int px = left + column;
                const int py = top + row;
                // Pixels that fall outside the picture are skipped one by one, so text may run
                // past the edges.
                if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
                    continue;
                std::uint32_t& pixel =
                    picture.pixels[static_cast<std::size_t>(py) * picture.width + px];
                pixel =
                    Mix(pixel, kInk, glyph.levels[static_cast<std::size_t>(row) * stride + column]);
            }
        }
        x += metrics.cell_increment_x;
    }
    return x;
}

// Adds up the same advances Write uses, so a label measured here ends exactly where Write's pen
// ends.
int TextWidth(BoxFont& font, std::string_view text) {
    int width = 0;
    for (const unsigned code : CharacterCodes(text))
        width += font.GlyphOf(code).metrics.cell_increment_x;
    return width;
}

// The bar's track, and its thumb as long and as far down the track as the lines shown are of all
// the lines and among them.
void DrawScrollBar(BoxPicture& picture, const MessageBoxLayout& layout, int first_line) {
    const BoxArea& bar = layout.scroll_bar;
    const auto lines = static_cast<long long>(layout.lines.size());
    // With no bar, or with every line fitting, nothing is drawn; this also ensures lines -
    // shown_lines is positive for the division below.
    if (bar.width <= 0 || lines <= layout.shown_lines)
        return;
    Fill(picture, bar, kButtonFace);
    // Example: bar height 100, 5 of 20 lines shown gives a 25-pixel thumb; the thumb is at least 6
    // pixels, or the whole bar when that is shorter.
    const int thumb = std::clamp(static_cast<int>(bar.height * layout.shown_lines / lines),
                                 std::min(kSmallestThumb, bar.height), bar.height);
    // The thumb travels over height - thumb pixels as first_line goes from 0 to lines -
    // shown_lines; with the numbers above and first_line 15, the offset is 75 * 15 / 15 = 75,
    // ending flush with the bar.
    const int offset = static_cast<int>((bar.height - thumb) * static_cast<long long>(first_line) /
                                        (lines - layout.shown_lines));
    Fill(picture, {bar.x, bar.y + offset, bar.width, thumb}, kButtonEdge);
}

}  // namespace

BoxFont::BoxFont() : source_(CurrentGlyphSource()) {
    FontRequest request;
    request.face = kFaceName;
    // The face is requested at -kEmPixels; when it cannot be made, the line height and ascent stay
    // 0 and made() is false.
    request.height = -kEmPixels;
    face_ = source_.create_font(request);
    if (face_ == nullptr)
        return;
    const FaceMetrics metrics = source_.read_metrics(face_);
    // Each line is the face's height plus 3 extra pixels between lines.
    line_height_ = metrics.height + kLineSpacing;
    ascent_ = metrics.ascent;
}

BoxFont::~BoxFont() {
    if (face_ != nullptr)
        source_.delete_font(face_);
}

const BoxFont::Glyph& BoxFont::GlyphOf(unsigned code) {
    const auto found = glyphs_.find(code);
    if (found != glyphs_.end())
        return found->second;
    // References to unordered_map elements survive later insertions, so the returned reference
    // stays valid across later calls.
    Glyph& glyph = glyphs_[code];
    // The first read passes no buffer to learn the size in bytes; the second reads the levels into
    // a buffer of exactly that size.
    const int size =
        source_.read_glyph(face_, code, GlyphFormat::kGray4, &glyph.metrics, nullptr, 0);
    if (size < 0) {
        // On failure the metrics are zeroed, so the glyph has no width, no pixels and no advance,
        // and the failure is cached rather than retried.
        glyph.metrics = GlyphMetrics{};
    } else if (size > 0) {
        glyph.levels.resize(static_cast<std::size_t>(size));
        source_.read_glyph(face_, code, GlyphFormat::kGray4, &glyph.metrics, glyph.levels.data(),
                           size);
    }
    return glyph;
}

BoxPicture DrawMessageBox(const MessageBoxLayout& layout, const std::vector<std::string>& labels,
                          BoxFont& font, int default_button, int pressed_button, int first_line) {
    BoxPicture picture{layout.width, layout.height,
                       std::vector<std::uint32_t>(
                           static_cast<std::size_t>(layout.width) * layout.height, kBackground)};
    // The line actually used goes through FirstShownLine, and the scroll bar below is drawn from
    // that same value so the thumb matches the text.
    first_line = FirstShownLine(layout, first_line);
    // The end is clamped to the line count, so a final page shorter than shown_lines is written
    // only up to the last line.
    const std::size_t end =
        std::min(layout.lines.size(), static_cast<std::size_t>(first_line + layout.shown_lines));
    // text_y is the top of the first line; adding the ascent gives its base line, and each later
    // line moves down by layout.line_height.
    int baseline = layout.text_y + font.ascent();
    for (std::size_t line = static_cast<std::size_t>(first_line); line < end; ++line) {
        Write(picture, font, layout.lines[line], layout.text_x, baseline);
        baseline += layout.line_height;
    }
    DrawScrollBar(picture, layout, first_line);
    // Only as many buttons as there are both areas and labels are drawn.
    for (std::size_t i = 0; i < layout.buttons.size() && i < labels.size(); ++i) {
        const BoxArea& button = layout.buttons[i];
        const bool pressed = static_cast<int>(i) == pressed_button;
        Fill(picture, button, pressed ? kPressedFace : kButtonFace);
        const bool marked = static_cast<int>(i) == default_button;
        Frame(picture, button, marked ? 2 : 1, marked ? kDefaultEdge : kButtonEdge);
        // A pressed button's label is shifted one pixel right and down.
        const int offset = pressed ? 1 : 0;
        // Centres the label in the button: with width 75 and text width 31, it starts 22 pixels
        // in.
        const int x = button.x + (button.width - TextWidth(font, labels[i])) / 2 + offset;
        const int y = button.y + (button.height - font.line_height()) / 2 + font.ascent() + offset;
        Write(picture, font, labels[i], x, y);
    }
    return picture;
}

}  // namespace platform
