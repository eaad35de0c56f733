#include "tools/lib/media_writers/truetype_writer.h"

#include <algorithm>
#include <utility>

#include "tools/lib/data_writers/byte_appenders.h"

namespace tools {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kVersionOne = 0x00010000;
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;
constexpr std::size_t kHeadChecksumAdjustment = 8;

void Put16(Bytes& out, int value) {
    PutBigEndian(out, static_cast<std::uint32_t>(value), 2);
}

void Put32(Bytes& out, std::uint32_t value) {
    PutBigEndian(out, value, 4);
}

void Set32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

void PadTo4(Bytes& out) {
    while (out.size() % 4 != 0) {
        out.push_back(0);
    }
}

std::uint32_t Checksum(Bytes bytes) {
    PadTo4(bytes);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        sum += static_cast<std::uint32_t>(bytes[i]) << 24 | bytes[i + 1] << 16 | bytes[i + 2] << 8 |
               bytes[i + 3];
    }
    return sum;
}

// The binary-search fields of a sorted array of `count` entries of `size` bytes: the largest
// power of two not above the count, times the size; its exponent; and the bytes left over.
void PutSearchFields(Bytes& out, int count, int size) {
    int search_range = size;
    int entry_selector = 0;
    while (search_range * 2 <= count * size) {
        search_range *= 2;
        ++entry_selector;
    }
    Put16(out, search_range);
    Put16(out, entry_selector);
    Put16(out, count * size - search_range);
}

// The extent of all glyphs, as the header and the horizontal header give it.
struct Extent {
    int x_min = 0;
    int y_min = 0;
    int x_max = 0;
    int y_max = 0;
    int advance_max = 0;
};

Extent ExtentOf(const SquareFont& font) {
    Extent extent;
    for (const SquareGlyph& glyph : font.glyphs) {
        extent.x_min = std::min(extent.x_min, glyph.x_min);
        extent.y_min = std::min(extent.y_min, glyph.y_min);
        extent.x_max = std::max(extent.x_max, glyph.x_max);
        extent.y_max = std::max(extent.y_max, glyph.y_max);
        extent.advance_max = std::max(extent.advance_max, glyph.advance);
    }
    return extent;
}

int GlyphCount(const SquareFont& font) {
    return static_cast<int>(font.glyphs.size()) + 1;
}

Bytes Head(const SquareFont& font, const Extent& extent) {
    Bytes out;
    Put32(out, kVersionOne);
    Put32(out, kVersionOne);  // font revision
    Put32(out, 0);            // checksum adjustment, set once the file is whole
    Put32(out, 0x5F0F3CF5);
    Put16(out, 0x000B);  // base line at y 0, left side bearing at x 0, whole-pixel sizes
    Put16(out, font.units_per_em);
    for (int i = 0; i < 4; ++i) {
        Put32(out, 0);  // created and modified
    }
    Put16(out, extent.x_min);
    Put16(out, extent.y_min);
    Put16(out, extent.x_max);
    Put16(out, extent.y_max);
    Put16(out, 0);  // style
    Put16(out, 8);  // smallest readable size
    Put16(out, 2);  // direction hint
    Put16(out, 1);  // long glyph locations
    Put16(out, 0);
    return out;
}

Bytes HorizontalHeader(const SquareFont& font, const Extent& extent) {
    Bytes out;
    Put32(out, kVersionOne);
    Put16(out, font.ascent);
    Put16(out, -font.descent);
    Put16(out, 0);  // line gap
    Put16(out, font.claimed_advance_max != -1 ? font.claimed_advance_max : extent.advance_max);
    Put16(out, extent.x_min);
    Put16(out, 0);  // smallest right side bearing
    Put16(out, extent.x_max);
    Put16(out, 1);  // caret slope: upright
    Put16(out, 0);
    for (int i = 0; i < 6; ++i) {
        Put16(out, 0);  // caret offset, reserved, metric data format
    }
    Put16(out, GlyphCount(font));
    return out;
}

Bytes MaximumProfile(const SquareFont& font) {
    Bytes out;
    Put32(out, kVersionOne);
    Put16(out, GlyphCount(font));
    Put16(out, 4);  // points
    Put16(out, 1);  // contours
    Put16(out, 0);  // composite points and contours
    Put16(out, 0);
    Put16(out, 2);  // zones
    for (int i = 0; i < 8; ++i) {
        Put16(out, 0);  // no instructions, no components
    }
    return out;
}

