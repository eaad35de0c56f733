/*
 * Keeps a font's glyph cache in a 16-bit texture graph whose white pixels carry a glyph's coverage
 * in their alpha bits. SetUpTextureCache fixes the cache geometry, and SetUpGlyphWorkImage
 * allocates a work image in the texture's format. RestoreFontTexture makes the graph whenever the
 * font's texture_lost flag is 1; for an edged font it also makes a sub-graph for the right half.
 * For each glyph, ClearGlyphWorkImage zeroes the work image, then PlaceGlyphInTexture turns the
 * glyph's bits or grey levels into work pixels and copies them to its cell's corner, with the edge
 * copy going cache_width further right. ReleaseFontTexture disposes of the graphs and frees the
 * work image.
 */
#include "layer/graphics/text_drawing/font_texture_cache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "layer/core/memory/tracked_memory.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/graphs/graph_lifecycle.h"
#include "layer/graphics/graphs/graph_record.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/fonts/edge_mask.h"
#include "layer/media/fonts/font_cache_geometry.h"

namespace layer {
namespace {

// The two texture formats a texture cache is made in, by whether the font is anti-aliased.
const PixelFormat* GlyphTextureFormat(bool anti_aliased) {
    return anti_aliased ? SelectTextureFormat(1, 0, 0, 0) : SelectTextureFormat(0, 1, 0, 0);
}

// False for a null format, so a format that cannot be selected makes TextureCacheAvailable answer
// 0.
bool Is16BitWithWidths(const PixelFormat* format, int alpha, int red, int green, int blue) {
    return format != nullptr && format->bits_per_pixel == 16 && format->alpha_width == alpha &&
           format->red_width == red && format->green_width == green && format->blue_width == blue;
}

bool Edged(const FontRecord& record) {
    return (record.type & kFontTypeEdge) != 0;
}

// Pixels of the work image, 16 bits each.
class WorkPixels {
  public:
    // The stride counts 16-bit pixels, so the byte pitch is halved. white_ sets every colour bit
    // and full_ adds the alpha bits. level_shift_ places a coverage of 16 just past the top of the
    // alpha field.
    explicit WorkPixels(GraphImage& image)
        : pixels_(reinterpret_cast<std::uint16_t*>(image.pixels)),
          stride_(image.pitch / 2),
          white_(image.format.red_mask | image.format.green_mask | image.format.blue_mask),
          full_(white_ | image.format.alpha_mask),
          level_shift_(image.format.alpha_position + image.format.alpha_width - 4) {}

    std::uint16_t& at(int x, int y) { return pixels_[y * stride_ + x]; }
    // White with full alpha, white with alpha 0, and white with a coverage of 1 to 16.
    std::uint16_t full() const { return static_cast<std::uint16_t>(full_); }
    std::uint16_t clear() const { return static_cast<std::uint16_t>(white_); }
    // Subtracting 1 makes the alpha coverage minus 1 and sets every bit below it. With a 4-bit
    // alpha at position 12 the shift is 12, so 8 gives 0x8000 - 1 = 0x7FFF (alpha 7, colour bits
    // all set) and 16 gives 0xFFFF; 0 gives the clear value.
    std::uint16_t level(int value) const {
        return value > 0 ? static_cast<std::uint16_t>((value << level_shift_) - 1) : clear();
    }

