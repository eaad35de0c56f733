/*
 * Checks the plain sound handle calls on the manual audio output with its fake clock. It covers
 * the volume scale, refusals while the system is stopped, round-robin play across buffers,
 * resuming and restarting, block-rounded seeking and frequency changes. It also covers one shared
 * PCM copy behind many buffers, play that waits for the end, buffer-count and table limits with
 * handle reuse, the load mode, and damaged images. Except for the first two tests, each test runs
 * inside SoundSystemTest: the system is already started, and time passes only through Advance.
 */
#include <gtest/gtest.h>

#include "layer/core/layer_api.h"
#include "layer/core/memory/handle_texts.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/media/sound/sound_texts.h"
#include "tests/layer/media/sound/sound_fixture.h"

namespace test {
namespace {

using layer::FindSound;

// One second of a 44,100 Hz 16-bit tone: 4 bytes a frame in stereo.
const tools::PcmSound kStereoSecond = tools::SineTone(2, 44100, 441, 1.0, 0.5);
// Mono, 2 bytes a frame, so one second is 88,200 bytes.
const tools::PcmSound kMonoSecond = tools::SineTone(1, 44100, 441, 1.0, 0.5);

// Both ends are clamped: 255 and above give 0, and 0 or below give -10000. In between, 128 maps to
// -299 and 1 maps to -2406.
TEST(SoundVolume, IsHundredthsOfADecibelFromTheScaleOf255) {
    const std::pair<int, int> cases[] = {{255, 0},     {300, 0},   {0, -10000},
                                         {-5, -10000}, {1, -2406}, {128, -299}};
    for (const auto& [volume, hundredths] : cases) {
        EXPECT_EQ(layer::SoundVolumeInHundredths(volume), hundredths) << volume;
    }
}

// This test has no fixture, so no system was started. Even a well-formed image and a sound-kind
// handle built from zeros get -1 from every call.
TEST(SoundSystemStopped, EveryOperationRefuses) {
    const std::vector<std::uint8_t> image = tools::WriteWav(kMonoSecond);
    EXPECT_EQ(layer::CreateSoundFromFileImage(image.data(), static_cast<int>(image.size()), 1, -1),
              -1);
    const int handle = layer::MakeLayerHandle(layer::kSoundHandleKind, 0, 0);
    EXPECT_EQ(layer::PlaySoundHandle(handle, 1, 1), -1);
    EXPECT_EQ(layer::IsSoundHandlePlaying(handle), -1);
    EXPECT_EQ(layer::SetSoundHandleVolume(100, handle), -1);
    EXPECT_EQ(layer::DeleteAllSoundHandles(0), -1);
    EXPECT_EQ(layer::EndSoundSystem(), -1);
    EXPECT_EQ(layer::ServiceStreamSounds(), -1);
}

// The fixture has already started the system, so a second start is refused. End and start again
// still succeed, and the log then names the manual driver and an OK result.
TEST_F(SoundSystemTest, StartingLogsTheDeviceAndASecondStartIsRefused) {
    EXPECT_EQ(layer::StartSoundSystem(), -1);
    EXPECT_EQ(layer::EndSoundSystem(), 0);
    ASSERT_EQ(layer::StartSoundSystem(), 0);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("manual"), std::string::npos) << "the driver's name";
    EXPECT_NE(log.find(" = OK"), std::string::npos);
}

// The counter moves before it plays, so five plays use buffers 1, 2, 3, 4 and then 0. Advancing 10
// ms after each play moves every cursor off zero.
TEST_F(SoundSystemTest, FiveBuffersPlayRoundRobinAndABusyOneWaitsForARestart) {
    const int sound = LoadSound(kStereoSecond, 5);
    ASSERT_NE(sound, -1);
    for (const int expected : {1, 2, 3, 4, 0}) {
        ASSERT_EQ(layer::PlaySoundHandle(sound, 1, 0), 0);
        EXPECT_EQ(FindSound(sound)->round_robin, expected);
        EXPECT_TRUE(BufferPlays(sound, expected));
        Advance(10);
    }
    // Buffer 1 has played about 40 ms by now, so its cursor is not zero.
    const std::uint32_t busy = CursorOf(sound, 1);
    ASSERT_GT(busy, 0u);
    EXPECT_EQ(layer::PlaySoundHandle(sound, 1, 0), 0);
    EXPECT_EQ(CursorOf(sound, 1), busy) << "a sixth play without restart leaves buffer 1 alone";
    // A restarting play takes the next buffer even though it is busy. The counter goes 2, then 3,
    // and no time passes, so buffer 3's cursor is still 0.
    EXPECT_EQ(layer::PlaySoundHandle(sound, 1, 1), 0);
    EXPECT_EQ(FindSound(sound)->round_robin, 2);
    EXPECT_EQ(layer::PlaySoundHandle(sound, 1, 1), 0);
    EXPECT_EQ(FindSound(sound)->round_robin, 3);
    EXPECT_EQ(CursorOf(sound, 3), 0u) << "a restart plays its buffer from the start";
}

// With one buffer, stopping keeps the cursor. Half of 176,400 bytes is 88,200, within one 4-byte
// frame.
TEST_F(SoundSystemTest, AOneBufferSoundResumesWhereItStoppedUnlessRestarted) {
    const int sound = LoadSound(kStereoSecond, 1);
    layer::PlaySoundHandle(sound, 1, 1);
    Advance(500);
    layer::StopSoundHandle(sound);
    const std::uint32_t half = CursorOf(sound, 0);
    EXPECT_NEAR(half, 44100 * 4 / 2, 4);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0);
    // A play without restart resumes from the kept cursor, which reads back as 500 ms. A play with
    // restart goes back to 0.
    layer::PlaySoundHandle(sound, 1, 0);
    EXPECT_EQ(CursorOf(sound, 0), half);
    EXPECT_EQ(layer::GetSoundHandlePlayPositionMs(sound), 500);
    layer::PlaySoundHandle(sound, 1, 1);
    EXPECT_EQ(CursorOf(sound, 0), 0u);
    // 1001 ms is past the 1000 ms length. The plain sound ends by itself and its cursor returns to
    // 0.
    Advance(1001);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0) << "a plain sound stops at its end";
    EXPECT_EQ(CursorOf(sound, 0), 0u);
}

