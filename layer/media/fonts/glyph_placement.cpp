/*
 * Copies a rendered glyph bitmap into a cache cell in the layout its font type needs. Plain fonts
 * keep one bit per pixel, and edged fonts get a byte of 1 for body and 2 for edge. Anti-aliased
 * fonts get a grey level per byte, and edged anti-aliased ones a body level in the low 4 bits with
 * an edge level in the high 4. Edged layouts shift the glyph by the edge size and stamp the
 * EdgeShape offsets round every inked pixel. The code only writes where the glyph has ink, so
 * RenderOne clears the cell first.
 */
#include "layer/media/fonts/glyph_placement.h"

#include <cstring>
#include <vector>

#include "layer/media/fonts/edge_mask.h"
#include "layer/media/fonts/font_record.h"

namespace layer {
namespace {

bool BitSet(const GlyphBitmap& glyph, int x, int y) {
    // Source rows are one bit per pixel, leftmost in the high bit, stride bytes apart.
    return (glyph.bits[y * glyph.stride + (x >> 3)] >> (7 - (x & 7)) & 1) != 0;
}

int Level(const GlyphBitmap& glyph, int x, int y) {
    return glyph.bits[y * glyph.stride + x];
}

void PlaceBits(const GlyphBitmap& glyph, std::uint8_t* cell, int pitch) {
    const int bytes = (glyph.width + 7) / 8;
    // The bits used in a row's last byte. Width 13 uses 2 bytes with 5 bits of the last, mask
    // 0xF8, so bits past the width stay clear.
    const int last_bits = (glyph.width - 1) % 8 + 1;
    const auto last_mask = static_cast<std::uint8_t>(0xFF << (8 - last_bits));
    for (int y = 0; y < glyph.height; ++y) {
        std::uint8_t* row = cell + y * pitch;
        std::memcpy(row, glyph.bits + y * glyph.stride, static_cast<std::size_t>(bytes));
        row[bytes - 1] &= last_mask;
    }
}

void PlaceLevels(const GlyphBitmap& glyph, std::uint8_t* cell, int pitch) {
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const int level = Level(glyph, x, y);
            // Levels are stored one lower, with 0 staying 0.
            cell[y * pitch + x] = static_cast<std::uint8_t>(level > 0 ? level - 1 : 0);
        }
    }
}

void PlaceEdgedBits(const GlyphBitmap& glyph, int edge, std::uint8_t* cell, int pitch) {
    const std::vector<EdgeOffset> shape = EdgeShape(edge);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            if (!BitSet(glyph, x, y)) {
                continue;
            }
            cell[(y + edge) * pitch + x + edge] = 1;
            for (const EdgeOffset& offset : shape) {
                std::uint8_t& pixel = cell[(y + edge + offset.dy) * pitch + x + edge + offset.dx];
                // The body wins: an edge stamp never overwrites a 1, and a later body pixel
                // overwrites an earlier 2.
                if (pixel != 1) {
                    pixel = 2;
                }
            }
        }
    }
}

void PlaceEdgedLevels(const GlyphBitmap& glyph, int edge, std::uint8_t* cell, int pitch) {
    const std::vector<EdgeOffset> shape = EdgeShape(edge);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const int level = Level(glyph, x, y);
            if (level == 0) {
                continue;
            }
            const int stored = level - 1;
            std::uint8_t& body = cell[(y + edge) * pitch + x + edge];
            // This keeps the edge nibble a neighbour already stamped there.
            body = static_cast<std::uint8_t>((body & 0xF0) | stored);
            for (const EdgeOffset& offset : shape) {
                std::uint8_t& pixel = cell[(y + edge + offset.dy) * pitch + x + edge + offset.dx];
                // The edge nibble keeps the strongest level stamped onto it.
                if ((pixel >> 4) < stored) {
                    pixel = static_cast<std::uint8_t>((stored << 4) | (pixel & 0x0F));
                }
            }
        }
    }
}

}  // namespace

void PlaceGlyphInCell(const GlyphBitmap& glyph, int type, int edge_size, std::uint8_t* cell,
                      int pitch) {
    // An empty box, as for spaces or failed glyphs, writes nothing.
    if (glyph.width <= 0 || glyph.height <= 0) {
        return;
    }
    switch (type & (kFontTypeEdge | kFontTypeAntiAlias)) {
        case 0:
            PlaceBits(glyph, cell, pitch);
            break;
        case kFontTypeEdge:
            PlaceEdgedBits(glyph, edge_size, cell, pitch);
            break;
        case kFontTypeAntiAlias:
            PlaceLevels(glyph, cell, pitch);
            break;
        default:
            PlaceEdgedLevels(glyph, edge_size, cell, pitch);
            break;
    }
}

}  // namespace layer
