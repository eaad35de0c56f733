/*
 * Mixes PCM sound buffers into 16-bit stereo at kMixRate, under one recursive mutex that every
 * public call takes. Buffers live in a vector of slots whose index is the handle; released slots
 * become null and later creations reuse them. Each buffer keeps a 32.32 fixed-point frame
 * position. Render advances it by a step of the buffer's rate over kMixRate, interpolating
 * linearly through a routine chosen by bit depth and channel count. Writes go through Lock, which
 * copies a wrapped range into staging memory, and Unlock, which copies it back; duplicates share
 * one PCM vector.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace platform {
namespace {

// Frames mixed at once in float before they are saturated into the output.
constexpr int kMixChunk = 512;
// Positions keep their low 32 bits as the fraction of a frame, so kOneFrame (2^32) is exactly one
// frame.
constexpr int kFractionBits = 32;
constexpr std::uint64_t kOneFrame = std::uint64_t{1} << kFractionBits;
// Buffer samples are mixed at int16 scale. Render divides by this so the extra voice's float
// samples add on a -1..1 scale, and Saturate multiplies back.
constexpr float kSampleScale = 32768.0f;

// Hundredths of a decibel to linear amplitude, 10^(volume/2000): -600 gives 10^-0.3 ≈ 0.501.
// kSilentVolume and below give exactly 0.
float GainOf(int volume) {
    if (volume <= kSilentVolume) {
        return 0.0f;
    }
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// Rounds with std::lrint and clamps to the int16 range: 1.5 scales to 49152 and saturates to
// 32767.
std::int16_t Saturate(float value) {
    const long sample = std::lrint(value * kSampleScale);
    return static_cast<std::int16_t>(std::clamp(sample, -32768L, 32767L));
}

// `index` counts samples, not bytes or frames (frame × channels + channel). 8-bit data is unsigned
// around 128 and is widened to 16-bit scale: 255 gives 32512, 0 gives -32768.
template <int Bits>
float SampleAt(const std::uint8_t* pcm, std::uint32_t index) {
    if constexpr (Bits == 8) {
        return static_cast<float>((pcm[index] - 128) * 256);
    } else {
        // memcpy reads the 16-bit sample in host byte order without needing an aligned address.
        std::int16_t sample;
        std::memcpy(&sample, pcm + std::size_t{index} * 2, 2);
        return static_cast<float>(sample);
    }
}

}  // namespace

bool IsPlayableFormat(const PcmFormat& format) {
    return (format.channels == 1 || format.channels == 2) &&
           (format.bits == 8 || format.bits == 16) && format.rate >= kLowestFrequency &&
           format.rate <= kHighestFrequency;
}

struct AudioMixer::Buffer {
    PcmFormat format;
    // Shared with every duplicate, so a write through one buffer's Unlock is heard through all of
    // them.
    std::shared_ptr<std::vector<std::uint8_t>> pcm;
    // Whole blocks only: 1001 bytes with BlockAlign 4 give 250 frames, and the trailing byte is
    // never played.
    std::uint32_t frames = 0;
    // Frames in 32.32 fixed point.
    std::uint64_t position = 0;
    bool playing = false;
    bool looping = false;
    float gain = 1.0f;
    // 0 means play at the data's own rate; Rate() resolves it.
    int frequency = 0;
    // Set between Lock and Unlock; a second Lock is refused while it is set.
    bool locked = false;
    std::uint32_t lock_offset = 0;
    // Holds the locked bytes, the wrapped part appended after the first part; it is empty when no
    // lock is open.
    std::vector<std::uint8_t> staging;

    std::uint32_t Bytes() const { return static_cast<std::uint32_t>(pcm->size()); }
    int Rate() const { return frequency == 0 ? format.rate : frequency; }
};

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

// Null both for numbers out of range and for released slots. Callers hold the mutex.
AudioMixer::Buffer* AudioMixer::Find(int buffer) const {
    if (buffer < 0 || static_cast<std::size_t>(buffer) >= buffers_.size()) {
        return nullptr;
    }
    return buffers_[static_cast<std::size_t>(buffer)].get();
}

// Fills the lowest free slot first, so a released number is handed out again. The caller must hold
// the mutex.
int AudioMixer::Store(std::unique_ptr<Buffer> buffer) {
    for (std::size_t slot = 0; slot < buffers_.size(); ++slot) {
        if (buffers_[slot] == nullptr) {
            buffers_[slot] = std::move(buffer);
            return static_cast<int>(slot);
        }
    }
    buffers_.push_back(std::move(buffer));
    return static_cast<int>(buffers_.size() - 1);
}

// Silence is 128 for unsigned 8-bit data and 0 for signed 16-bit. The buffer is built before the
// mutex is taken, so only the slot search runs under it.
int AudioMixer::CreateBuffer(const PcmFormat& format, std::uint32_t bytes) {
    if (!IsPlayableFormat(format) || bytes < static_cast<std::uint32_t>(format.BlockAlign())) {
        return -1;
    }
    auto buffer = std::make_unique<Buffer>();
    buffer->format = format;
    const std::uint8_t silence = format.bits == 8 ? 128 : 0;
    buffer->pcm = std::make_shared<std::vector<std::uint8_t>>(bytes, silence);
    buffer->frames = bytes / static_cast<std::uint32_t>(format.BlockAlign());
    const std::lock_guard lock(mutex_);
    return Store(std::move(buffer));
}

// The copy shares the PCM pointer but starts stopped at position 0, with gain 1 and the data's own
// rate.
int AudioMixer::DuplicateBuffer(int source) {
    const std::lock_guard lock(mutex_);
    const Buffer* original = Find(source);
    if (original == nullptr) {
        return -1;
    }
    auto buffer = std::make_unique<Buffer>();
    buffer->format = original->format;
    buffer->pcm = original->pcm;
    buffer->frames = original->frames;
    return Store(std::move(buffer));
}

// Drops this slot's share of the PCM; the shared_ptr frees the bytes once no duplicate still holds
// them.
bool AudioMixer::ReleaseBuffer(int buffer) {
    const std::lock_guard lock(mutex_);
    if (Find(buffer) == nullptr) {
        return false;
    }
    buffers_[static_cast<std::size_t>(buffer)].reset();
    return true;
}

// Leaves the position where it was, so Play after Stop resumes. A one-shot buffer that ran out
// already had its position reset to 0, so it restarts from the beginning.
bool AudioMixer::Play(int buffer, bool loop) {
    const std::lock_guard lock(mutex_);
    Buffer* found = Find(buffer);
    if (found == nullptr) {
        return false;
    }
    found->playing = true;
    found->looping = loop;
    return true;
}

bool AudioMixer::Stop(int buffer) {
    const std::lock_guard lock(mutex_);
    Buffer* found = Find(buffer);
    if (found == nullptr) {
        return false;
    }
    found->playing = false;
    return true;
}

// The looping bit is reported only while the buffer plays.
bool AudioMixer::GetStatus(int buffer, int* status) const {
    const std::lock_guard lock(mutex_);
    const Buffer* found = Find(buffer);
    if (found == nullptr) {
        return false;
    }
    *status = (found->playing ? kAudioPlaying : 0) |
              (found->playing && found->looping ? kAudioLooping : 0);
    return true;
}

// Drops the fractional part of the frame: position 10.75 frames with BlockAlign 4 reports byte 40.
bool AudioMixer::GetCursor(int buffer, std::uint32_t* cursor) const {
    const std::lock_guard lock(mutex_);
    const Buffer* found = Find(buffer);
    if (found == nullptr) {
        return false;
    }
    *cursor = static_cast<std::uint32_t>(found->position >> kFractionBits) *
              static_cast<std::uint32_t>(found->format.BlockAlign());
    return true;
}

// Offset 7 with BlockAlign 4 lands on frame 1, byte 4; any fractional part of the old position is
// discarded.
bool AudioMixer::SetCursor(int buffer, std::uint32_t offset) {
    const std::lock_guard lock(mutex_);
    Buffer* found = Find(buffer);
    if (found == nullptr || offset >= found->Bytes()) {
        return false;
    }
    const std::uint32_t frame = offset / static_cast<std::uint32_t>(found->format.BlockAlign());
    found->position = std::uint64_t{frame} << kFractionBits;
    return true;
}

bool AudioMixer::SetVolume(int buffer, int volume) {
    const std::lock_guard lock(mutex_);
    Buffer* found = Find(buffer);
    // kSilentVolume itself is accepted and maps to gain 0.
    if (found == nullptr || volume < kSilentVolume || volume > 0) {
        return false;
    }
    found->gain = GainOf(volume);
    return true;
}

bool AudioMixer::SetFrequency(int buffer, int frequency) {
    const std::lock_guard lock(mutex_);
    Buffer* found = Find(buffer);
    if (found == nullptr ||
        (frequency != 0 && (frequency < kLowestFrequency || frequency > kHighestFrequency))) {
        return false;
    }
    found->frequency = frequency;
    return true;
}

// Example: a 1000-byte buffer, offset 900, 300 bytes gives a first area of 100 bytes (900..999)
// and a second of 200 (0..199), both in one 300-byte staging vector. Rendering keeps playing the
// old PCM until Unlock.
bool AudioMixer::Lock(int buffer, std::uint32_t offset, std::uint32_t bytes, AudioLock* area) {
    const std::lock_guard lock(mutex_);
    Buffer* found = Find(buffer);
    if (found == nullptr || found->locked || offset >= found->Bytes() || bytes == 0 ||
        bytes > found->Bytes()) {
        return false;
    }
    const std::uint32_t first = std::min(bytes, found->Bytes() - offset);
    found->staging.assign(found->pcm->begin() + offset, found->pcm->begin() + offset + first);
    found->staging.insert(found->staging.end(), found->pcm->begin(),
                          found->pcm->begin() + (bytes - first));
    found->locked = true;
    found->lock_offset = offset;
    area->first = found->staging.data();
    area->first_size = first;
    // The second area is null when the range does not wrap past the end.
    area->second = bytes > first ? found->staging.data() + first : nullptr;
    area->second_size = bytes - first;
    return true;
}

// Recomputes the split from the staging size and lock_offset, ignoring the area pointers passed
// in. The sizes given are clamped to the locked areas, so a smaller size copies back only a prefix
// of each area.
bool AudioMixer::Unlock(int buffer, const AudioLock& area) {
    const std::lock_guard lock(mutex_);
    Buffer* found = Find(buffer);
    if (found == nullptr || !found->locked) {
        return false;
    }
    const auto* staging = found->staging.data();
    const std::uint32_t locked_first = std::min(static_cast<std::uint32_t>(found->staging.size()),
                                                found->Bytes() - found->lock_offset);
    const std::uint32_t first = std::min(area.first_size, locked_first);
    const std::uint32_t second = std::min(
        area.second_size, static_cast<std::uint32_t>(found->staging.size()) - locked_first);
    std::memcpy(found->pcm->data() + found->lock_offset, staging, first);
    // The wrapped part starts locked_first bytes into staging and goes to the start of the PCM.
    std::memcpy(found->pcm->data(), staging + locked_first, second);
    found->locked = false;
    // A lock may span the whole buffer: its copy is not kept beside every buffer.
    std::vector<std::uint8_t>().swap(found->staging);
    return true;
}

void AudioMixer::SetExtraVoice(ExtraVoiceRender render, void* context) {
    const std::lock_guard lock(mutex_);
    extra_render_ = render;
    extra_context_ = context;
}

void AudioMixer::SetExtraVoiceGain(float gain) {
    const std::lock_guard lock(mutex_);
    extra_gain_ = gain;
}

int AudioMixer::BufferCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(buffers_.begin(), buffers_.end(),
                                          [](const auto& buffer) { return buffer != nullptr; }));
}

// The set counts each shared PCM vector once. Staging adds to the total only while a lock is open,
// since Unlock frees it.
std::size_t AudioMixer::HeldBytes() const {
    const std::lock_guard lock(mutex_);
    std::set<const std::vector<std::uint8_t>*> counted;
    std::size_t bytes = 0;
    for (const auto& buffer : buffers_) {
        if (buffer != nullptr) {
            bytes += buffer->staging.capacity();
            if (counted.insert(buffer->pcm.get()).second) {
                bytes += buffer->pcm->size();
            }
        }
    }
    return bytes;
}

namespace {

// Adds `frames` frames of one buffer's PCM, resampled linearly, to the mix; returns false when
// a buffer that does not loop reached its end.
template <int Bits, int Channels>
bool MixFrames(const std::uint8_t* pcm, std::uint32_t length, bool looping, std::uint64_t step,
               float gain, std::uint64_t* position, float* left, float* right, int frames) {
    // The buffer's end in the same 32.32 fixed point as the position.
    const std::uint64_t end = std::uint64_t{length} << kFractionBits;
    std::uint64_t at = *position;
    for (int i = 0; i < frames; ++i) {
        // A one-shot buffer resets its position to 0 and stops mid-chunk, leaving the rest of the
        // chunk untouched. A looping one wraps by modulo, which keeps the fraction: end 100
        // frames, at 100.25 gives 0.25.
        if (at >= end) {
            if (!looping) {
                *position = 0;
                return false;
            }
            at %= end;
        }
        const auto index = static_cast<std::uint32_t>(at >> kFractionBits);
        // The low 32 bits over 2^32 give the interpolation weight in [0, 1).
        const float fraction = static_cast<float>(at & (kOneFrame - 1)) * (1.0f / 4294967296.0f);
        std::uint32_t next = index + 1;
        // On the last frame, a looping buffer interpolates toward frame 0 and a one-shot buffer
        // holds its last sample.
        if (next == length) {
            next = looping ? 0 : index;
        }
        const float l0 = SampleAt<Bits>(pcm, index * Channels);
        const float l1 = SampleAt<Bits>(pcm, next * Channels);
        const float l = l0 + (l1 - l0) * fraction;
        // Mono data is sent to both channels.
        float r = l;
        if constexpr (Channels == 2) {
            const float r0 = SampleAt<Bits>(pcm, index * 2 + 1);
            const float r1 = SampleAt<Bits>(pcm, next * 2 + 1);
            r = r0 + (r1 - r0) * fraction;
        }
        left[i] += l * gain;
        right[i] += r * gain;
        at += step;
    }
    // Checked again after the loop, so a buffer that ends exactly at a chunk boundary stops now
    // rather than on the next render.
    if (at >= end && !looping) {
        *position = 0;
        return false;
    }
    *position = at;
    return true;
}

using MixRoutine = bool (*)(const std::uint8_t*, std::uint32_t, bool, std::uint64_t, float,
                            std::uint64_t*, float*, float*, int);

// By (bits == 16, channels == 2).
constexpr MixRoutine kMixRoutines[2][2] = {{MixFrames<8, 1>, MixFrames<8, 2>},
                                           {MixFrames<16, 1>, MixFrames<16, 2>}};

}  // namespace

void AudioMixer::MixBuffer(Buffer& buffer, float* left, float* right, int frames) {
    // 32.32 step per output frame: a 22050 Hz buffer gives (22050 << 32) / 44100 = 2^31, half a
    // frame per output frame.
    const std::uint64_t step =
        (static_cast<std::uint64_t>(buffer.Rate()) << kFractionBits) / kMixRate;
    // Indexed by the bool conversions (16-bit?, stereo?), matching the table's layout.
    const MixRoutine mix = kMixRoutines[buffer.format.bits == 16][buffer.format.channels == 2];
    // When the routine reports the end, the position is already 0; only the playing flag is
    // cleared here.
    if (!mix(buffer.pcm->data(), buffer.frames, buffer.looping, step, buffer.gain, &buffer.position,
             left, right, frames)) {
        buffer.playing = false;
    }
}

// Holds the mutex for the whole call, so calls from other threads wait for it. It mixes in chunks
// of kMixChunk frames in stack arrays; 1024 frames run as two chunks of 512.
void AudioMixer::Render(std::int16_t* out, int frames) {
    const std::lock_guard lock(mutex_);
    float left[kMixChunk];
    float right[kMixChunk];
    while (frames > 0) {
        const int chunk = std::min(frames, kMixChunk);
        std::fill_n(left, chunk, 0.0f);
        std::fill_n(right, chunk, 0.0f);
        for (const auto& buffer : buffers_) {
            if (buffer != nullptr && buffer->playing) {
                MixBuffer(*buffer, left, right, chunk);
            }
        }
        const float scale = 1.0f / kSampleScale;
        if (extra_render_ != nullptr) {
            float extra_left[kMixChunk] = {};
            float extra_right[kMixChunk] = {};
            // A voice that reports it has gone quiet is dropped for later chunks, but this chunk's
            // samples are still mixed.
            if (!extra_render_(extra_context_, extra_left, extra_right, chunk)) {
                extra_render_ = nullptr;
                extra_context_ = nullptr;
            }
            for (int i = 0; i < chunk; ++i) {
                // Buffers are scaled down to unit range first; the extra voice is already on that
                // scale and is weighted by extra_gain_.
                left[i] = left[i] * scale + extra_left[i] * extra_gain_;
                right[i] = right[i] * scale + extra_right[i] * extra_gain_;
            }
        } else {
            for (int i = 0; i < chunk; ++i) {
                left[i] *= scale;
                right[i] *= scale;
            }
        }
        // Interleaves left and right, saturating each to int16.
        for (int i = 0; i < chunk; ++i) {
            out[2 * i] = Saturate(left[i]);
            out[2 * i + 1] = Saturate(right[i]);
        }
        out += 2 * chunk;
        frames -= chunk;
    }
}

AudioMixer& TheAudioMixer() {
    // Never destroyed: the audio thread may still render while the process ends.
    static AudioMixer* mixer = new AudioMixer;
    return *mixer;
}

}  // namespace platform
