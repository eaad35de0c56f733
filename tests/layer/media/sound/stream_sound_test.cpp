/*
 * Checks stream sounds, which refill a ring buffer from their sources while they play. It covers
 * the ring's size and priming, top-ups while serviced, ending by itself, and looping over several
 * sources. It also covers repeat counts, loop points, seeking, stop and resume, limits on sources,
 * turning a plain sound into a stream, rings shared between sounds, and data read from the file
 * during play. StreamSoundTest sets load mode 2, so WAV images load as streams, and PlayFor stands
 * in for the message pump. The pump advances the fake clock in 50 ms steps and services the
 * streams after each step.
 */
#include <gtest/gtest.h>

#include "layer/media/sound/sound_texts.h"
#include "layer/media/sound/stream_sound.h"
#include "tests/layer/media/sound/sound_fixture.h"
#include "tests/layer/media/sound_files/sound_files.h"
#include "tools/lib/media_writers/mpeg_frames.h"
#include "tools/lib/media_writers/ogg_writer.h"

namespace test {
namespace {

using layer::FindSound;

// The sample rate of the test tones; the capture is at platform::kMixRate.
constexpr int kRate = 22050;

class StreamSoundTest : public SoundSystemTest {
  protected:
    void SetUp() override {
        SoundSystemTest::SetUp();
        // Mode 2 makes a loaded WAV a stream: the first test finds stream_flag 1.
        layer::StoreSoundLoadMode(2);
    }

    // Without share, the sound has a ring of its own. Otherwise share is the handle of the sound
    // whose ring it uses, as the shared-ring test shows.
    static int LoadStream(const tools::PcmSound& sound, int share = -1) {
        const std::vector<std::uint8_t> image = tools::WriteWav(sound);
        return layer::CreateSoundFromFileImage(image.data(), static_cast<int>(image.size()), 1,
                                               share);
    }
    // Appends the image as a further source of the stream. The repeat value is passed on as it
    // stands.
    static int AddSource(int handle, const tools::PcmSound& sound, int repeat) {
        const std::vector<std::uint8_t> image = tools::WriteWav(sound);
        return layer::AddStreamImage(image.data(), static_cast<int>(image.size()), repeat, handle,
                                     2, -1);
    }

    // Plays on for the time, servicing the streams every 50 ms as the message pump would.
    void PlayFor(int milliseconds) const {
        // Runs in 50 ms steps and rounds up: a time that is not a multiple of 50 plays the next
        // multiple of 50.
        for (int passed = 0; passed < milliseconds; passed += 50) {
            Advance(50);
            layer::ServiceStreamSounds();
        }
    }

    // The pitch of the mix over a stretch of the capture taken so far, in seconds.
    static double PitchAt(const std::vector<std::int16_t>& capture, double from, double length) {
        // Turns seconds into frame counts for the 2-channel capture.
        return tools::MeasurePitch(capture, 2, platform::kMixRate,
                                   static_cast<std::size_t>(from * platform::kMixRate),
                                   static_cast<std::size_t>(length * platform::kMixRate));
    }

