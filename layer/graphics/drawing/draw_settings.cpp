/*
 * Defines the single global draw settings that every draw reads and each setter changes; members
 * start at their declared defaults.
 */
#include "layer/graphics/drawing/draw_settings.h"

namespace layer {

DrawSettings draw_settings;

}  // namespace layer
