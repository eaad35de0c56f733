#pragma once

// What the fonts ask of the graphics side for a glyph cache kept in a texture graph
// (layer/graphics/text_drawing/font_texture_cache.h says what each does). The font code calls
// them through `font_texture_services`, which this floor holds and the graphics side fills when its
// management starts (InstallFontTextureServices); until then each is null.

#include "layer/media/fonts/font_record.h"
#include "layer/media/fonts/glyph_placement.h"

namespace layer {

struct FontTextureServices {
    int (*texture_cache_available)() = nullptr;
    void (*set_up_texture_cache)(FontRecord& record) = nullptr;
    int (*set_up_glyph_work_image)(FontRecord& record) = nullptr;
    int (*restore_font_texture)(FontRecord& record) = nullptr;
    void (*release_font_texture)(FontRecord& record) = nullptr;
    void (*clear_glyph_work_image)(FontRecord& record) = nullptr;
    void (*place_glyph_in_texture)(FontRecord& record, const GlyphBitmap& glyph, bool grey,
                                   int cell_index) = nullptr;
};

extern FontTextureServices font_texture_services;

}  // namespace layer