TEST_F(SoundSystemTest, PositionsRoundDownToWholeBlocksAndNeedAQuietBuffer) {
    const int sound = LoadSound(kStereoSecond, 2);
    // 7 ms of 44,100 Hz stereo 16-bit is 1,234.8 bytes: 1,234 would swap the channels.
    ASSERT_EQ(layer::SetSoundHandlePositionMs(7, sound), 0);
    // 1232 bytes is 308 whole 4-byte frames, the largest multiple of 4 below 1234.8.
    EXPECT_EQ(CursorOf(sound, 0), 1232u);
    // Two restarting plays leave both buffers playing, and seeking needs at least one quiet
    // buffer.
    layer::PlaySoundHandle(sound, 3, 1);
    layer::PlaySoundHandle(sound, 3, 1);
    EXPECT_EQ(layer::SetSoundHandlePositionMs(0, sound), -1) << "every buffer plays";
}

// A mono 44,100 Hz tone: 1000 ms and 44,100 samples, 2 bytes each.
TEST_F(SoundSystemTest, FrequencyMinusOneIsTheDataRateAndLengthsFollowTheData) {
    const int sound = LoadSound(kMonoSecond, 1);
    EXPECT_EQ(layer::GetSoundHandleBaseFrequency(sound), 44100);
    EXPECT_EQ(layer::GetSoundHandleLengthMs(sound), 1000);
    EXPECT_EQ(layer::GetSoundHandleLengthSamples(sound), 44100);
    // At 88,200 Hz, 100 ms moves 8,820 frames, which is 17,640 bytes.
    layer::SetSoundHandleFrequency(88200, sound);
    layer::PlaySoundHandle(sound, 1, 1);
    Advance(100);
    EXPECT_NEAR(CursorOf(sound, 0), 8820 * 2, 4);
    // -1 returns to the data's own 44,100 Hz, so the next 100 ms adds only 4,410 frames.
    layer::SetSoundHandleFrequency(-1, sound);
    Advance(100);
    EXPECT_NEAR(CursorOf(sound, 0), (8820 + 4410) * 2, 4);
}

