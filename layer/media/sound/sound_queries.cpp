/*
 * Converts volumes to the mixer's hundredths of a decibel, gives a sound's length in samples, and
 * refuses to close an output capture.
 */
#include <algorithm>
#include <cmath>

#include "layer/media/sound/sound_system.h"

namespace layer {
namespace {

constexpr int kFullVolume = 255;

}  // namespace

int SoundVolumeInHundredths(int volume) {
    volume = std::min(volume, kFullVolume);
    if (volume <= 0) {
        return platform::kSilentVolume;
    }
    // Volume 128 gives log10(128 / 255) ≈ -0.2993, times 1000 and truncated, -299; any value below
    // the mixer's silent level is raised to it.
    const int hundredths = static_cast<int>(std::trunc(1000.0 * std::log10(volume / 255.0)));
    return std::max(hundredths, platform::kSilentVolume);
}

int GetSoundHandleLengthSamples(int sound) {
    const SoundRecord* record = FindSound(sound);
    if (record == nullptr) {
        return -1;
    }
    if (record->stream_flag == 1) {
        return record->total_samples;
    }
    // Plain sounds count whole blocks of their PCM: 88200 bytes at a block_align of 4 are 22050
    // samples.
    return record->pcm_length / record->format.block_align;
}

// Nothing in the system opens a capture of the mixed output.
int CloseOutputCapture() {
    return -1;
}

}  // namespace layer
