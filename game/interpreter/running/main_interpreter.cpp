/*
 * Builds the global main interpreter and sets the values that depend on the tile size.
 */
#include "game/interpreter/running/main_interpreter.h"

#include "game/core/settings/display_scale.h"

namespace game {

MainInterpreter TheMainInterpreter(MainInterpreter::AutomaticEvents::kLater);

MainInterpreter::MainInterpreter(AutomaticEvents automaticEvents) {
    SetUpInterpreter(0, automaticEvents == AutomaticEvents::kTake);
    // autoPick is forced on even with kLater, so only the copying of automatic events is put off.
    autoPick = true;
    ApplyTileSizeDefaults();
}

void MainInterpreter::ApplyTileSizeDefaults() {
    const double tile = TileSize;
    // Only a tile size of exactly 32 gets font size 22; any other gets 12. Positions scale with
    // the tile: tile 16 gives PageCursorX 160.
    DefaultFontSize = TileSize == 32 ? 22 : 12;
    PageCursorX = static_cast<std::int16_t>(tile * 10);
    PageCursorOffsetY = static_cast<std::int16_t>(tile * 4.3);
    KeyInputTextX = static_cast<std::int16_t>(tile * 4.7);
    KeyInputTextY = static_cast<std::int16_t>(tile * 12.5);
    FrameCounter = 0;
    MusicMasterVolume = 100;
    BgsMasterVolume = 100;
    SeMasterVolume = 100;
}

}  // namespace game
