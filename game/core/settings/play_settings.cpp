/*
 * Defines the play settings: no test play, one 60 Hz frame per update, MIDI off.
 */
#include "game/core/settings/play_settings.h"

namespace game {

int TestPlayMode = 0;
int FramesPerUpdate = 1;
int MidiEnabled = 0;

}  // namespace game
