/*
 * Tests AudioMixer by making a fresh mixer in each test, writing PCM into its buffers through Lock
 * and Unlock, playing them and rendering them into interleaved 16-bit stereo frames. Buffer ids
 * returned by CreateBuffer or DuplicateBuffer are what every other call takes, and -1 marks a
 * refusal. The helpers hide the lock and copy steps and keep only the left channel where the test
 * checks one sample per frame. Sizes and cursors are in bytes of the buffer's own format, while
 * Render counts output frames.
 */
#include "platform/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using platform::AudioLock;
using platform::AudioMixer;
using platform::PcmFormat;

// The fields go channels, bits per sample, sample rate, as the refused formats further down also
// show.
constexpr PcmFormat kMono16{1, 16, 44100};
constexpr PcmFormat kStereo16{2, 16, 44100};

// Writes 16-bit samples into a buffer from its start.
void Write16(AudioMixer& mixer, int buffer, const std::vector<std::int16_t>& samples) {
    // An ASSERT failing here returns from this helper only, so the calling test goes on with an
    // unwritten buffer.
    AudioLock lock;
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    ASSERT_TRUE(mixer.Lock(buffer, 0, bytes, &lock));
    std::memcpy(lock.first, samples.data(), bytes);
    ASSERT_TRUE(mixer.Unlock(buffer, lock));
}

std::vector<std::int16_t> Render(AudioMixer& mixer, int frames) {
    // Two samples per frame, because the mix is always stereo whatever the buffers' formats are.
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer.Render(out.data(), frames);
    return out;
}

// The left channel of rendered frames.
std::vector<std::int16_t> Left(const std::vector<std::int16_t>& frames) {
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < frames.size(); i += 2) {
        left.push_back(frames[i]);
    }
    return left;
}

TEST(AudioMixer, PlaysSamplesAtTheirOwnRateOnBothChannelsAndStopsAtTheEnd) {
    AudioMixer mixer;
    const int buffer = mixer.CreateBuffer(kMono16, 8);
    Write16(mixer, buffer, {100, -200, 300, -400});
    ASSERT_TRUE(mixer.Play(buffer, false));
    const std::vector<std::int16_t> out = Render(mixer, 6);
    // Eight bytes of mono 16-bit hold 4 frames, each copied to both channels; frames 5 and 6 find
    // the buffer ended and stay silent.
    EXPECT_EQ(out,
              (std::vector<std::int16_t>{100, 100, -200, -200, 300, 300, -400, -400, 0, 0, 0, 0}));
    int status = -1;
    ASSERT_TRUE(mixer.GetStatus(buffer, &status));
    // After a non-looping buffer ends, its status clears to 0 and its cursor goes back to 0.
    EXPECT_EQ(status, 0);
    std::uint32_t cursor = 99;
    ASSERT_TRUE(mixer.GetCursor(buffer, &cursor));
    EXPECT_EQ(cursor, 0u);
}

TEST(AudioMixer, EightBitSamplesAreUnsignedAroundTheMiddle) {
    AudioMixer mixer;
    const int buffer = mixer.CreateBuffer({2, 8, 44100}, 4);
    AudioLock lock;
    ASSERT_TRUE(mixer.Lock(buffer, 0, 4, &lock));
    const std::uint8_t bytes[4] = {128, 255, 0, 129};
    std::memcpy(lock.first, bytes, 4);
    ASSERT_TRUE(mixer.Unlock(buffer, lock));
    mixer.Play(buffer, false);
    // An 8-bit sample s becomes (s - 128) * 256, so 255 gives 127*256 and 129 gives 256.
    EXPECT_EQ(Render(mixer, 2), (std::vector<std::int16_t>{0, 127 * 256, -128 * 256, 256}));
}

