/*
 * Wraps mixer buffers in PlaybackBuffers whose valid flag guards every call. Create and duplicate
 * fill only a buffer that is not yet valid, release clears it back to invalid and -1, and every
 * other operation refuses an invalid buffer with -1 before reaching the mixer. The mixer reports a
 * success flag or a negative id, and both become the layer's 0 or -1. All calls go to the one
 * mixer returned by platform::TheAudioMixer.
 */
#include "layer/media/sound/sound_system.h"

#include "platform/audio/audio_mixer.h"

namespace layer {
namespace {

platform::AudioMixer& Mixer() {
    return platform::TheAudioMixer();
}

// Maps the mixer's success flag to the 0 or -1 returned throughout the sound code.
int Result(bool done) {
    return done ? 0 : -1;
}

}  // namespace

int CreatePlaybackBuffer(PlaybackBuffer* buffer, const WaveFormat& format, int bytes) {
    // Refuses to overwrite a valid buffer, which would lose its mixer buffer, and rejects formats
    // that fail IsPlayablePcm and sizes of zero or less.
    if (buffer->valid != 0 || !IsPlayablePcm(format) || bytes <= 0) {
        return -1;
    }
    // A negative id means the mixer made no buffer, and the PlaybackBuffer stays invalid.
    const int made = Mixer().CreateBuffer(MixerFormatOf(format), static_cast<std::uint32_t>(bytes));
    if (made < 0) {
        return -1;
    }
    buffer->mixer_buffer = made;
    buffer->valid = 1;
    return 0;
}

int DuplicatePlaybackBuffer(PlaybackBuffer* buffer, const PlaybackBuffer& source) {
    if (buffer->valid != 0 || source.valid == 0) {
        return -1;
    }
    // Plain sounds write their PCM only into the first buffer, and its duplicates made here share
    // that data.
    const int made = Mixer().DuplicateBuffer(source.mixer_buffer);
    if (made < 0) {
        return -1;
    }
    buffer->mixer_buffer = made;
    buffer->valid = 1;
    return 0;
}

int ReleasePlaybackBuffer(PlaybackBuffer* buffer) {
    if (buffer->valid == 0) {
        return -1;
    }
    Mixer().ReleaseBuffer(buffer->mixer_buffer);
    buffer->valid = 0;
    // The id goes back to -1 along with the valid flag, so the released buffer is in the same
    // state as a new one.
    buffer->mixer_buffer = -1;
    return 0;
}

int PlayPlaybackBuffer(const PlaybackBuffer& buffer, int loop) {
    return buffer.valid == 0 ? -1 : Result(Mixer().Play(buffer.mixer_buffer, loop != 0));
}

int StopPlaybackBuffer(const PlaybackBuffer& buffer) {
    return buffer.valid == 0 ? -1 : Result(Mixer().Stop(buffer.mixer_buffer));
}

int GetPlaybackBufferStatus(const PlaybackBuffer& buffer, int* playing) {
    int status = 0;
    // Only the playing bit of the status is passed on, as a nonzero value rather than 1, and
    // `*playing` is not written on failure; callers start it at 0.
    if (buffer.valid == 0 || !Mixer().GetStatus(buffer.mixer_buffer, &status)) {
        return -1;
    }
    *playing = status & platform::kAudioPlaying;
    return 0;
}

int GetPlaybackBufferCursor(const PlaybackBuffer& buffer, std::uint32_t* cursor) {
    return buffer.valid == 0 ? -1 : Result(Mixer().GetCursor(buffer.mixer_buffer, cursor));
}

int LockPlaybackBuffer(const PlaybackBuffer& buffer, int offset, int bytes,
                       platform::AudioLock* lock) {
    // Negative offsets and sizes are refused here because the unsigned casts below would turn them
    // into huge values.
    if (buffer.valid == 0 || offset < 0 || bytes <= 0) {
        return -1;
    }
    return Result(Mixer().Lock(buffer.mixer_buffer, static_cast<std::uint32_t>(offset),
                               static_cast<std::uint32_t>(bytes), lock));
}

int UnlockPlaybackBuffer(const PlaybackBuffer& buffer, const platform::AudioLock& lock) {
    return buffer.valid == 0 ? -1 : Result(Mixer().Unlock(buffer.mixer_buffer, lock));
}

int SetPlaybackBufferFrequency(const PlaybackBuffer& buffer, int frequency) {
    return buffer.valid == 0 ? -1 : Result(Mixer().SetFrequency(buffer.mixer_buffer, frequency));
}

int SetPlaybackBufferVolume(const PlaybackBuffer& buffer, int volume) {
    return buffer.valid == 0 ? -1 : Result(Mixer().SetVolume(buffer.mixer_buffer, volume));
}

int SetPlaybackBufferPosition(const PlaybackBuffer& buffer, int offset) {
    if (buffer.valid == 0 || offset < 0) {
        return -1;
    }
    return Result(Mixer().SetCursor(buffer.mixer_buffer, static_cast<std::uint32_t>(offset)));
}

}  // namespace layer