TEST_F(SoundSystemTest, FiveBuffersHoldThePcmOnceAndTwoPlayingAtOnceMixToTwiceTheTone) {
    // An amplitude of 0.25 lets two copies summed stay within 16 bits.
    const tools::PcmSound quiet = tools::SineTone(2, 44100, 441, 1.0, 0.25);
    const std::size_t pcm_bytes = quiet.samples.size() * 2;
    const std::size_t mixer_before = platform::TheAudioMixer().HeldBytes();
    const std::size_t tracked_before = layer::ReadTrackedTotals().size;
    const int sound = LoadSound(quiet, 5);
    ASSERT_NE(sound, -1);
    // The mixer gains exactly one copy of the PCM for all five buffers. Tracked layer memory grows
    // by under a tenth of it, so the layer keeps no copy of its own.
    EXPECT_EQ(platform::TheAudioMixer().HeldBytes() - mixer_before, pcm_bytes);
    EXPECT_LT(layer::ReadTrackedTotals().size - tracked_before, pcm_bytes / 10);

    platform::ClearManualAudioCapture();
    ASSERT_EQ(layer::PlaySoundHandle(sound, 1, 1), 0);
    ASSERT_EQ(layer::PlaySoundHandle(sound, 1, 1), 0);
    Advance(100);
    const std::vector<std::int16_t> mixed = platform::TakeManualAudioCapture();
    ASSERT_GE(mixed.size(), 4000u);
    // 4000 values are 2000 stereo frames. Each mixed value must equal the source value doubled, so
    // both buffers started on the same sample.
    for (std::size_t i = 0; i < 4000; ++i) {
        ASSERT_EQ(mixed[i], 2 * quiet.samples[i]) << i;
    }
}

TEST_F(SoundSystemTest, PlayTypeZeroReturnsOnceTheSoundEnded) {
    // A quarter-second mono tone at 22,050 Hz.
    const int sound = LoadSound(tools::SineTone(1, 22050, 441, 0.25, 0.5), 1);
    const std::uint32_t before = platform::MonotonicMilliseconds();
    // Play type 0 returns only after the sound ends. The sound is then no longer playing, and at
    // least its 250 ms have passed on the monotonic clock.
    ASSERT_EQ(layer::PlaySoundHandle(sound, 0, 1), 0);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0);
    EXPECT_GE(platform::MonotonicMilliseconds() - before, 250u);
}

TEST_F(SoundSystemTest, BufferCountsAreBoundedAndBelowOneCountAsOne) {
    const std::vector<std::uint8_t> image = tools::WriteWav(kMonoSecond);
    // An image with 11 buffers is refused, and the table count stays unchanged. A count of 0 or -3
    // becomes 1.
    const int live = layer::sound_system.sounds.count();
    EXPECT_EQ(layer::CreateSoundFromFileImage(image.data(), static_cast<int>(image.size()), 11, -1),
              -1);
    EXPECT_EQ(layer::sound_system.sounds.count(), live);
    EXPECT_EQ(FindSound(LoadSound(kMonoSecond, 0))->buffer_count, 1);
    EXPECT_EQ(FindSound(LoadSound(kMonoSecond, -3))->buffer_count, 1);

    // The fixture made the log's temporary folder the current folder, so the relative name
    // resolves there.
    tree.write("tone.wav", std::string(image.begin(), image.end()));
    // From a file, 11 buffers are cut to 10 instead of refused. A missing file returns -1 and is
    // named in the log.
    const int built = layer::BuildSoundFromFile("tone.wav", 11, -1);
    ASSERT_NE(built, -1);
    EXPECT_EQ(FindSound(built)->buffer_count, 10);
    EXPECT_EQ(layer::BuildSoundFromFile("missing.wav", 1, -1), -1);
    EXPECT_NE(ReadLog().find("missing.wav"), std::string::npos);
}

