/*
 * Defines the one shared table of graphics hooks that text drawing calls through.
 */
#include "layer/media/fonts/text_draw_services.h"

namespace layer {

TextDrawServices text_draw_services;

}  // namespace layer
