/*
 * Reloads graphics after the display lost them. The game folder is made current and the layer's
 * graphs are reloaded. Then follow the skin and wait cursor of whichever windows exist, the cached
 * map images, the icons and the pictures.
 */
#include "game/map/view/graph_restore.h"

#include "game/core/data_files/game_folder.h"
#include "game/map/view/image_cache.h"
#include "game/presentation/pictures/picture_image_cache.h"
#include "game/presentation/pictures/picture_list.h"
#include "game/presentation/windows/choice_window.h"
#include "game/presentation/windows/message_window.h"
#include "game/presentation/windows/text_resources.h"
#include "layer/core/layer_api.h"

namespace game {

void RestoreGraphics(int) {
    layer::ChangeCurrentFolder(GameFolder.c_str());
    layer::ReloadAllGraphs();
    if (TheChoiceWindow != nullptr)
        LoadChoiceWindowSkin(*TheChoiceWindow);
    if (TheMessageWindow != nullptr)
        LoadMessageWaitCursor(*TheMessageWindow);
    TheImageCache.ReLoadGraphic();
    LoadIcons(TheTextResources);
    RePictureControl(ThePictureList);
}

}  // namespace game