Bytes HorizontalMetrics(const SquareFont& font) {
    Bytes out;
    Put16(out, font.units_per_em / 2);
    Put16(out, 0);
    for (const SquareGlyph& glyph : font.glyphs) {
        Put16(out, glyph.advance);
        Put16(out, glyph.x_min);
    }
    return out;
}

// One closed contour of four on-curve points, clockwise as TrueType fills.
Bytes Outline(const SquareGlyph& glyph) {
    Bytes out;
    Put16(out, 1);
    Put16(out, glyph.x_min);
    Put16(out, glyph.y_min);
    Put16(out, glyph.x_max);
    Put16(out, glyph.y_max);
    Put16(out, 3);                   // last point of the contour
    Put16(out, 0);                   // no instructions
    out.insert(out.end(), 4, 0x01);  // on the curve, both coordinates two-byte deltas
    const int width = glyph.x_max - glyph.x_min;
    const int height = glyph.y_max - glyph.y_min;
    for (const int dx : {glyph.x_min, 0, width, 0}) {
        Put16(out, dx);
    }
    for (const int dy : {glyph.y_min, height, 0, -height}) {
        Put16(out, dy);
    }
    PadTo4(out);
    return out;
}

std::pair<Bytes, Bytes> GlyphsAndLocations(const SquareFont& font) {
    Bytes glyphs;
    Bytes locations;
    Put32(locations, 0);
    Put32(locations, 0);  // .notdef has no outline
    for (const SquareGlyph& glyph : font.glyphs) {
        const Bytes outline = Outline(glyph);
        glyphs.insert(glyphs.end(), outline.begin(), outline.end());
        Put32(locations, static_cast<std::uint32_t>(glyphs.size()));
    }
    if (font.last_glyph_past_end && !font.glyphs.empty()) {
        const std::size_t last = locations.size() - 8;
        Set32(locations, last, static_cast<std::uint32_t>(glyphs.size() + 64));
        Set32(locations, last + 4, static_cast<std::uint32_t>(glyphs.size() + 128));
    }
    return {glyphs, locations};
}

// A format 4 map: one segment per character, its glyph reached by the delta, and the closing
// segment at 0xFFFF.
Bytes CharacterMap(const SquareFont& font) {
    std::vector<std::pair<int, int>> codes;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        codes.emplace_back(static_cast<int>(font.glyphs[i].character), static_cast<int>(i) + 1);
    }
    std::sort(codes.begin(), codes.end());
    codes.emplace_back(0xFFFF, 0);
    const int segments = static_cast<int>(codes.size());
    Bytes map;
    Put16(map, 4);
    Put16(map, 16 + segments * 8);
    Put16(map, 0);  // language
    Put16(map, segments * 2);
    PutSearchFields(map, segments, 2);
    for (const auto& [code, glyph] : codes) {
        Put16(map, code);
    }
    Put16(map, 0);
    for (const auto& [code, glyph] : codes) {
        Put16(map, code);
    }
    for (const auto& [code, glyph] : codes) {
        Put16(map, code == 0xFFFF ? 1 : (glyph - code) & 0xFFFF);
    }
    for (std::size_t i = 0; i < codes.size(); ++i) {
        Put16(map, 0);
    }
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 3);  // Windows, Unicode BMP
    Put16(out, 1);
    Put32(out, 12);
    out.insert(out.end(), map.begin(), map.end());
    return out;
}

