#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fonts/glyph_source.h"
#include "platform/box_picture/message_box_layout.h"

namespace platform {

// The face message boxes are written in, of the glyph source the layer uses, with the glyphs it
// has drawn kept.
class BoxFont {
  public:
    BoxFont();
    ~BoxFont();
    BoxFont(const BoxFont&) = delete;
    BoxFont& operator=(const BoxFont&) = delete;

    // False when no face opens: nothing can be written.
    bool made() const { return face_ != nullptr; }
    int line_height() const { return line_height_; }
    int ascent() const { return ascent_; }

    struct Glyph {
        GlyphMetrics metrics;
        std::vector<std::uint8_t> levels;  // kGray4 rows, each GlyphRowStride bytes
    };
    // The glyph of a CP932 code; one of no pixels and no width when it cannot be drawn.
    const Glyph& GlyphOf(unsigned code);

  private:
    const GlyphSource& source_;
    FontFace* face_ = nullptr;
    int line_height_ = 0;
    int ascent_ = 0;
    std::unordered_map<unsigned, Glyph> glyphs_;
};

// A picture of 0xRRGGBB pixels, rows top down.
struct BoxPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// Draws the box as laid out: its lines from `first_line` on, as many as it shows, the scroll
// bar where the text scrolls, and one button for each label, the default one marked and the
// pressed one (-1: none) shown held down.
BoxPicture DrawMessageBox(const MessageBoxLayout& layout, const std::vector<std::string>& labels,
                          BoxFont& font, int default_button, int pressed_button, int first_line);

}  // namespace platform
