#pragma once

// Tiny TrueType fonts whose glyphs are filled rectangles: the font files a game folder may add,
// for the font tests and the font-file fuzz seeds. Each gives the whole file image.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// A glyph drawn as one rectangle, in font units (y up from the base line).
struct SquareGlyph {
    char32_t character = 0;  // in the Basic Multilingual Plane
    int x_min = 0;
    int y_min = 0;
    int x_max = 0;
    int y_max = 0;
    int advance = 0;
};

struct SquareFont {
    std::string family;  // ASCII
    int units_per_em = 1024;
    int ascent = 896;
    int descent = 128;
    // Glyph 0 (.notdef) is empty; these follow it.
    std::vector<SquareGlyph> glyphs;
    // Damage: the widest advance the horizontal header claims, when not -1.
    int claimed_advance_max = -1;
    // Damage: the last glyph is said to start past the end of the glyph table, so the one
    // before it ends there too.
    bool last_glyph_past_end = false;
};

// "Square Test": "A" an 8 x 8 em-sixteenths square on the base line 2/16 em in, advance 12/16;
// "あ" (U+3042) a 12 x 12 square from 2/16 em in and 1/16 em under the base line, advance a
// whole em. With ascent + descent a whole em, a 16-pixel cell puts both on whole pixels.
SquareFont SquareTestFont();

std::vector<std::uint8_t> WriteTrueTypeFont(const SquareFont& font);

}  // namespace tools
