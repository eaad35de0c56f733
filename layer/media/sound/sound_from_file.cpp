/*
 * Loads a sound file into a new sound handle. In a nonzero load mode the file becomes a stream
 * sound that reads it while playing. Otherwise the whole file is read into memory and built by
 * CreateSoundFromFileImage, and the image is then freed.
 */
#include <algorithm>

#include "layer/core/log/layer_log.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/media/media_services.h"
#include "layer/media/sound/sound_texts.h"
#include "layer/media/sound/stream_sound.h"

namespace layer {

int BuildSoundFromFile(const char* path, int buffer_count, int share_handle) {
    if (sound_system.started == 0) {
        return -1;
    }
    // Caps the count at 10, because CreateSoundFromFileImage refuses larger counts.
    const int count = std::min(buffer_count, kMaxPlaybackBuffers);
    if (sound_system.load_mode != 0) {
        const int handle = AddSoundData(-1);
        if (handle == -1) {
            return -1;
        }
        if (AddStreamFile(path, 0, handle, sound_system.load_mode, share_handle) != 0) {
            // The handle was added before the file, so a failed add deletes it again instead of
            // leaving an empty record.
            DeleteSoundHandle(handle, 0);
            return -1;
        }
        PrimeStreamSound(handle);
        return handle;
    }
    std::uint8_t* image = nullptr;
    int size = 0;
    if (ReadWholeSoundFile(path, &image, &size) != 0) {
        return WriteLogFormat(kSoundFileLoadFailed1Text, path);
    }
    const int handle = CreateSoundFromFileImage(image, size, count, -1);
    if (handle == -1) {
        WriteLogFormat(kSoundFileLoadFailed2Text, path);
    }
    // Freed whether or not the build succeeded; a plain sound has already copied its PCM into its
    // mixer buffer.
    FreeTracked(image);
    return handle;
}

}  // namespace layer
