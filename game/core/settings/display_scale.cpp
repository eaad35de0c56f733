/*
 * Starting values of the display scale: 32-pixel tiles, no zoom, transparent drawing on.
 */
#include "game/core/settings/display_scale.h"

namespace game {

int TileSize = 32;
int ZoomFactor = 1;
int TransparentDrawFlag = 1;

}  // namespace game