    // Mono at kRate with amplitude 0.5.
    static tools::PcmSound Tone(double hertz, double seconds) {
        return tools::SineTone(1, kRate, hertz, seconds, 0.5);
    }
};

// Ten seconds of stereo 44,100 Hz is 176,400 bytes a second. The ring of 1,058,400 bytes is 6 s,
// and the first fill of 705,600 bytes is 4 s.
TEST_F(StreamSoundTest, TheRingHoldsSixSecondsPrimesFourAndPassesTopItUp) {
    const int sound = LoadStream(tools::SineTone(2, 44100, 440, 10.0, 0.5));
    ASSERT_NE(sound, -1);
    const layer::SoundRecord* record = FindSound(sound);
    EXPECT_EQ(record->stream_flag, 1);
    EXPECT_EQ(record->ring_size, 1'058'400);
    EXPECT_EQ(record->write_offset, 705'600);
    EXPECT_EQ(record->low_water, 0);
    layer::PlaySoundHandle(sound, 1, 1);
    Advance(100);
    layer::ServiceStreamSounds();
    // 22,048 bytes is an eighth of a second, 22,050 bytes, cut to whole 4-byte frames.
    EXPECT_EQ(record->write_offset, 705'600 + 22'048) << "4 seconds or less but 3 or more ahead";
    Advance(2000);
    layer::ServiceStreamSounds();
    // 2.1 s played: the pass writes up to 3 seconds ahead, in 1/128 s, in whole blocks.
    const int written = 705'600 + 22'048;
    // 370,440 bytes is 2.1 s. Worked: 727,648 - 370,440 = 357,208, and 357,208 * 128 / 176,400 =
    // 259 in integer division. Then 384 - 259 = 125, and 125 * 176,400 / 128 = 172,265, cut to
    // 172,264 by the 4-byte rounding. The expected offset is therefore 899,912.
    const int eighths = (written - 370'440) * 128 / 176'400;
    EXPECT_EQ(record->write_offset, written + (384 - eighths) * 176'400 / 128 / 4 * 4);
}

TEST_F(StreamSoundTest, AStreamThatDoesNotLoopStopsByItselfAfterItsEnd) {
    const int sound = LoadStream(Tone(440, 1.0));
    layer::PlaySoundHandle(sound, 1, 1);
    // A one-second tone is still playing at 0.8 s and has stopped by 1.4 s without a stop call.
    PlayFor(800);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 1);
    PlayFor(600);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0);
    const std::vector<std::int16_t> capture = platform::TakeManualAudioCapture();
    EXPECT_NEAR(PitchAt(capture, 0.2, 0.6), 440, 5);
    // The tail from 1.1 s of 44,100 Hz stereo onward must stay under a peak of 10.
    EXPECT_LT(tools::PeakOf(
                  std::vector<std::int16_t>(capture.begin() + 44100 * 2 * 11 / 10, capture.end())),
              10)
        << "silence after the end";
}

// Serviced only when it asks, as the pump of a window away from the screen does, a stream plays
// its whole tone without a gap and is silent after its end; then, as before it played, no service
// is asked for.
TEST_F(StreamSoundTest, ServicedOnlyWhenItAsksAStreamPlaysToItsEndWithoutAGap) {
    const int sound = LoadStream(Tone(440, 8.0));
    // Before play and after the end, -1 means no service is due.
    EXPECT_EQ(layer::SoundServiceDueIn(), -1);
    layer::PlaySoundHandle(sound, 1, 1);
    // The loop advances exactly the time asked for each pass. The 10 s cap ends the loop if the
    // stream never stops.
    for (int played = 0; layer::IsSoundHandlePlaying(sound) == 1 && played < 10'000;) {
        const int due = layer::SoundServiceDueIn();
        ASSERT_GT(due, 0);
        Advance(due);
        layer::ServiceStreamSounds();
        played += due;
    }
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0);
    EXPECT_EQ(layer::SoundServiceDueIn(), -1);
    const std::vector<std::int16_t> capture = platform::TakeManualAudioCapture();
    // The pitch is checked every half second, from 0.1 s to 7.1 s, so a gap between top-ups would
    // show.
    for (double from = 0.1; from < 7.5; from += 0.5)
        EXPECT_NEAR(PitchAt(capture, from, 0.4), 440, 5) << "at " << from << " s";
    // 8.05 s into 44,100 Hz stereo, just after the 8 s tone.
    constexpr std::size_t kAfterTheEnd = 44100 * 2 * 805 / 100;
    ASSERT_GT(capture.size(), kAfterTheEnd);
    EXPECT_LT(
        tools::PeakOf(std::vector<std::int16_t>(capture.begin() + kAfterTheEnd, capture.end())), 10)
        << "silence after the end";
}

// Past the first fill, each pass tops the ring up by less than the eighth of a second of
// silence that follows the data: the silence fills what the pass's lock holds and no more.
TEST_F(StreamSoundTest, StreamsPlayedOnceRunToTheirEndInsideATopUp) {
    // MPEG-1 Layer III, 128 kbit/s, 44,100 Hz, stereo: 417-byte frames of 1152 samples.
    std::vector<std::uint8_t> mp3;
    // 200 frames of 1152 samples is 230,400 samples, about 5.2 s at 44,100 Hz.
    for (int frame = 0; frame < 200; ++frame) {
        tools::Append(mp3, tools::MpegFrame(0xFFFB9000, 417));
    }
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"WAV", tools::WriteWav(Tone(440, 5.0))}, {"MP3", mp3}};
    for (const auto& [name, image] : files) {
        const int sound =
            layer::CreateSoundFromFileImage(image.data(), static_cast<int>(image.size()), 1, -1);
        ASSERT_NE(sound, -1) << name;
        const int length = layer::GetSoundHandleLengthMs(sound);
        EXPECT_GT(length, 4500) << name;
        layer::PlaySoundHandle(sound, 1, 1);
        // The sound must still play 200 ms before its end and must have stopped by 400 ms after
        // it.
        PlayFor(length - 200);
        EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 1) << name;
        PlayFor(600);
        EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0) << name;
        EXPECT_EQ(layer::DeleteSoundHandle(sound, 0), 0) << name;
    }
}

