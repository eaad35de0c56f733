/*
 * Adds sound handles and gives their records playback buffers. A plain record gets one buffer of
 * PCM and up to nine duplicates that share it. A stream record gets one ring of six seconds and
 * joins the stream list. In both cases stream_flag is set to the kind once the buffers exist.
 */
#include <algorithm>

#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/media/sound/sound_system.h"
#include "layer/media/sound/sound_texts.h"

namespace layer {
namespace {

// A stream sound's ring holds this many seconds.
constexpr int kRingSeconds = 6;

}  // namespace

int AddSoundData(int handle) {
    if (sound_system.started == 0) {
        return -1;
    }
    // -1 asks for a fresh handle, and any other value re-creates that handle's slot.
    if (handle == -1) {
        return sound_system.sounds.Add(nullptr);
    }
    return sound_system.sounds.Recreate(handle, nullptr);
}

int CreatePlaybackBuffers(const WaveFormat& format, int bytes, int kind, int count, int handle) {
    SoundRecord* record = FindSound(handle);
    if (record == nullptr) {
        return -1;
    }
    if (kind == 0) {
        if (CreatePlaybackBuffer(&record->buffers[0], format, bytes) != 0) {
            AbortWithError(kPlainBufferFailedText);
        }
        // The count is clamped to between 1 and 10, and duplication stops at the first refusal, so
        // buffer_count can be smaller than asked but is always at least 1.
        const int wanted = std::clamp(count, 1, kMaxPlaybackBuffers);
        int made = 1;
        while (made < wanted &&
               DuplicatePlaybackBuffer(&record->buffers[made], record->buffers[0]) == 0) {
            ++made;
        }
        record->buffer_count = made;
    } else {
        // At 176400 bytes per second, which is 44.1 kHz 16-bit stereo, the ring is 1,058,400
        // bytes.
        const int ring = kRingSeconds * static_cast<int>(format.average_bytes_per_second);
        if (CreatePlaybackBuffer(&record->buffers[0], format, ring) != 0) {
            AbortWithError(kStreamBufferFailedText);
        }
        record->buffer_count = 1;
        // Only stream records join the list of stream sounds.
        LinkHandleNode(&sound_system.stream_head, &record->node, handle, record);
    }
    record->stream_flag = kind;
    return 0;
}

}  // namespace layer
