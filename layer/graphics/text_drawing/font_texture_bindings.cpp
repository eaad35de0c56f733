// The graphics side's part of the fonts' glyph caches kept in texture graphs.
#include "layer/graphics/text_drawing/font_texture_bindings.h"

#include "layer/graphics/text_drawing/font_texture_cache.h"
#include "layer/media/fonts/font_texture_services.h"

namespace layer {

void InstallFontTextureServices() {
    font_texture_services = {
        TextureCacheAvailable, SetUpTextureCache,   SetUpGlyphWorkImage, RestoreFontTexture,
        ReleaseFontTexture,    ClearGlyphWorkImage, PlaceGlyphInTexture,
    };
}

}  // namespace layer
