/*
 * Draws one glyph of a texture-cache font with the graphics side's draw calls. DrawTextureGlyph
 * saves and clears the blend image, then draws the cell through DrawCell twice if the font type
 * carries the edge flag (edge texture in the edge colour first, then body texture in the text
 * colour), otherwise once, tinting each pass by setting the bright colour. Afterwards it restores
 * the blend image and the bright colour. DrawCell picks one of four placements: plain, stretched,
 * quarter-turned, or quarter-turned and stretched. The turned ones narrow the draw clip through
 * NarrowedArea only for that one draw.
 */
#include "layer/graphics/text_drawing/texture_glyph_draw.h"

#include "layer/graphics/drawing/draw_calls.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/text_drawing/font_texture_cache.h"
#include "layer/graphics/text_drawing/text_pixels.h"

namespace layer {
namespace {

// Splits 0x00RRGGBB into bytes; 0x336699 gives 51, 102, 153. The top byte is ignored.
void SetBright(std::uint32_t rgb) {
    SetBrightRgb(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                 static_cast<int>(rgb & 0xFF));
}

// Narrows the draw area to the rectangle inside it for one draw.
class NarrowedArea {
  public:
    // The current clip is saved first so the destructor can restore it. The new area is `rect`
    // held inside the saved one, so it can only shrink.
    explicit NarrowedArea(Rect rect) {
        GetDrawClipRect(&saved_);
        ClipRect(&rect, saved_);
        SetDrawClipRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    // The restore runs on every exit from the scope. Copying is deleted so it happens exactly
    // once.
    ~NarrowedArea() { SetDrawClipRect(saved_.left, saved_.top, saved_.right, saved_.bottom); }
    NarrowedArea(const NarrowedArea&) = delete;
    NarrowedArea& operator=(const NarrowedArea&) = delete;

  private:
    Rect saved_{};
};

// Subtracted from every corner passed to PutGraphCorners.
constexpr float kPixelCentre = 0.5f;

// The cell of one texture (the body texture or the edge texture) at the pen. Each edge is worked
// out from the pen's place as it is and held within TextPixels' bounds.
void DrawCell(int graph, const TextCacheEntry& entry, const CellCorner& cell,
              const TextureGlyphPen& pen, int line_height) {
    const int width = entry.box_width;
    const int height = entry.box_height;
    const double x = pen.x;
    const double y = pen.y;
    // Unscaled horizontal: whole-pixel placement. With x 10, pen 24, origin_x 1 the cell's left
    // edge is 35 and its top is y + entry.top.
    if (pen.vertical == 0 && !pen.scaled) {
        PutGraphPart(TextPixels(x + pen.pen + entry.origin_x), TextPixels(y + entry.top), cell.x,
                     cell.y, width, height, graph, 1, 0);
    } else if (pen.vertical == 0) {
        // The offset along the line is truncated before x is added. With scale_x 1.5, origin_x 3
        // and pen 10.6, TextPixels(15.1) gives x + 15. A width of 9 then stretches to
        // TextPixels(13.5) = 13.
        const double left = x + TextPixels(pen.scale_x * entry.origin_x + pen.pen);
        const double top = y + TextPixels(pen.scale_y * entry.top);
        PutGraphPartStretched(TextPixels(left), TextPixels(top),
                              TextPixels(left + TextPixels(pen.scale_x * width)),
                              TextPixels(top + TextPixels(pen.scale_y * height)), cell.x, cell.y,
                              width, height, graph, 1);
    } else if (!pen.scaled) {
        // The whole texture turned a quarter clockwise so that the cell's corner lands on
        // (R, T): the glyph's columns run down, its rows leftward.
        const float r = static_cast<float>(TextPixels(x + line_height - entry.top));
        const float t = static_cast<float>(TextPixels(y + pen.pen + entry.origin_x));
        // The clip is the turned cell, from r - height - 1 to r + 1 across and from t to t + width
        // down. This cuts away the rest of the turned texture.
        const NarrowedArea area({static_cast<int>(r) - height - 1, static_cast<int>(t),
                                 static_cast<int>(r) + 1, static_cast<int>(t) + width});
        int texture_width = 0;
        int texture_height = 0;
        // The full texture size is needed because the whole texture, not just the cell, is turned.
        GetGraphDimensions(graph, &texture_width, &texture_height);
        const float w = static_cast<float>(texture_width);
        const float h = static_cast<float>(texture_height);
        const float cx = static_cast<float>(cell.x);
        const float cy = static_cast<float>(cell.y);
        // Texture point (u, v) lands at (r + cy - v, t - cx + u), so the cell's corner (cx, cy)
        // falls on (r, t). With cell (32, 16) the texture's top-left goes to (r + 16, t - 32).
        PutGraphCorners(r + cy - kPixelCentre, t - cx - kPixelCentre, r + cy - kPixelCentre,
                        t - cx + w - kPixelCentre, r + cy - h - kPixelCentre,
                        t - cx + w - kPixelCentre, r + cy - h - kPixelCentre, t - cx - kPixelCentre,
                        graph, 1);
    } else {
        // Scaled vertical: the right edge is x plus the scaled distance from the glyph's top to
        // the line's height. The left and bottom edges come from the scaled box height and width.
        const double right = x + TextPixels(pen.scale_x * (line_height - entry.top));
        const double top = y + TextPixels(pen.scale_y * entry.origin_x + pen.pen);
        const int r = TextPixels(right);
        const int t = TextPixels(top);
        const int l = TextPixels(right - TextPixels(pen.scale_x * height));
        const int b = TextPixels(top + TextPixels(pen.scale_y * width));
        const NarrowedArea area({l - 1, t, r + 1, b});
        // Only the cell is drawn, as a derived sub-graph, and it is disposed right after. The
        // corners (r,t),(r,b),(l,b),(l,t) run the cell's top row down the right edge.
        const int part = DeriveSubGraph(cell.x, cell.y, width, height, graph);
        const auto at = [](int value) { return static_cast<float>(value) - kPixelCentre; };
        PutGraphCorners(at(r), at(t), at(r), at(b), at(l), at(b), at(l), at(t), part, 1);
        DisposeGraph(part, 0);
    }
}

}  // namespace

void DrawTextureGlyph(const FontRecord& record, const TextCacheEntry& entry,
                      const TextureGlyphPen& pen, std::uint32_t body_rgb, std::uint32_t edge_rgb) {
    // The blend image is saved and cleared so the glyph draws without it; it is put back after
    // both passes.
    int blend_graph = -1;
    int blend_parameter1 = 0;
    int blend_parameter2 = 0;
    GetBlendImage(&blend_graph, &blend_parameter1, &blend_parameter2);
    SetBlendImage(-1, 0, 0);
    // Saved before the passes change it, and restored last.
    const std::uint32_t bright = draw_settings.bright_colour;
    const CellCorner cell = CellCornerOf(record, entry.cell_index);
    // The edge goes first so the body lands over it.
    if ((record.type & kFontTypeEdge) != 0) {
        SetBright(edge_rgb);
        DrawCell(record.edge_texture_graph, entry, cell, pen, record.line_height);
    }
    SetBright(body_rgb);
    DrawCell(record.texture_graph, entry, cell, pen, record.line_height);
    SetBlendImage(blend_graph, blend_parameter1, blend_parameter2);
    SetBright(bright);
}

}  // namespace layer