// Each sound is a 10 ms tone at 8000 Hz, small enough for 4096 of them. The 4097th create is
// refused, and the log shows the table-full text.
TEST_F(SoundSystemTest, TheTableHolds4096SoundsAndReusesTheTopSlotWithANewCheck) {
    const std::vector<std::uint8_t> image =
        tools::WriteWav(tools::SineTone(1, 8000, 400, 0.01, 0.5));
    std::vector<int> handles;
    for (int i = 0; i < 4096; ++i) {
        handles.push_back(
            layer::CreateSoundFromFileImage(image.data(), static_cast<int>(image.size()), 1, -1));
        ASSERT_NE(handles.back(), -1);
    }
    EXPECT_EQ(layer::CreateSoundFromFileImage(image.data(), static_cast<int>(image.size()), 1, -1),
              -1);
    EXPECT_NE(ReadLog().find(std::string(layer::kSoundTableFullText).substr(0, 20)),
              std::string::npos);

    const int top = handles.back();
    ASSERT_EQ(layer::DeleteSoundHandle(top, 0), 0);
    const int again =
        layer::CreateSoundFromFileImage(image.data(), static_cast<int>(image.size()), 1, -1);
    // The low 16 bits select the slot, which is reused. The rest of the handle differs, so the
    // deleted handle is refused afterwards.
    EXPECT_EQ(again & 0xFFFF, top & 0xFFFF);
    EXPECT_NE(again, top);
    EXPECT_EQ(layer::PlaySoundHandle(top, 1, 1), -1);
    // Deleting every sound empties the table and leaves the mixer holding one buffer.
    EXPECT_EQ(layer::DeleteAllSoundHandles(0), 0);
    EXPECT_EQ(layer::sound_system.sounds.count(), 0);
    EXPECT_EQ(platform::TheAudioMixer().BufferCount(), 1) << "only the silent buffer is left";
}

TEST_F(SoundSystemTest, TheLoadModeTakesZeroToThree) {
    // Out-of-range values, 4 and -1, are refused and keep the stored mode at 2.
    EXPECT_EQ(layer::StoreSoundLoadMode(2), 0);
    EXPECT_EQ(layer::StoreSoundLoadMode(4), -1);
    EXPECT_EQ(layer::GetSoundLoadMode(), 2);
    EXPECT_EQ(layer::StoreSoundLoadMode(-1), -1);
    EXPECT_EQ(layer::GetSoundLoadMode(), 2);
}

TEST_F(SoundSystemTest, DamagedOrEmptyFilesLogAndFailWithoutEndingTheProgram) {
    const std::vector<std::uint8_t> whole = tools::WriteWav(kMonoSecond);
    // The failing inputs are an image with no samples, the first 30 bytes of a good image, and 200
    // bytes of noise.
    const std::vector<std::uint8_t> empty = tools::WriteWav(tools::PcmSound{1, 44100, {}});
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 30);
    const std::vector<std::uint8_t> noise(200, 0x5A);
    // The tracked allocation count must be unchanged after the three failures, so a failed load
    // releases everything it took. No sound stays in the table, and the log shows the
    // conversion-failed text.
    const std::size_t live = layer::ReadTrackedTotals().count;
    for (const auto* bytes : {&empty, &cut, &noise}) {
        EXPECT_EQ(
            layer::CreateSoundFromFileImage(bytes->data(), static_cast<int>(bytes->size()), 1, -1),
            -1);
    }
    EXPECT_EQ(layer::sound_system.sounds.count(), 0);
    EXPECT_EQ(layer::ReadTrackedTotals().count, live);
    EXPECT_NE(ReadLog().find(layer::kPcmConversionFailedText), std::string::npos);
}

}  // namespace
}  // namespace test