  private:
    std::uint16_t* pixels_;
    int stride_;
    std::uint32_t white_;
    std::uint32_t full_;
    int level_shift_;
};

// Glyph bits use one bit per pixel, with the first pixel in the top bit of each byte: x = 10 reads
// byte 1 of the row, bit 7 - 2 = 5.
bool BitSet(const GlyphBitmap& glyph, int x, int y) {
    return (glyph.bits[y * glyph.stride + (x >> 3)] >> (7 - (x & 7)) & 1) != 0;
}

// Grey glyphs hold one byte per pixel, a level from 0 to 16.
int Level(const GlyphBitmap& glyph, int x, int y) {
    return glyph.bits[y * glyph.stride + x];
}

// The glyph at the work image's corner; the whole cell is written.
void PlacePlain(WorkPixels& work, const GlyphBitmap& glyph, bool grey, int cell_size) {
    // Every pixel of the cell is written, and pixels outside the glyph's box become clear white,
    // so nothing of the cell's earlier glyph survives in the rectangle written out.
    for (int y = 0; y < cell_size; ++y) {
        for (int x = 0; x < cell_size; ++x) {
            const bool inside = x < glyph.width && y < glyph.height;
            if (grey) {
                work.at(x, y) = work.level(inside ? Level(glyph, x, y) : 0);
            } else {
                work.at(x, y) = inside && BitSet(glyph, x, y) ? work.full() : work.clear();
            }
        }
    }
}

// The body at (edge, edge) of the left half, its edge at (edge, edge) of the right half.
void PlaceEdged(WorkPixels& work, const GlyphBitmap& glyph, bool grey, int edge, int half) {
    // Grey levels are first kept raw (0 to 16) in the work pixels and turned into texture pixels
    // by the pass below; the raw sums need the work image zeroed by ClearGlyphWorkImage.
    const std::vector<EdgeOffset> shape = EdgeShape(edge);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const int value = grey ? Level(glyph, x, y) : (BitSet(glyph, x, y) ? 16 : 0);
            if (value == 0) {
                continue;
            }
            work.at(x + edge, y + edge) = grey ? static_cast<std::uint16_t>(value) : work.full();
            for (const EdgeOffset& offset : shape) {
                // Each set pixel stamps the edge shape around its own place in the right half,
                // which starts `half` pixels to the right.
                std::uint16_t& pixel = work.at(half + x + edge + offset.dx, y + edge + offset.dy);
                // For grey pixels this is 1 - (1-a)(1-b) in sixteenths: a pixel at 8 under a level
                // of 8 becomes (256 - 8 x 8) >> 4 = 12, and 0 under 16 becomes 16.
                if (!grey) {
                    pixel = work.full();
                } else {
                    // Overlapping edges add up as coverages do.
                    pixel = static_cast<std::uint16_t>((256 - (16 - pixel) * (16 - value)) >> 4);
                }
            }
        }
    }
    // Bit glyphs are already written as full pixels; pixels they missed keep the zeros of the
    // cleared image.
    if (!grey) {
        return;
    }
    // Converts the raw levels of the glyph's box, widened by the edge on every side, in both
    // halves.
    for (int y = 0; y < glyph.height + 2 * edge; ++y) {
        for (int x = 0; x < glyph.width + 2 * edge; ++x) {
            work.at(x, y) = work.level(work.at(x, y));
            work.at(half + x, y) = work.level(work.at(half + x, y));
        }
    }
}

// Copies `rect` of the work image into the font's texture graph, with its top-left at (x, y).
void WriteWorkRect(const FontRecord& record, const Rect& rect, int x, int y) {
    PictureSource picture;
    picture.colour = &record.glyph_work_image;
    WriteImageToGraph(picture, nullptr, rect, x, y, record.texture_graph, 0);
}

}  // namespace

// Needs texture drawing on and both selected formats 16-bit with exactly these channel widths.
int TextureCacheAvailable() {
    return IsTextureDrawingActive() != 0 &&
                   Is16BitWithWidths(SelectTextureFormat(1, 0, 0, 0), 4, 4, 4, 4) &&
                   Is16BitWithWidths(SelectTextureFormat(0, 1, 0, 0), 1, 5, 5, 5)
               ? 1
               : 0;
}

// The graphs are set to -1 so that RestoreFontTexture and ReleaseFontTexture treat them as absent.
// The cell count is capped at kMaxTextCacheCells, and cells run down a column of height /
// cell_size cells before moving right.
void SetUpTextureCache(FontRecord& record) {
    const TextureCacheGeometry geometry = MeasureTextureCache(record.cell_size);
    record.cache_width = geometry.width;
    record.cache_height = geometry.height;
    record.cell_count = std::min(geometry.cell_count, kMaxTextCacheCells);
    record.cells_per_column = geometry.height / record.cell_size;
    record.texture_graph = -1;
    record.edge_texture_graph = -1;
}

int SetUpGlyphWorkImage(FontRecord& record) {
    GraphImage& image = record.glyph_work_image;
    image.format = *GlyphTextureFormat((record.type & kFontTypeAntiAlias) != 0);
    const bool edged = Edged(record);
    // An edged font's work image holds the body cell on the left and the edge cell on the right,
    // each with room for the edge above and below.
    image.width = edged ? record.cell_size * 2 : record.cell_size;
    image.height = edged ? record.cell_size + 2 * record.edge_size : record.cell_size;
    // The pitch is whole pixels with no padding, which WorkPixels turns into its 16-bit stride.
    image.pitch = image.format.bytes_per_pixel * image.width;
    image.pixels = static_cast<std::uint8_t*>(AllocTrackedZeroed(
        static_cast<std::size_t>(image.pitch) * image.height, __FILE__, __LINE__));
    return image.pixels != nullptr ? 0 : -1;
}