// A stream sound keeps a copy of its file's own data, whatever follows it in the file.
TEST_F(StreamSoundTest, AStreamSoundHoldsOnlyItsFilesOwnData) {
    std::vector<std::uint8_t> mp3;
    for (int frame = 0; frame < 40; ++frame) {
        tools::Append(mp3, tools::MpegFrame(0xFFFB9000, 417));
    }
    const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
        {"WAV", tools::WriteWav(Tone(440, 1.0))},
        {"Ogg Vorbis", tools::WriteOggVorbis(Tone(440, 1.0))},
        {"MP3", mp3}};
    for (const auto& [name, image] : files) {
        for (const TailedStream::Tail tail :
             {TailedStream::Tail::kZeros, TailedStream::Tail::kJunk}) {
            // The image is followed by 1 GiB of zeros or junk. The sound must record exactly the
            // image's size and read at most 1 MiB, so the tail is never consumed.
            TailedStream tailed(image, std::int64_t{1} << 30, tail);
            // An empty sound, which AddStreamSound then fills from the stream.
            const int sound = layer::AddSoundData(-1);
            int close_stream = 0;
            ASSERT_EQ(layer::AddStreamSound(tailed.stream(), 0, sound, 2, &close_stream, -1), 0)
                << name;
            EXPECT_EQ(FindSound(sound)->sources[0].image_size, static_cast<int>(image.size()))
                << name;
            EXPECT_LE(tailed.bytes_read(), 1 << 20) << name;
            EXPECT_EQ(layer::DeleteSoundHandle(sound, 0), 0);
        }
    }
}

TEST_F(StreamSoundTest, LoopingPlaysTheSourcesInTurnWithoutAGap) {
    const int sound = LoadStream(Tone(300, 1.0));
    ASSERT_EQ(AddSource(sound, Tone(600, 1.0), 0), 0);
    // The length is the sum of the two one-second sources.
    EXPECT_EQ(layer::GetSoundHandleLengthMs(sound), 2000);
    // Play type 3 loops, so at 2.1 s the first source plays again and the position reads about
    // 1000 ms.
    layer::PlaySoundHandle(sound, 3, 1);
    PlayFor(3000);
    const std::vector<std::int16_t> capture = platform::TakeManualAudioCapture();
    EXPECT_NEAR(PitchAt(capture, 0.1, 0.8), 300, 5);
    EXPECT_NEAR(PitchAt(capture, 1.1, 0.8), 600, 5);
    EXPECT_NEAR(PitchAt(capture, 2.1, 0.8), 300, 5);
    EXPECT_NEAR(layer::GetSoundHandlePlayPositionMs(sound), 1000, 60) << "the position wraps";
}

TEST_F(StreamSoundTest, ARepeatCountOfTwoPlaysASourceThreeTimes) {
    const int sound = layer::AddSoundData(-1);
    // A repeat of 2 gives 1.5 s at 300 Hz before the 600 Hz half second. The sound has stopped by
    // 2.5 s.
    ASSERT_EQ(AddSource(sound, Tone(300, 0.5), 2), 0);
    ASSERT_EQ(AddSource(sound, Tone(600, 0.5), 0), 0);
    layer::PlaySoundHandle(sound, 1, 1);
    PlayFor(2500);
    const std::vector<std::int16_t> capture = platform::TakeManualAudioCapture();
    EXPECT_NEAR(PitchAt(capture, 0.05, 1.4), 300, 5);
    EXPECT_NEAR(PitchAt(capture, 1.55, 0.4), 600, 5);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0);
}

TEST_F(StreamSoundTest, AfterALoopJumpThePositionGoesOnFromTheLoopPoint) {
    // From the expected pitches, second n of the stepped tone is at 200 + 100 * n Hz.
    const int sound = LoadStream(tools::SteppedTone(1, kRate, 30));
    ASSERT_EQ(layer::SetSoundLoopPointMs(10000, sound), 0);
    layer::PlaySoundHandle(sound, 3, 1);
    PlayFor(29000);
    EXPECT_NEAR(layer::GetSoundHandlePlayPositionMs(sound), 29000, 60);
    PlayFor(2000);
    // After 31 s: the 30 s end, then back to 10 s, plus 1 s, gives 11,000 ms.
    EXPECT_NEAR(layer::GetSoundHandlePlayPositionMs(sound), 11000, 60);
    const std::vector<std::int16_t> capture = platform::TakeManualAudioCapture();
    EXPECT_NEAR(PitchAt(capture, 29.1, 0.8), 200 + 100 * 29, 10);
    EXPECT_NEAR(PitchAt(capture, 30.1, 0.8), 200 + 100 * 10, 10) << "second 10 after second 29";
}