TEST(AudioMixer, VolumeIsHundredthsOfADecibel) {
    struct Case {
        int volume;
        double gain;
    };
    for (const Case& c :
         {Case{0, 1.0}, Case{-600, std::pow(10.0, -0.3)}, Case{-2000, 0.1}, Case{-10000, 0.0}}) {
        AudioMixer mixer;
        const int buffer = mixer.CreateBuffer(kMono16, 2);
        Write16(mixer, buffer, {20000});
        ASSERT_TRUE(mixer.SetVolume(buffer, c.volume));
        mixer.Play(buffer, true);
        EXPECT_NEAR(Render(mixer, 1)[0], 20000 * c.gain, 1.0) << c.volume;
    }
    AudioMixer mixer;
    const int buffer = mixer.CreateBuffer(kMono16, 2);
    // Only 0 down to -10000 is accepted.
    EXPECT_FALSE(mixer.SetVolume(buffer, 1));
    EXPECT_FALSE(mixer.SetVolume(buffer, -10001));
}

TEST(AudioMixer, FrequencyResamplesLinearlyAndRefusesWhatItCannotPlay) {
    AudioMixer mixer;
    const int buffer = mixer.CreateBuffer(kMono16, 8);
    Write16(mixer, buffer, {0, 1000, 2000, 3000});
    ASSERT_TRUE(mixer.SetFrequency(buffer, 22050));
    mixer.Play(buffer, false);
    // At 22050 on a 44100 mix each source sample lasts two frames, and the second is the midpoint
    // to the next sample. The last sample has nothing after it, so 3000 is held.
    EXPECT_EQ(Left(Render(mixer, 8)),
              (std::vector<std::int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000}));

    ASSERT_TRUE(mixer.SetFrequency(buffer, 88200));
    mixer.Play(buffer, false);
    // At 88200 the buffer advances two samples a frame, so 0 and 2000 play, then the end of the
    // buffer gives silence.
    EXPECT_EQ(Left(Render(mixer, 3)), (std::vector<std::int16_t>{0, 2000, 0}));

    // These show the accepted range to be 100 to 100000.
    for (const int refused : {99, 100001, -1}) {
        EXPECT_FALSE(mixer.SetFrequency(buffer, refused)) << refused;
    }
    mixer.SetCursor(buffer, 0);
    mixer.Play(buffer, false);
    EXPECT_EQ(Left(Render(mixer, 2)), (std::vector<std::int16_t>{0, 2000}))
        << "the rate before the refusals stays";

    ASSERT_TRUE(mixer.SetFrequency(buffer, 0));
    mixer.SetCursor(buffer, 0);
    mixer.Play(buffer, false);
    EXPECT_EQ(Left(Render(mixer, 2)), (std::vector<std::int16_t>{0, 1000})) << "0: its own rate";
}

TEST(AudioMixer, ALoopingBufferWrapsWithoutAGapUntilStopped) {
    AudioMixer mixer;
    const int buffer = mixer.CreateBuffer(kMono16, 6);
    Write16(mixer, buffer, {1, 2, 3});
    mixer.Play(buffer, true);
    // A 3-sample loop rendered for 7 frames wraps twice with no silent frame between passes.
    EXPECT_EQ(Left(Render(mixer, 7)), (std::vector<std::int16_t>{1, 2, 3, 1, 2, 3, 1}));
    int status = 0;
    mixer.GetStatus(buffer, &status);
    EXPECT_EQ(status, platform::kAudioPlaying | platform::kAudioLooping);
    std::uint32_t cursor = 0;
    mixer.GetCursor(buffer, &cursor);
    // After 7 frames the position is 7 mod 3 = 1 sample, which is 2 bytes.
    EXPECT_EQ(cursor, 2u);
    mixer.Stop(buffer);
    // Stop silences the buffer but keeps its cursor, so Play picks up again at sample 2.
    EXPECT_EQ(Left(Render(mixer, 2)), (std::vector<std::int16_t>{0, 0}));
    mixer.Play(buffer, true);
    EXPECT_EQ(Left(Render(mixer, 1)), (std::vector<std::int16_t>{2})) << "resumes at its cursor";
}

