#pragma once

// What the fonts ask of the graphics side for a glyph cache kept in a texture graph
// (layer/graphics/text_drawing/font_texture_cache.h says what each does). The font code calls
// them through `font_texture_services`, which the graphics side fills.

#include "layer/media/fonts/font_record.h"
#include "layer/media/fonts/glyph_placement.h"

namespace layer {

struct FontTextureServices {
    int (*texture_cache_available)();
    void (*set_up_texture_cache)(FontRecord& record);
    int (*set_up_glyph_work_image)(FontRecord& record);
    int (*restore_font_texture)(FontRecord& record);
    void (*release_font_texture)(FontRecord& record);
    void (*clear_glyph_work_image)(FontRecord& record);
    void (*place_glyph_in_texture)(FontRecord& record, const GlyphBitmap& glyph, bool grey,
                                   int cell_index);
};

extern FontTextureServices font_texture_services;

}  // namespace layer
