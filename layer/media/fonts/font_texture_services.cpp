/*
 * The single hook table, each entry null until installed.
 */
#include "layer/media/fonts/font_texture_services.h"

namespace layer {

FontTextureServices font_texture_services;

}  // namespace layer
