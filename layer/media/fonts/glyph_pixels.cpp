/*
 * Turns cached glyph cells into pixels of a software image. DrawCachedGlyph finds an entry's cell
 * in cache memory and lays out its box at the pen, turned a quarter for vertical text. It clips
 * the box to the clip and the image, then writes the colour PixelFor makes of each cell value. A
 * value is a bit for plain fonts, 1 or 2 (body or edge) for edged ones, or a grey level for
 * anti-aliased ones. Edged anti-aliased fonts pack a body and an edge level into one byte, which
 * ComposeEdgedPixel mixes.
 */
#include "layer/media/fonts/glyph_pixels.h"

#include <cstring>

namespace layer {
namespace {

struct Channel {
    int shift;
    int mask;
};

// Shift and mask of red, green and blue: 8 bits each for X8R8G8B8, 5-6-5 for R5G6B5.
constexpr Channel kWideChannels[] = {{16, 0xFF}, {8, 0xFF}, {0, 0xFF}};
constexpr Channel kNarrowChannels[] = {{11, 0x1F}, {5, 0x3F}, {0, 0x1F}};

int ReadCell(const FontRecord& record, const std::uint8_t* cell, int cx, int cy) {
    const std::uint8_t* row = cell + cy * record.cache_pitch;
    // One-bit cells pack eight pixels per byte, leftmost in the high bit; other cells hold one
    // byte per pixel.
    return record.cache_bits_per_pixel == 1 ? row[cx >> 3] >> (7 - (cx & 7)) & 1 : row[cx];
}

// The pixel for one non-empty cell value. Anti-aliased cells go into 32-bit pixels with the
// alpha above the colour: bits 24-31 on 32-bit screens, 16-23 beside R5G6B5 on 16-bit ones.
std::uint32_t PixelFor(int value, int type, int screen_bits, const GlyphColours& colours) {
    const bool wide = screen_bits != 16;
    const int alpha_shift = wide ? 24 : 16;
    const std::uint32_t colour_mask = wide ? 0xFFFFFFu : 0xFFFFu;
    switch (type & (kFontTypeEdge | kFontTypeAntiAlias)) {
        case 0:
            return colours.body;
        case kFontTypeEdge:
            // An edge value on a 32-bit screen has the top byte of the edge colour masked off;
            // other screens write the edge colour whole.
            return value == 1 ? colours.body
                              : colours.edge & (screen_bits == 32 ? colour_mask : ~0u);
        case kFontTypeAntiAlias:
            // The value times 16 becomes the alpha, so a value of 8 gives alpha 128.
            return (colours.body & colour_mask) | static_cast<std::uint32_t>(value * 16)
                                                      << alpha_shift;
        default:
            return ComposeEdgedPixel(static_cast<std::uint8_t>(value), colours.body, colours.edge,
                                     wide, alpha_shift);
    }
}

void WritePixel(std::uint8_t* at, int bytes, std::uint32_t pixel) {
    if (bytes == 1) {
        *at = static_cast<std::uint8_t>(pixel);
    } else if (bytes == 2) {
        const auto value = static_cast<std::uint16_t>(pixel);
        std::memcpy(at, &value, sizeof value);
    } else {
        std::memcpy(at, &pixel, sizeof pixel);
    }
}

}  // namespace

// Palette screens draw plain and edged fonts at one byte per pixel. 16-bit screens use 2 bytes, or
// 4 for the alpha pixels of anti-aliased types, and every other depth uses 4.
int GlyphTargetBytes(int screen_bits, int type) {
    const bool anti_alias = (type & kFontTypeAntiAlias) != 0;
    if (screen_bits == 8) {
        return anti_alias ? 0 : 1;
    }
    if (screen_bits == 16) {
        return anti_alias ? 4 : 2;
    }
    return 4;
}

std::uint32_t ComposeEdgedPixel(std::uint8_t cell, std::uint32_t body, std::uint32_t edge,
                                bool wide_channels, int alpha_shift) {
    const int b = cell & 0x0F;
    const int e = cell >> 4;
    const std::uint32_t colour_mask = wide_channels ? 0xFFFFFFu : 0xFFFFu;
    // A full body level is the opaque body colour.
    if (b == 15) {
        return (body & colour_mask) | 255u << alpha_shift;
    }
    if (b > 0) {
        // The edge fills part of what the body leaves uncovered. With b 8 and e 15 this gives 128
        // + 7 × 15 = 233, and since b is above 0, alpha is at least 16.
        const int alpha = 16 * b + (15 - b) * e;
        // The body's share in 256ths. In that example 4096 × 8 / 233 = 140, so each channel moves
        // 140/256 of the way from edge to body.
        const int t = 4096 * b / alpha;
        std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << alpha_shift;
        for (const Channel& channel : wide_channels ? kWideChannels : kNarrowChannels) {
            const int body_part = static_cast<int>(body >> channel.shift) & channel.mask;
            const int edge_part = static_cast<int>(edge >> channel.shift) & channel.mask;
            // An arithmetic shift floors the negative differences too.
            const int mixed = edge_part + (((body_part - edge_part) * t) >> 8);
            pixel |= static_cast<std::uint32_t>(mixed) << channel.shift;
        }
        return pixel;
    }
    // Edge only: the edge colour with alpha 16 × e.
    if (e > 0) {
        return (edge & colour_mask) | static_cast<std::uint32_t>(16 * e) << alpha_shift;
    }
    return 0;
}

void DrawCachedGlyph(const FontRecord& record, const TextCacheEntry& entry,
                     const GlyphPlacement& placement, const GlyphColours& colours, MEMIMG& target,
                     const Rect& clip) {
    const int bytes = GlyphTargetBytes(placement.screen_bits, record.type);
    // Nothing is drawn for anti-aliased fonts on palette screens.
    if (bytes == 0) {
        return;
    }
    Rect destination;
    if (placement.vertical == 0) {
        destination.left = placement.x + placement.pen + entry.origin_x;
        destination.top = placement.y + entry.top;
        destination.right = destination.left + entry.box_width;
        destination.bottom = destination.top + entry.box_height;
    } else {
        // Vertical text turns the box a quarter clockwise. The glyph's top is counted leftwards
        // from the right of a line_height-wide column, and its origin_x runs down from the pen.
        destination.right = placement.x + record.line_height - entry.top;
        destination.left = destination.right - entry.box_height;
        destination.top = placement.y + placement.pen + entry.origin_x;
        destination.bottom = destination.top + entry.box_width;
    }
    Rect visible = destination;
    // Only the cut rectangle is visited, while destination keeps the uncut corner so the cell
    // coordinates stay right.
    ClipRect(&visible, clip);
    ClipRect(&visible, Rect{0, 0, target.Width, target.Height});
    // The same cell row RenderOne chose for this entry's cell index.
    const int row = entry.cell_index % record.cells_per_column;
    const std::uint8_t* cell =
        record.cache_memory + static_cast<std::size_t>(row) * record.cell_size * record.cache_pitch;
    const int pitch = target.Body->Pitch;
    for (int y = visible.top; y < visible.bottom; ++y) {
        std::uint8_t* line = target.Pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int x = visible.left; x < visible.right; ++x) {
            // Turned glyphs: cell row r goes to column right - 1 - r, cell column c to row
            // top + c.
            const int value =
                placement.vertical == 0
                    ? ReadCell(record, cell, x - destination.left, y - destination.top)
                    : ReadCell(record, cell, y - destination.top, destination.right - 1 - x);
            if (value != 0) {
                WritePixel(line + x * bytes, bytes,
                           PixelFor(value, record.type, placement.screen_bits, colours));
            } else if (placement.transparent == 0) {
                WritePixel(line + x * bytes, bytes, 0);
            }
        }
    }
}

}  // namespace layer
