// Volume, frequency, position, length and load mode of sound handles. Only the media services
// live here, so that the layer core's tests, which record these calls, link without this file.
#include <algorithm>
#include <cmath>

#include "layer/media/media_services.h"
#include "layer/media/sound/stream_sound.h"

namespace layer {

// Converts the 0 to 255 volume once and sets it on every buffer; failures on single buffers are
// ignored, and any known handle returns 0.
int SetSoundHandleVolume(int volume, int sound) {
    SoundRecord* record = FindSound(sound);
    if (record == nullptr) {
        return -1;
    }
    const int hundredths = SoundVolumeInHundredths(volume);
    for (int i = 0; i < record->buffer_count; ++i) {
        SetPlaybackBufferVolume(record->buffers[i], hundredths);
    }
    return 0;
}

int SetSoundHandleFrequency(int frequency, int sound) {
    SoundRecord* record = FindSound(sound);
    if (record == nullptr) {
        return -1;
    }
    // A frequency of -1 reaches the mixer as 0.
    const int hertz = frequency == -1 ? 0 : frequency;
    for (int i = 0; i < record->buffer_count; ++i) {
        SetPlaybackBufferFrequency(record->buffers[i], hertz);
    }
    return 0;
}

int GetSoundHandleBaseFrequency(int sound) {
    const SoundRecord* record = FindSound(sound);
    return record == nullptr ? -1 : static_cast<int>(record->format.samples_per_second);
}

int SetSoundHandlePositionMs(int milliseconds, int sound) {
    SoundRecord* record = FindSound(sound);
    if (record == nullptr) {
        return -1;
    }
    if (record->stream_flag == 1) {
        return SeekStreamSoundMs(milliseconds, sound);
    }
    // Plain sounds set the position on the first buffer that is not playing and return that
    // result, or -1 when every buffer is playing.
    for (int i = 0; i < record->buffer_count; ++i) {
        int playing = 0;
        if (GetPlaybackBufferStatus(record->buffers[i], &playing) != 0) {
            return -1;
        }
        if (playing == 0) {
            // Samples per second, times seconds, times bytes per block: 44100 Hz, 500 ms and a
            // block_align of 4 give 88200 bytes. The result is clamped to 0 through 2e9 so that it
            // fits an int.
            const double bytes = static_cast<double>(record->format.samples_per_second) *
                                 milliseconds * 0.001 * record->format.block_align;
            return SetPlaybackBufferPosition(record->buffers[i],
                                             static_cast<int>(std::clamp(bytes, 0.0, 2e9)));
        }
    }
    return -1;
}

int GetSoundHandlePlayPositionMs(int sound) {
    SoundRecord* record = FindSound(sound);
    if (record == nullptr) {
        return -1;
    }
    if (record->stream_flag == 1) {
        return GetStreamPositionMs(sound);
    }
    std::uint32_t cursor = 0;
    // Reads the cursor of the buffer that played last, and a failed read reports 0 ms. At a cursor
    // of 176400, block_align 4 and 44100 Hz, the result is 176400 × 1000 / 176400 = 1000 ms. The
    // 64-bit arithmetic keeps cursor × 1000 from overflowing.
    if (GetPlaybackBufferCursor(record->buffers[record->round_robin], &cursor) != 0) {
        return 0;
    }
    return static_cast<int>(
        std::int64_t{cursor} * 1000 /
        (std::int64_t{record->format.block_align} * record->format.samples_per_second));
}

int GetSoundHandleLengthMs(int sound) {
    // An unknown handle gives -1 here, before the record is looked up a second time.
    const int samples = GetSoundHandleLengthSamples(sound);
    if (samples < 0) {
        return -1;
    }
    return static_cast<int>(std::int64_t{samples} * 1000 /
                            FindSound(sound)->format.samples_per_second);
}

int SetSoundLoopPointMs(int milliseconds, int sound) {
    const SoundRecord* record = FindSound(sound);
    if (record == nullptr) {
        return -1;
    }
    // 2500 ms at 22050 Hz gives sample 55125, and any negative time is clamped to -1.
    const double sample = record->format.samples_per_second * (milliseconds * 0.001);
    SetStreamLoopPoint(static_cast<int>(std::clamp(sample, -1.0, 2e9)), sound);
    return 0;
}

int GetSoundLoadMode() {
    return sound_system.load_mode;
}

// Only stored here; each decoder copies it when it opens.
int SetVorbisFileCopySelector(int selector) {
    sound_system.vorbis_copy_selector = selector;
    return 0;
}

int StoreSoundLoadMode(int mode) {
    // Accepts modes 0 to 3: mode 0 builds plain sounds, and any other mode makes new sounds into
    // streams.
    if (mode < 0 || mode > kHighestSoundLoadMode) {
        return -1;
    }
    sound_system.load_mode = mode;
    return 0;
}

}  // namespace layer
