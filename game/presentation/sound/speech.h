#pragma once

// The speech library "AquesTalk", installed where the system keeps libraries (never taken from
// the game folder): loaded at start-up, used by SoundManager::SynthesizeSpeech, freed last at
// shutdown. Without it speech is silent.

namespace game {

// Loads the library once; a library without its synthesis entry gets a message box.
void LoadAquesTalk();
void UnloadAquesTalk();
// Whether texts can be spoken: the library's synthesis entry is there.
bool CanSynthesizeSpeech();

}  // namespace game
