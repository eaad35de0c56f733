/*
 * Defines the one shared TextResources instance. It starts empty, with SizeFactor 0, until fonts
 * and icons are set up.
 */
#include "game/presentation/windows/text_resources.h"

namespace game {

TextResources TheTextResources;

}  // namespace game