int RestoreFontTexture(FontRecord& record) {
    // Only a lost texture is remade. texture_lost is cleared before the attempt, so after a
    // failure later calls return 0 until texture_lost is 1 again.
    if (record.texture_lost != 1) {
        return 0;
    }
    record.texture_lost = 0;
    const bool anti_aliased = (record.type & kFontTypeAntiAlias) != 0;
    // The four new-graph settings are saved and put back before the failure check, so the caller's
    // settings return on both paths.
    const int alpha_channel = GetNewGraphAlphaChannel();
    const int colour_depth = GetNewGraphColourDepth();
    const int texture_drawing = GetTextureDrawing();
    const int alpha_test = GetNewGraphAlphaTestFlag();
    // Anti-aliased fonts get an alpha channel for their 4-bit coverage; other fonts get an alpha
    // test for their 1-bit alpha.
    SetNewGraphAlphaChannel(anti_aliased ? 1 : 0);
    SetNewGraphAlphaTestFlag(anti_aliased ? 0 : 1);
    SetNewGraphColourDepth(16);
    SetTextureDrawing(1);
    const bool edged = Edged(record);
    record.texture_graph =
        NewGraph(edged ? record.cache_width * 2 : record.cache_width, record.cache_height, 0);
    // With an edge the graph is two caches wide, and the edge graph is the sub-graph of its right
    // half.
    record.edge_texture_graph = edged && record.texture_graph != -1
                                    ? DeriveSubGraph(record.cache_width, 0, record.cache_width,
                                                     record.cache_height, record.texture_graph)
                                    : -1;
    SetNewGraphAlphaChannel(alpha_channel);
    SetNewGraphColourDepth(colour_depth);
    SetTextureDrawing(texture_drawing);
    SetNewGraphAlphaTestFlag(alpha_test);
    if (record.texture_graph == -1) {
        return -1;
    }
    // texture_lost, the flag checked above, is handed to the graph as its delete notice; the fill
    // makes every unused cell white with alpha 0.
    SetGraphDeleteNotice(record.texture_graph, &record.texture_lost);
    FillGraphColour(record.texture_graph, 255, 255, 255, 0);
    return 0;
}

void ReleaseFontTexture(FontRecord& record) {
    // The edge graph is looked at only when the main graph exists. Both handles and the work image
    // pointer are reset, so a second call does nothing.
    if (record.texture_graph != -1) {
        DisposeGraph(record.texture_graph, 0);
        if (record.edge_texture_graph != -1) {
            DisposeGraph(record.edge_texture_graph, 0);
        }
        record.texture_graph = -1;
        record.edge_texture_graph = -1;
    }
    if (record.glyph_work_image.pixels != nullptr) {
        FreeTracked(record.glyph_work_image.pixels);
        record.glyph_work_image.pixels = nullptr;
    }
}

CellCorner CellCornerOf(const FontRecord& record, int cell_index) {
    // Cells fill columns top to bottom: with cells_per_column 8 and cell_size 16, cell 10 sits at
    // x = 1 x 16 = 16, y = 2 x 16 = 32.
    return {cell_index / record.cells_per_column * record.cell_size,
            cell_index % record.cells_per_column * record.cell_size};
}

void ClearGlyphWorkImage(FontRecord& record) {
    GraphImage& image = record.glyph_work_image;
    // All-zero bits, which PlaceEdged also reads as raw level 0.
    std::memset(image.pixels, 0, static_cast<std::size_t>(image.pitch) * image.height);
}

void PlaceGlyphInTexture(FontRecord& record, const GlyphBitmap& glyph, bool grey, int cell_index) {
    WorkPixels work(record.glyph_work_image);
    const CellCorner corner = CellCornerOf(record, cell_index);
    const int cell = record.cell_size;
    // A plain font writes its whole cell.
    if (!Edged(record)) {
        PlacePlain(work, glyph, grey, cell);
        WriteWorkRect(record, {0, 0, cell, cell}, corner.x, corner.y);
        return;
    }
    const int edge = record.edge_size;
    PlaceEdged(work, glyph, grey, edge, cell);
    // An edged font writes only the glyph's box grown by the edge on each side, once from each
    // half of the work image; the second copy lands cache_width to the right, in the texture's
    // edge half.
    const int width = glyph.width + 2 * edge;
    const int height = glyph.height + 2 * edge;
    WriteWorkRect(record, {0, 0, width, height}, corner.x, corner.y);
    WriteWorkRect(record, {cell, 0, cell + width, height}, corner.x + record.cache_width, corner.y);
}

}  // namespace layer
