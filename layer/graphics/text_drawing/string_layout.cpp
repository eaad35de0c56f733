/*
 * Lays out a string glyph by glyph through a font's glyph cache, either only measuring it or also
 * drawing it. DrawStringThroughCache looks up the font record, settles the scales, multiplies both
 * colours by the bright colour and splits the text into character cells held in a CellList. For
 * each cell it finds or renders the cache entry, draws it as a texture glyph or into the target
 * memory image, and moves the pen by the advance plus the character gap, times the scale along the
 * writing direction. It returns the pen's length in whole pixels and can also report the string's
 * width and height through `size`.
 */
#include "layer/graphics/text_drawing/string_layout.h"

#include <cstring>

#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/routines/double_byte_text.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/text_drawing/text_pixels.h"
#include "layer/graphics/text_drawing/texture_glyph_draw.h"
#include "layer/media/fonts/font_table.h"
#include "layer/media/fonts/font_texts.h"
#include "layer/media/fonts/glyph_cache.h"
#include "layer/media/fonts/glyph_pixels.h"
#include "layer/media/fonts/text_draw_services.h"

namespace layer {
namespace {

// Strings of up to 256 bytes use CellList's fixed array; one cell per byte is enough, since each
// character takes at least one byte.
constexpr int kShortStringBytes = 256;

// A screen pixel times the bright colour: as a pixel, without the bits every pixel of the
// format has, and as 0x00RRGGBB.
struct BrightenedColour {
    std::uint32_t pixel;
    std::uint32_t rgb;
};

// Each channel is scaled by the bright colour's channel: red 200 under a bright red of 128 gives
// 200 x 128 / 255 = 100. The pixel form drops the bits of black's pixel, which every pixel of the
// format carries.
BrightenedColour Brightened(int colour) {
    int red = 0;
    int green = 0;
    int blue = 0;
    text_draw_services.pixel_to_rgb(colour, &red, &green, &blue);
    const std::uint32_t bright = draw_settings.bright_colour;
    red = red * static_cast<int>(bright >> 16 & 0xFF) / 255;
    green = green * static_cast<int>(bright >> 8 & 0xFF) / 255;
    blue = blue * static_cast<int>(bright & 0xFF) / 255;
    const auto pixel =
        static_cast<std::uint32_t>(text_draw_services.rgb_to_pixel(red, green, blue) &
                                   ~text_draw_services.rgb_to_pixel(0, 0, 0));
    return {pixel, static_cast<std::uint32_t>(red << 16 | green << 8 | blue)};
}

// The list of a string's characters: fixed for short strings, allocated for long ones.
class CellList {
  public:
    // Longer strings get `length` cells from tracked memory; a failed allocation leaves cells()
    // null, which the caller checks.
    explicit CellList(int length) {
        if (length > kShortStringBytes) {
            cells_ = static_cast<CharacterCell*>(AllocTracked(
                sizeof(CharacterCell) * static_cast<std::size_t>(length), __FILE__, __LINE__));
        }
    }
    ~CellList() {
        if (cells_ != fixed_) {
            FreeTracked(cells_);
        }
    }
    // Not copyable, since cells_ may point into this object's own array.
    CellList(const CellList&) = delete;
    CellList& operator=(const CellList&) = delete;

    CharacterCell* cells() { return cells_; }

  private:
    CharacterCell fixed_[kShortStringBytes];
    CharacterCell* cells_ = fixed_;
};

}  // namespace

int DrawStringThroughCache(int draw, int x, int y, int scaled, double scale_x, double scale_y,
                           const char* text, int colour, MEMIMG* target, const Rect* clip,
                           int transparent, int handle, int edge_colour, int length, int vertical,
                           int* size) {
    FontRecord* record = GetFontRecord(handle);
    if (GraphicsNotReady() != 0 || record == nullptr) {
        return -1;
    }
    const bool texture = record->texture_cache != 0;
    // The scales count only for texture caches, and when drawing only with the scaled flag.
    if ((draw != 0 && (scaled & 0xFF) == 0) || !texture) {
        scale_x = 1.0;
        scale_y = 1.0;
        scaled = 0;
    }
    const bool stretched = (scaled & 0xFF) != 0;
    const double advance_scale = vertical != 0 ? scale_y : scale_x;
    const BrightenedColour body = Brightened(colour);
    const BrightenedColour edge = Brightened(edge_colour);
    const GlyphColours colours{body.pixel, edge.pixel};
    if (text == nullptr || text[0] == '\0') {
        return 0;
    }
    const int text_length = static_cast<int>(std::strlen(text));
    // A length of -1 or one past the end means the whole text: 10 for "abc" becomes 3.
    if (length == -1 || length > text_length) {
        length = text_length;
    }
    const bool drawing = draw == 1;
    // Memory caches need a target image laid out for the screen depth and font type.
    const int target_bytes = GlyphTargetBytes(text_draw_services.screen_bits(), record->type);
    // Memory-cache drawing needs a valid target and a clip. When GlyphTargetBytes names a size,
    // the target must also have that many bytes per pixel.
    if (drawing && !texture &&
        (target == nullptr || clip == nullptr || TestMemImgValid(target) == 0 ||
         (target_bytes != 0 && MemImgBytesPerPixel(*target) != target_bytes))) {
        return -1;
    }
    CellList list(length);
    if (list.cells() == nullptr) {
        return -1;
    }
    int count = 0;
    if (PrepareStringGlyphs(length, text, handle, list.cells(), &count) != 0) {
        return -1;
    }
    const GlyphPlacement base{0, x, y, vertical, transparent, text_draw_services.screen_bits()};
    double pen = 0.0;
    int consumed = 0;
    // Measuring stops once `length` bytes are consumed, with a double-byte lead counting 2;
    // drawing goes through every prepared cell.
    for (int i = 0; i < count && (drawing || consumed < length); ++i) {
        const CharacterCell& cell = list.cells()[i];
        const TextCacheEntry* entry = FindOrRenderGlyph(handle, *record, cell);
        if (entry == nullptr) {
            return WriteLog(kTextCacheFailedText);
        }
        consumed += IsDoubleByteLead(cell.bytes[0], record->charset_index) != 0 ? 2 : 1;
        // Spaces and glyphs with an empty box are not drawn, but they still move the pen.
        if (drawing && !IsSpaceCharacter(cell) &&
            (entry->box_width != 0 || entry->box_height != 0)) {
            if (texture) {
                // A stretched texture glyph keeps the fractional pen; otherwise the pen goes
                // through TextPixels first.
                DrawTextureGlyph(*record, *entry,
                                 {x, y, stretched ? pen : TextPixels(pen), stretched, scale_x,
                                  scale_y, vertical},
                                 body.rgb, edge.rgb);
            } else {
                // The pen is laid into the glyph's place, which is held as a whole.
                const double along = TextPixels(pen);
                GlyphPlacement placement = base;
                placement.x = TextPixels(x + (vertical != 0 ? 0.0 : along));
                placement.y = TextPixels(y + (vertical != 0 ? along : 0.0));
                DrawCachedGlyph(*record, *entry, placement, colours, *target, *clip);
            }
        }
        // An advance of 10 with a gap of 2 at scale 1.5 moves the pen 18.
        pen += (entry->advance + record->character_gap) * advance_scale;
    }
    if (size != nullptr) {
        // The pen length is the width of a horizontal string and the height of a vertical one; the
        // other side is the font's line height.
        size[0] = vertical != 0 ? record->line_height : TextPixels(pen);
        size[1] = vertical != 0 ? TextPixels(pen) : record->line_height;
    }
    return TextPixels(pen);
}

}  // namespace layer