TEST_F(StreamSoundTest, PositionsAndSeeksReadOffASteppedTone) {
    const int sound = LoadStream(tools::SteppedTone(1, kRate, 30));
    EXPECT_EQ(layer::GetSoundHandleLengthMs(sound), 30000);
    ASSERT_EQ(layer::SetSoundHandlePositionMs(12500, sound), 0);
    // A play without restart starts at the seek point, so second 12 is heard first and second 13
    // half a second later.
    layer::PlaySoundHandle(sound, 1, 0);
    PlayFor(2000);
    EXPECT_NEAR(layer::GetSoundHandlePlayPositionMs(sound), 14500, 60);
    std::vector<std::int16_t> capture = platform::TakeManualAudioCapture();
    EXPECT_NEAR(PitchAt(capture, 0.1, 0.35), 200 + 100 * 12, 10);
    EXPECT_NEAR(PitchAt(capture, 0.6, 0.8), 200 + 100 * 13, 10);

    // Seeking a playing stream stops it, so its ring does not loop what it holds.
    ASSERT_EQ(layer::SetSoundHandlePositionMs(3000, sound), 0);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0);
    EXPECT_EQ(layer::GetSoundHandlePlayPositionMs(sound), 3000);
    // 30,000 ms is the full length, so this seek is refused.
    EXPECT_EQ(layer::SetSoundHandlePositionMs(30000, sound), -1);
    EXPECT_EQ(layer::GetSoundHandlePlayPositionMs(sound), 3000) << "a refused seek changes nothing";
    layer::PlaySoundHandle(sound, 1, 0);
    PlayFor(500);
    capture = platform::TakeManualAudioCapture();
    // The capture's length in seconds, less 0.4, looks at the end of the half second played from 3
    // s.
    EXPECT_NEAR(PitchAt(capture, capture.size() / 2.0 / platform::kMixRate - 0.4, 0.35),
                200 + 100 * 3, 10);
}

TEST_F(StreamSoundTest, StoppingPausesAndARestartBeginsAgain) {
    const int sound = LoadStream(tools::SteppedTone(1, kRate, 10));
    layer::PlaySoundHandle(sound, 1, 1);
    PlayFor(2500);
    layer::StopSoundHandle(sound);
    // A second played while stopped must not move the position.
    PlayFor(1000);
    EXPECT_NEAR(layer::GetSoundHandlePlayPositionMs(sound), 2500, 60);
    layer::PlaySoundHandle(sound, 1, 0);
    PlayFor(500);
    EXPECT_NEAR(layer::GetSoundHandlePlayPositionMs(sound), 3000, 60);
    // Playing again without restart resumes at 2.5 s; restarting begins at 0.
    layer::PlaySoundHandle(sound, 1, 1);
    PlayFor(500);
    EXPECT_NEAR(layer::GetSoundHandlePlayPositionMs(sound), 500, 60);
}

TEST_F(StreamSoundTest, SourcesAreThreeAtMostAndOfOneFormat) {
    const int sound = LoadStream(Tone(300, 0.2));
    EXPECT_EQ(AddSource(sound, Tone(400, 0.2), 0), 0);
    EXPECT_EQ(AddSource(sound, Tone(500, 0.2), 0), 0);
    // The first source and two added make three, so a fourth is refused and the log shows the
    // limit text.
    EXPECT_EQ(AddSource(sound, Tone(600, 0.2), 0), -1);
    EXPECT_NE(ReadLog().find(std::string(layer::kStreamSourcesFullText).substr(0, 20)),
              std::string::npos);
    const int other = LoadStream(Tone(300, 0.2));
    // A stereo source on a mono stream is refused as a format mismatch.
    EXPECT_EQ(AddSource(other, tools::SineTone(2, kRate, 400, 0.2, 0.5), 0), -1);
    EXPECT_NE(ReadLog().find(layer::kStreamFormatMismatchText), std::string::npos);
    // The call returns 0 but only logs, and the first source's repeat count stays 0.
    EXPECT_EQ(layer::SetSoundLoopPointMs(100, sound), 0) << "refused, yet 0";
    EXPECT_NE(ReadLog().find(std::string(layer::kLoopPointManySourcesText).substr(0, 20)),
              std::string::npos);
    EXPECT_EQ(FindSound(sound)->sources[0].repeat_count, 0);
}