TEST(AudioMixer, DuplicatesWrittenThroughLocksHoldThePcmOnce) {
    AudioMixer mixer;
    constexpr std::uint32_t kBytes = 1 << 16;
    const int original = mixer.CreateBuffer(kMono16, kBytes);
    std::vector<int> buffers{original};
    for (int i = 0; i < 4; ++i) {
        buffers.push_back(mixer.DuplicateBuffer(original));
    }
    for (const int buffer : buffers) {
        Write16(mixer, buffer, std::vector<std::int16_t>(kBytes / 2, 7));
    }
    // Five buffers each written in full still hold one copy of the 64 KiB, because all duplicates
    // share the original's PCM.
    EXPECT_EQ(mixer.HeldBytes(), kBytes);
    AudioLock lock;
    ASSERT_TRUE(mixer.Lock(buffers[2], 0, kBytes, &lock));
    // A lock allocates its own staging area of the locked size, freed again at Unlock.
    EXPECT_EQ(mixer.HeldBytes(), 2 * kBytes) << "staging lives while the lock does";
    ASSERT_TRUE(mixer.Unlock(buffers[2], lock));
    EXPECT_EQ(mixer.HeldBytes(), kBytes);
}

TEST(AudioMixer, DuplicatesShareThePcmButNotTheirCursorsOrVolumes) {
    AudioMixer mixer;
    const int original = mixer.CreateBuffer(kMono16, 4);
    const int copy = mixer.DuplicateBuffer(original);
    ASSERT_GE(copy, 0);
    Write16(mixer, copy, {1000, 2000});
    mixer.SetVolume(copy, -10000);
    mixer.Play(original, false);
    EXPECT_EQ(Left(Render(mixer, 1)), (std::vector<std::int16_t>{1000}));
    mixer.SetVolume(copy, 0);
    mixer.Play(copy, false);
    // Both play from their own cursors: the original is at sample 1 (2000) and the copy starts at
    // sample 0 (1000).
    EXPECT_EQ(Left(Render(mixer, 1)), (std::vector<std::int16_t>{2000 + 1000}));
    // An id that names no buffer gives -1.
    EXPECT_EQ(mixer.DuplicateBuffer(99), -1);
    EXPECT_TRUE(mixer.ReleaseBuffer(original));
    mixer.Play(copy, false);
    EXPECT_EQ(Left(Render(mixer, 1)), (std::vector<std::int16_t>{2000}))
        << "the copy keeps the PCM alive";
}

TEST(AudioMixer, ALockPastTheEndWrapsIntoASecondAreaCopiedInAtUnlock) {
    AudioMixer mixer;
    const int buffer = mixer.CreateBuffer(kMono16, 8);
    Write16(mixer, buffer, {1, 2, 3, 4});
    AudioLock lock;
    // Eight bytes locked from offset 6 for 4 bytes give 2 bytes at the end and 2 bytes wrapped to
    // offset 0.
    ASSERT_TRUE(mixer.Lock(buffer, 6, 4, &lock));
    ASSERT_EQ(lock.first_size, 2u);
    ASSERT_EQ(lock.second_size, 2u);
    std::int16_t first;
    std::memcpy(&first, lock.first, 2);
    EXPECT_EQ(first, 4) << "the areas start with the buffer's bytes";
    EXPECT_FALSE(mixer.Lock(buffer, 0, 2, &lock)) << "one lock at a time";
    const std::int16_t written[2] = {40, 10};
    std::memcpy(lock.first, &written[0], 2);
    std::memcpy(lock.second, &written[1], 2);
    mixer.Play(buffer, false);
    // Writes into a locked area reach the PCM only at Unlock, so the buffer still plays its old
    // first sample.
    EXPECT_EQ(Left(Render(mixer, 1)), (std::vector<std::int16_t>{1})) << "not before the unlock";
    ASSERT_TRUE(mixer.Unlock(buffer, lock));
    // Playback continues from sample 1; offset 6 now holds 40 and offset 0 now holds 10.
    EXPECT_EQ(Left(Render(mixer, 3)), (std::vector<std::int16_t>{2, 3, 40}));
    mixer.SetCursor(buffer, 0);
    mixer.Play(buffer, false);
    EXPECT_EQ(Left(Render(mixer, 1)), (std::vector<std::int16_t>{10}));
    // A lock must start before the end of the buffer and be no longer than the buffer.
    EXPECT_FALSE(mixer.Lock(buffer, 8, 2, &lock));
    EXPECT_FALSE(mixer.Lock(buffer, 0, 10, &lock));
}

