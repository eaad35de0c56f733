#pragma once

namespace layer {

// Fills the media floor's `font_texture_services` with the glyph caches kept in texture graphs
// (font_texture_cache.h). Graphics management runs it at its start.
void InstallFontTextureServices();

}  // namespace layer