TEST_F(StreamSoundTest, ALoopPointTurnsAPlainSoundIntoAStreamUnderItsHandle) {
    // Mode 0 loads a plain sound with 3 buffers.
    layer::StoreSoundLoadMode(0);
    const int sound = LoadSound(Tone(300, 1.0), 3);
    ASSERT_EQ(FindSound(sound)->stream_flag, 0);
    ASSERT_EQ(layer::SetSoundLoopPointMs(500, sound), 0);
    ASSERT_NE(FindSound(sound), nullptr);
    EXPECT_EQ(FindSound(sound)->stream_flag, 1);
    // 500 ms at 22,050 Hz is 11,025 samples.
    EXPECT_EQ(FindSound(sound)->sources[0].loop_sample, kRate / 2);
    layer::PlaySoundHandle(sound, 3, 1);
    // 1.8 s of play is the full second, then 0.5 s to 0.8 s again.
    PlayFor(1800);
    EXPECT_NEAR(layer::GetSoundHandlePlayPositionMs(sound), 800, 60)
        << "1 s, then 0.5 to 1 s again";
}

TEST_F(StreamSoundTest, AStreamWithoutSourcesDoesNotPlay) {
    const int sound = layer::AddSoundData(-1);
    // A sound with no sources is forced to stream, so play is refused while delete still succeeds.
    FindSound(sound)->stream_flag = 1;
    EXPECT_EQ(layer::PlaySoundHandle(sound, 3, 1), -1);
    EXPECT_EQ(layer::DeleteSoundHandle(sound, 0), 0);
}

TEST_F(StreamSoundTest, ASharedRingServesOneSoundAtATimeAndOutlivesItsOwner) {
    const int owner = LoadStream(Tone(300, 2.0));
    // Passing the owner's handle makes the new sound use the owner's ring and raises its sharer
    // count.
    const int sharer = LoadStream(Tone(600, 2.0), owner);
    ASSERT_EQ(FindSound(sharer)->owner, owner);
    EXPECT_EQ(FindSound(owner)->sharer_count, 1);
    layer::PlaySoundHandle(owner, 3, 1);
    PlayFor(500);
    // Starting the sharer stops the owner, so 0.6 s into the capture the 600 Hz tone plays.
    layer::PlaySoundHandle(sharer, 3, 1);
    EXPECT_EQ(layer::IsSoundHandlePlaying(owner), 0) << "the sharer took the ring over";
    PlayFor(500);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sharer), 1);
    const std::vector<std::int16_t> capture = platform::TakeManualAudioCapture();
    EXPECT_NEAR(PitchAt(capture, 0.6, 0.35), 600, 10);

    // Deleting the owner keeps its record while it is shared. Deleting the sharer then removes
    // both and empties the table.
    EXPECT_EQ(layer::DeleteSoundHandle(owner, 0), 0);
    EXPECT_NE(FindSound(owner), nullptr) << "kept while shared";
    EXPECT_EQ(layer::DeleteSoundHandle(sharer, 0), 0);
    EXPECT_EQ(FindSound(owner), nullptr);
    EXPECT_EQ(layer::sound_system.sounds.count(), 0);
}

TEST_F(StreamSoundTest, ReadingFromTheFileWhilePlayingGivesTheSameSound) {
    const std::vector<std::uint8_t> image = tools::WriteWav(tools::SteppedTone(1, kRate, 3));
    tree.write("steps.wav", std::string(image.begin(), image.end()));
    // Mode 3 with a file gives storage type 3, and the data is read from the file during play. At
    // 2.1 s, second 2 of the stepped tone gives 400 Hz.
    layer::StoreSoundLoadMode(3);
    const int sound = layer::BuildSoundFromFile("steps.wav", 1, -1);
    ASSERT_NE(sound, -1);
    EXPECT_EQ(FindSound(sound)->sources[0].storage_type, 3);
    layer::PlaySoundHandle(sound, 1, 1);
    PlayFor(3500);
    const std::vector<std::int16_t> capture = platform::TakeManualAudioCapture();
    EXPECT_NEAR(PitchAt(capture, 2.1, 0.8), 400, 10);
    EXPECT_EQ(layer::DeleteSoundHandle(sound, 0), 0);
}

}  // namespace
}  // namespace test
