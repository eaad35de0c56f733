#include "platform/audio/midi_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/audio/audio_mixer.h"
#include "tools/lib/media_writers/smf_writer.h"
#include "tools/lib/media_writers/sound_tones.h"

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// 480 ticks per quarter note at the default 500,000 µs: 960 ticks a second.
constexpr int kDivision = 480;

// A chord on every quarter note for 16 quarters (a seek skips notes begun before it).
std::vector<std::uint8_t> Chords() {
    tools::MidiTrack track{tools::ProgramChange(0, 0, 0)};
    for (std::uint32_t beat = 0; beat < 16; ++beat) {
        for (const int key : {60, 64, 67}) {
            track.push_back(tools::NoteOn(beat * kDivision, 0, key, 110));
            track.push_back(tools::NoteOff(beat * kDivision + kDivision / 2, 0, key));
        }
    }
    return tools::WriteSmf(0, kDivision, {track});
}

// A note on each quarter and the file's end after the fourth: 960 ticks, a second long.
std::vector<std::uint8_t> OneSecond() {
    tools::MidiTrack track{tools::ProgramChange(0, 0, 0)};
    for (std::uint32_t beat = 0; beat < 2; ++beat) {
        track.push_back(tools::NoteOn(beat * kDivision, 0, 60, 110));
        track.push_back(tools::NoteOff(beat * kDivision + kDivision / 2, 0, 60));
    }
    track.push_back({2 * kDivision, {0xFF, 0x01, 0x00}});
    return tools::WriteSmf(0, kDivision, {track});
}

// A file the synthesiser cannot read: its track states 6 bytes fewer than its events take, and
// the file ends where the track says it does.
std::vector<std::uint8_t> CutAtAShortLength() {
    std::vector<std::uint8_t> file = tools::StateTrackShort(Chords(), 0, 6);
    file.resize(file.size() - 6);
    return file;
}

std::vector<std::int16_t> RenderSeconds(double seconds) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * platform::kMixRate) * 2);
    platform::TheAudioMixer().Render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

class MidiSynthTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(platform::CanOpenSoundFont(kSoundFont));
        platform::StartMidiSynthLoading(kSoundFont);
        ASSERT_TRUE(platform::WaitForMidiSynth());
    }
    void TearDown() override { platform::EndMidiSynth(); }
};

TEST_F(MidiSynthTest, PlaysAFileAudiblyAndPausesAtItsTick) {
    const std::vector<std::uint8_t> file = Chords();
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
    const int tick = platform::GetMidiFileTick();
    EXPECT_NEAR(tick, 480, 30);

    platform::PauseMidiFile();
    RenderSeconds(1.0);
    EXPECT_EQ(platform::GetMidiFileTick(), tick);
    EXPECT_LT(tools::PeakOf(RenderSeconds(0.2)), 50) << "every note was silenced";

    ASSERT_TRUE(platform::ResumeMidiFile(tick));
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
    EXPECT_NEAR(platform::GetMidiFileTick(), tick + 480, 30);
}

TEST_F(MidiSynthTest, TheTempoFactorAndTheStartTickMoveThePlayer) {
    const std::vector<std::uint8_t> file = Chords();
    platform::SetMidiTempoFactor(2.0);
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 2000));
    RenderSeconds(0.5);
    EXPECT_NEAR(platform::GetMidiFileTick(), 2000 + 960, 40);
    platform::StopMidiFile();
    EXPECT_EQ(platform::GetMidiFileTick(), -1);
    EXPECT_FALSE(platform::ResumeMidiFile(0));
}

TEST_F(MidiSynthTest, TheGainScalesTheVoice) {
    const std::vector<std::uint8_t> file = Chords();
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
    platform::SetMidiGain(0.0f);
    EXPECT_EQ(tools::PeakOf(RenderSeconds(0.3)), 0);
    platform::SetMidiGain(1.0f);
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.3)), 1000);
}

TEST_F(MidiSynthTest, AFilePlaysAgainFromItsStartWhenItEnds) {
    const std::vector<std::uint8_t> file = OneSecond();
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
    RenderSeconds(0.9);
    EXPECT_NEAR(platform::GetMidiFileTick(), 864, 30);
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.3)), 1000);
    EXPECT_NEAR(platform::GetMidiFileTick(), 192, 30);
}

// Each render ends and the synthesiser's complaints about the file are a few lines, whatever it
// makes of the file; a file it reads plays after it.
TEST_F(MidiSynthTest, AFileItCannotReadEndsEachRenderWithAFewErrorLines) {
    const std::vector<std::uint8_t> cut = CutAtAShortLength();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(platform::PlayMidiFile(cut.data(), cut.size(), 0));
    RenderSeconds(1.0);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_LE(std::count(errors.begin(), errors.end(), '\n'), 3) << errors.substr(0, 500);
    const std::vector<std::uint8_t> file = Chords();
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
}

// A soundfont that cannot be opened fails the load before the synthesiser is made (it says
// nothing on standard error), and a load that failed is not tried again until the synthesiser's
// end.
TEST(MidiSynth, AMissingSoundFontFailsTheLoadAtOnceAndIsNotTriedAgainUntilTheEnd) {
    EXPECT_FALSE(platform::CanOpenSoundFont("/nonexistent/none.sf2"));
    testing::internal::CaptureStderr();
    platform::StartMidiSynthLoading("/nonexistent/none.sf2");
    EXPECT_FALSE(platform::WaitForMidiSynth());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kFailed);
    const std::uint8_t file[4] = {};
    EXPECT_FALSE(platform::PlayMidiFile(file, sizeof file, 0));
    platform::StartMidiSynthLoading(kSoundFont);
    EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kFailed);
    platform::EndMidiSynth();
    platform::StartMidiSynthLoading(kSoundFont);
    EXPECT_TRUE(platform::WaitForMidiSynth());
    platform::EndMidiSynth();
    EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
}

// An end at any moment of the load stops it between its steps and waits for it: nothing is
// left loaded or playing, a file waiting for the load is dropped, and a new load plays.
TEST(MidiSynth, AnEndDuringTheLoadEndsItClean) {
    const std::vector<std::uint8_t> file = Chords();
    std::mt19937 random(1214);
    for (int run = 0; run < 6; ++run) {
        platform::StartMidiSynthLoading(kSoundFont);
        platform::PlayMidiFile(file.data(), file.size(), 0);
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(0, 60)(random)));
        platform::EndMidiSynth();
        EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
        EXPECT_EQ(platform::GetMidiFileTick(), -1);
        EXPECT_EQ(tools::PeakOf(RenderSeconds(0.05)), 0);
    }
    platform::StartMidiSynthLoading(kSoundFont);
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
    ASSERT_TRUE(platform::WaitForMidiSynth());
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
    platform::EndMidiSynth();
}

}  // namespace
