/*
 * Holds the global sound system; lookups give null before it starts.
 */
#include "layer/media/sound/sound_system.h"

namespace layer {

SoundSystem sound_system;

SoundRecord* FindSound(int sound) {
    return sound_system.started == 0 ? nullptr : sound_system.sounds.Find(sound);
}

}  // namespace layer