TEST(AudioMixer, CursorsRoundDownToWholeBlocks) {
    AudioMixer mixer;
    const int buffer = mixer.CreateBuffer(kStereo16, 44100 * 4);
    ASSERT_TRUE(mixer.SetCursor(buffer, 1234));  // 7 ms: not a whole frame
    std::uint32_t cursor = 0;
    mixer.GetCursor(buffer, &cursor);
    // A stereo 16-bit block is 4 bytes, so 1234 becomes 308 whole blocks, which is 1232 bytes.
    EXPECT_EQ(cursor, 1232u);
    // A cursor equal to the buffer's size is refused.
    EXPECT_FALSE(mixer.SetCursor(buffer, 44100 * 4));
}

TEST(AudioMixer, TheMixSaturatesAndTheExtraVoiceAddsWithItsGain) {
    AudioMixer mixer;
    for (int i = 0; i < 2; ++i) {
        const int buffer = mixer.CreateBuffer(kStereo16, 4);
        Write16(mixer, buffer, {30000, -30000});
        mixer.Play(buffer, true);
    }
    // Two buffers summing to 60000 and -60000 clamp to the 16-bit limits.
    EXPECT_EQ(Render(mixer, 1), (std::vector<std::int16_t>{32767, -32768}));

    AudioMixer voiced;
    voiced.SetExtraVoice(
        [](void*, float* left, float* right, int frames) {
            for (int i = 0; i < frames; ++i) {
                left[i] += 0.25f;
                right[i] -= 0.5f;
            }
            return true;
        },
        nullptr);
    voiced.SetExtraVoiceGain(0.5f);
    // The voice's floats are scaled by the gain and by 32768: 0.25 * 0.5 * 32768 gives 4096, and
    // -0.5 * 0.5 * 32768 gives -8192.
    EXPECT_EQ(Render(voiced, 1), (std::vector<std::int16_t>{4096, -8192}));
}

// A voice that says it went quiet keeps what it rendered in the mix and is called no more until
// it is set again.
TEST(AudioMixer, AnExtraVoiceThatWentQuietIsLeftOutUntilSetAgain) {
    struct Calls {
        int count = 0;
        int quiet_after = 0;
    } calls{0, 2};
    const platform::ExtraVoiceRender voice = [](void* context, float* left, float* right,
                                                int frames) {
        auto* counted = static_cast<Calls*>(context);
        std::fill_n(left, frames, 0.125f);
        std::fill_n(right, frames, 0.125f);
        // Calls 1 to quiet_after - 1 return true; call number quiet_after returns false and marks
        // the voice quiet.
        return ++counted->count < counted->quiet_after;
    };
    AudioMixer mixer;
    mixer.SetExtraVoice(voice, &calls);
    EXPECT_EQ(Render(mixer, 1), (std::vector<std::int16_t>{4096, 4096}));
    EXPECT_EQ(Render(mixer, 1), (std::vector<std::int16_t>{4096, 4096})) << "its last samples";
    // A third render makes no call, so count stays at 2 and the mix is silent.
    EXPECT_EQ(Render(mixer, 2000), std::vector<std::int16_t>(4000, 0));
    EXPECT_EQ(calls.count, 2);
    calls.quiet_after = 4;
    // Setting the voice again makes it called again, this time with count going from 2 to 3.
    mixer.SetExtraVoice(voice, &calls);
    EXPECT_EQ(Render(mixer, 1), (std::vector<std::int16_t>{4096, 4096}));
    EXPECT_EQ(calls.count, 3);
}

TEST(AudioMixer, RefusesFormatsItCannotPlay) {
    AudioMixer mixer;
    for (const PcmFormat& format : {PcmFormat{3, 16, 44100}, PcmFormat{1, 24, 44100},
                                    PcmFormat{1, 16, 0}, PcmFormat{0, 8, 8000}}) {
        // The refused formats are 3 channels, 24 bits, rate 0 and 0 channels.
        EXPECT_EQ(mixer.CreateBuffer(format, 64), -1);
    }
    EXPECT_EQ(mixer.CreateBuffer(kStereo16, 3), -1) << "less than one block";
    // Refused creations leave no buffer behind.
    EXPECT_EQ(mixer.BufferCount(), 0);
}

}  // namespace