// Windows English names in UTF-16BE: family, style, full name and PostScript name.
Bytes Names(const SquareFont& font) {
    std::string postscript = font.family;
    postscript.erase(std::remove(postscript.begin(), postscript.end(), ' '), postscript.end());
    const std::vector<std::pair<int, std::string>> names = {
        {1, font.family}, {2, "Regular"}, {4, font.family}, {6, postscript}};
    Bytes out;
    Bytes strings;
    Put16(out, 0);
    Put16(out, static_cast<int>(names.size()));
    Put16(out, 6 + static_cast<int>(names.size()) * 12);
    for (const auto& [id, text] : names) {
        Put16(out, 3);
        Put16(out, 1);
        Put16(out, 0x0409);
        Put16(out, id);
        Put16(out, static_cast<int>(text.size() * 2));
        Put16(out, static_cast<int>(strings.size()));
        for (const char c : text) {
            Put16(strings, static_cast<unsigned char>(c));
        }
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

Bytes PostScript() {
    Bytes out;
    Put32(out, 0x00030000);  // no glyph names
    Put32(out, 0);           // italic angle
    Put16(out, -100);        // underline position and thickness
    Put16(out, 50);
    for (int i = 0; i < 5; ++i) {
        Put32(out, 0);  // proportional, no memory hints
    }
    return out;
}

Bytes Os2(const SquareFont& font, const Extent& extent) {
    int first = 0xFFFF;
    int last = 0;
    bool japanese = false;
    for (const SquareGlyph& glyph : font.glyphs) {
        first = std::min(first, static_cast<int>(glyph.character));
        last = std::max(last, static_cast<int>(glyph.character));
        japanese |= glyph.character >= 0x3000;
    }
    Bytes out;
    Put16(out, 4);
    Put16(out, extent.advance_max / 2);  // average width
    Put16(out, 400);                     // regular weight
    Put16(out, 5);                       // normal width
    Put16(out, 0);                       // embedding allowed
    const int em = font.units_per_em;
    for (const int value :
         {em / 2, em / 2, 0, em / 10, em / 2, em / 2, 0, em / 3, em / 20, em / 4}) {
        Put16(out, value);  // sub- and superscript, strikeout
    }
    Put16(out, 0);                        // family class
    out.insert(out.end(), 10, 0);         // PANOSE
    Put32(out, 1);                        // Basic Latin
    Put32(out, japanese ? 1u << 17 : 0);  // Hiragana
    Put32(out, 0);
    Put32(out, 0);
    PutTag(out, "NONE");
    Put16(out, 0x0040);  // regular
    Put16(out, first);
    Put16(out, last);
    Put16(out, font.ascent);
    Put16(out, -font.descent);
    Put16(out, 0);
    Put16(out, font.ascent);
    Put16(out, font.descent);
    Put32(out, japanese ? 1 | 1u << 17 : 1);  // Latin 1, JIS
    Put32(out, 0);
    Put16(out, em / 2);  // x height and capital height
    Put16(out, extent.y_max);
    Put16(out, 0);   // default character
    Put16(out, 32);  // break character
    Put16(out, 1);   // context
    return out;
}

}  // namespace

SquareFont SquareTestFont() {
    SquareFont font;
    font.family = "Square Test";
    font.glyphs = {{U'A', 128, 0, 640, 512, 768}, {U'\u3042', 128, -64, 896, 704, 1024}};
    return font;
}

std::vector<std::uint8_t> WriteTrueTypeFont(const SquareFont& font) {
    const Extent extent = ExtentOf(font);
    auto [glyphs, locations] = GlyphsAndLocations(font);
    // Sorted by tag, as the table directory must be.
    std::vector<std::pair<const char*, Bytes>> tables = {
        {"OS/2", Os2(font, extent)},
        {"cmap", CharacterMap(font)},
        {"glyf", std::move(glyphs)},
        {"head", Head(font, extent)},
        {"hhea", HorizontalHeader(font, extent)},
        {"hmtx", HorizontalMetrics(font)},
        {"loca", std::move(locations)},
        {"maxp", MaximumProfile(font)},
        {"name", Names(font)},
        {"post", PostScript()},
    };
    const int count = static_cast<int>(tables.size());
    Bytes out;
    Put32(out, kVersionOne);
    Put16(out, count);
    PutSearchFields(out, count, 16);
    std::size_t offset = out.size() + tables.size() * 16;
    std::size_t head_offset = 0;
    for (const auto& [tag, bytes] : tables) {
        PutTag(out, tag);
        Put32(out, Checksum(bytes));
        Put32(out, static_cast<std::uint32_t>(offset));
        Put32(out, static_cast<std::uint32_t>(bytes.size()));
        if (std::string(tag) == "head") {
            head_offset = offset;
        }
        offset += (bytes.size() + 3) / 4 * 4;
    }
    for (const auto& [tag, bytes] : tables) {
        out.insert(out.end(), bytes.begin(), bytes.end());
        PadTo4(out);
    }
    Set32(out, head_offset + kHeadChecksumAdjustment, kChecksumMagic - Checksum(out));
    return out;
}

}  // namespace tools
