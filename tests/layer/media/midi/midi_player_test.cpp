#include <gtest/gtest.h>

#include <mutex>

#include "layer/media/midi/builtin_midi_player.h"
#include "layer/media/midi/smf_tempo_map.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/midi_synth.h"
#include "tests/layer/core/log_capture.h"
#include "tools/lib/media_writers/smf_writer.h"
#include "tools/lib/media_writers/sound_tones.h"

namespace test {
namespace {

constexpr int kDivision = 480;

// A chord every quarter note; 500,000 µs a quarter (960 ticks a second) until tick 960, then
// 250,000 µs (1,920 ticks a second), in a tempo track beside the notes.
std::vector<tools::MidiTrack> TwoTempoTracks() {
    tools::MidiTrack tempo{tools::TempoChange(0, 500000), tools::TempoChange(960, 250000)};
    tools::MidiTrack notes{tools::ProgramChange(0, 0, 0)};
    for (std::uint32_t beat = 0; beat < 64; ++beat) {
        for (const int key : {60, 64, 67}) {
            notes.push_back(tools::NoteOn(beat * kDivision, 0, key, 110));
            notes.push_back(tools::NoteOff(beat * kDivision + kDivision / 2, 0, key));
        }
    }
    return {tempo, notes};
}

std::vector<std::uint8_t> TwoTempoSong() {
    return tools::WriteSmf(1, kDivision, TwoTempoTracks());
}

// The song with 128 empty tracks between its tempo and its notes: more than the synthesiser
// plays, the notes in a track past them.
std::vector<std::uint8_t> TwoTempoSongOf130Tracks() {
    std::vector<tools::MidiTrack> tracks = TwoTempoTracks();
    tracks.insert(tracks.begin() + 1, 128, tools::MidiTrack{});
    return tools::WriteSmf(1, kDivision, tracks);
}

TEST(SmfTempoMap, TurnsMillisecondsIntoTicksAcrossTempoChanges) {
    const std::vector<std::uint8_t> song = TwoTempoSong();
    layer::SmfTempoMap map;
    ASSERT_TRUE(layer::ParseSmfTempoMap(song.data(), song.size(), &map));
    EXPECT_EQ(map.division, kDivision);
    ASSERT_EQ(map.changes.size(), 2u);
    const std::pair<int, int> cases[] = {
        {0, 0}, {500, 480}, {1000, 960}, {1500, 1920}, {2000, 2880}};
    for (const auto& [milliseconds, tick] : cases) {
        EXPECT_EQ(layer::SmfTickAtMilliseconds(map, milliseconds), tick) << milliseconds;
    }
    // No tempo event: 120 beats a minute.
    const std::vector<std::uint8_t> plain = tools::WriteSmf(0, 96, {{tools::NoteOn(0, 0, 60, 90)}});
    ASSERT_TRUE(layer::ParseSmfTempoMap(plain.data(), plain.size(), &map));
    EXPECT_EQ(layer::SmfTickAtMilliseconds(map, 1000), 192);
}

TEST(SmfTempoMap, TimeCodeDivisionCountsTicksPerSecond) {
    std::vector<std::uint8_t> song = tools::WriteSmf(0, 0xE728, {{}});  // 25 frames of 40 ticks
    layer::SmfTempoMap map;
    ASSERT_TRUE(layer::ParseSmfTempoMap(song.data(), song.size(), &map));
    EXPECT_EQ(layer::SmfTickAtMilliseconds(map, 1500), 1500);
    // 25 frames of 255 ticks: the latest time is past the last tick an int holds.
    song = tools::WriteSmf(0, 0xE7FF, {{}});
    ASSERT_TRUE(layer::ParseSmfTempoMap(song.data(), song.size(), &map));
    EXPECT_EQ(layer::SmfTickAtMilliseconds(map, 2147483647), 2147483647);
}

TEST(SmfTempoMap, DamagedFilesReadAsFarAsTheyGo) {
    const std::vector<std::uint8_t> song = TwoTempoSong();
    layer::SmfTempoMap map;
    for (std::size_t cut = 0; cut < 40; ++cut) {
        if (layer::ParseSmfTempoMap(song.data(), cut, &map)) {
            EXPECT_GE(cut, 14u);
            EXPECT_LE(map.changes.size(), 2u);
        }
    }
    const std::vector<std::uint8_t> noise(100, 0xFF);
    EXPECT_FALSE(layer::ParseSmfTempoMap(noise.data(), noise.size(), &map));
}

std::vector<std::int16_t> RenderSeconds(double seconds) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * platform::kMixRate) * 2);
    platform::TheAudioMixer().Render(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

// A play, then the wait for the synthesiser's load that it started on the worker.
int PlayLoaded(int list, int start_milliseconds) {
    const int played = GGSPlay(1, list, start_milliseconds);
    platform::WaitForMidiSynth();
    return played;
}

class BuiltInMidiPlayer : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(GGSSetDevice(-1, 0), 0);
        song_ = TwoTempoSong();
        ASSERT_EQ(GGSReadList(song_.data(), static_cast<int>(song_.size()), 1, 3), 0);
    }
    void TearDown() override { GGSFree(); }

    std::vector<std::uint8_t> song_;
};

TEST_F(BuiltInMidiPlayer, PlaysAListAudiblyAndEachPauseToggles) {
    ASSERT_EQ(PlayLoaded(3, 0), 0);
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
    EXPECT_NEAR(platform::GetMidiFileTick(), 480, 30);
    GGSPause();
    const int tick = platform::GetMidiFileTick();
    RenderSeconds(0.3);
    EXPECT_LT(tools::PeakOf(RenderSeconds(0.3)), 50);
    GGSPause();
    RenderSeconds(0.25);
    EXPECT_NEAR(platform::GetMidiFileTick(), tick + 240, 30) << "resumed where it paused";
    GGSMasterVolume(-127);
    EXPECT_EQ(tools::PeakOf(RenderSeconds(0.2)), 0);
    GGSMasterVolume(0);
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
    GGSStop();
    EXPECT_EQ(platform::GetMidiFileTick(), -1);
}

TEST_F(BuiltInMidiPlayer, StartsPastATempoChangeAtItsTickAndDepthFiftyDoublesTheTempo) {
    ASSERT_EQ(PlayLoaded(3, 1500), 0);
    RenderSeconds(0.01);
    EXPECT_NEAR(platform::GetMidiFileTick(), 1920, 30);
    GGSTempoDepth(50);
    RenderSeconds(0.25);
    EXPECT_NEAR(platform::GetMidiFileTick(), 1920 + 2 * 480, 40);
    GGSTempoDepth(-100);
    RenderSeconds(0.5);
    EXPECT_NEAR(platform::GetMidiFileTick(), 1920 + 2 * 480 + 480, 40) << "half the tempo";
}

// The synthesiser is handed the file made whole: a track that states fewer bytes than its events
// take, a file wrapped in RMID and one of more tracks than it plays play; a file that cannot be
// made whole leaves no list.
TEST_F(BuiltInMidiPlayer, ListsAreMadeWholeOrRefused) {
    const std::vector<std::uint8_t> forms[] = {tools::StateTrackShort(song_, 0, 4),
                                               tools::WrapInRmid(song_), TwoTempoSongOf130Tracks()};
    for (const std::vector<std::uint8_t>& form : forms) {
        ASSERT_EQ(GGSReadList(form.data(), static_cast<int>(form.size()), 1, 4), 0);
        ASSERT_EQ(PlayLoaded(4, 0), 0);
        EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
        EXPECT_NEAR(platform::GetMidiFileTick(), 480, 30);
        GGSStop();
    }
    const std::vector<std::uint8_t> time_code =
        tools::WriteSmf(0, 0xE728, {{tools::NoteOn(0, 0, 60, 100)}});
    EXPECT_EQ(GGSReadList(time_code.data(), static_cast<int>(time_code.size()), 1, 4), -1);
    EXPECT_EQ(GGSPlay(1, 4, 0), -1) << "the list read before is gone";
}

// The device, the lists and the tempo are set up without the synthesiser. A play while it loads
// (the mixer held, so the load cannot end meanwhile) returns at once, and its music starts when
// the load ends, at the tempo set before; paused meanwhile, it starts at the next pause toggle.
TEST_F(BuiltInMidiPlayer, APlayDuringTheLoadReturnsAtOnceAndSoundsWhenTheLoadEnds) {
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused during the load" : "played during the load");
        GGSTempoDepth(10);
        EXPECT_EQ(GGSPlay(1, 4, 0), -1);
        EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded)
            << "no list, nothing to load for";
        {
            const std::lock_guard held(platform::TheAudioMixer().Mutex());
            ASSERT_EQ(GGSPlay(1, 3, 0), 0);
            EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kLoading)
                << "the play did not wait for the load";
            if (paused) {
                GGSPause();
            }
            EXPECT_EQ(platform::GetMidiFileTick(), 0);
        }
        ASSERT_TRUE(platform::WaitForMidiSynth());
        if (paused) {
            EXPECT_EQ(tools::PeakOf(RenderSeconds(0.3)), 0);
            GGSPause();
        }
        EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
        EXPECT_NEAR(platform::GetMidiFileTick(), 576, 30) << "480 ticks at 1.2 times the tempo";
        GGSFree();
        EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
        SetUp();
    }
}

// A list read asks for the load, which starts once the game's first frame is over: the first
// frame shown loads nothing, the second starts the load; with no list read, frames load nothing
// until one is.
TEST_F(BuiltInMidiPlayer, AListReadStartsTheLoadOnceTheFirstFrameIsOver) {
    layer::NoteFrameShownToMidiPlayer();
    EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
    layer::NoteFrameShownToMidiPlayer();
    EXPECT_NE(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
    ASSERT_TRUE(platform::WaitForMidiSynth());
    ASSERT_EQ(GGSPlay(1, 3, 0), 0);
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);

    GGSFree();
    ASSERT_EQ(GGSSetDevice(-1, 0), 0);
    for (int frame = 0; frame < 3; ++frame) {
        layer::NoteFrameShownToMidiPlayer();
    }
    EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
    ASSERT_EQ(GGSReadList(song_.data(), static_cast<int>(song_.size()), 1, 3), 0);
    EXPECT_NE(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
}

TEST_F(BuiltInMidiPlayer, UnknownOrDeletedListsDoNotPlay) {
    EXPECT_EQ(GGSPlay(1, 4, 0), -1);
    GGSDeleteList(3);
    EXPECT_EQ(GGSPlay(1, 3, 0), -1);
    EXPECT_EQ(GGSReadList(nullptr, 10, 1, 5), -1);
    EXPECT_NE(layer::FindBuiltInMidiEntry("GGSPlay"), nullptr);
    EXPECT_EQ(layer::FindBuiltInMidiEntry("GGSViewList"), nullptr);
}

// Without the soundfont the device is refused and the log names the soundfont once; list reads,
// frames and plays load nothing (the synthesiser says nothing on standard error), and plays fail.
class BuiltInMidiPlayerWithoutSoundFont : public LogCapture {
  protected:
    void SetUp() override {
        LogCapture::SetUp();
        layer::midi_sound_font = "/nonexistent/none.sf2";
    }
    void TearDown() override {
        GGSFree();
        layer::midi_sound_font = layer::kGeneralMidiSoundFont;
        LogCapture::TearDown();
    }
};

TEST_F(BuiltInMidiPlayerWithoutSoundFont, IsNamedOnceAndLoadsNothing) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(GGSSetDevice(-1, 0), -1);
    const std::vector<std::uint8_t> song = TwoTempoSong();
    ASSERT_EQ(GGSReadList(song.data(), static_cast<int>(song.size()), 1, 3), 0);
    for (int frame = 0; frame < 3; ++frame) {
        layer::NoteFrameShownToMidiPlayer();
    }
    EXPECT_EQ(GGSPlay(1, 3, 0), -1);
    EXPECT_EQ(GGSPlay(1, 3, 0), -1);
    EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::string log = ReadLog();
    std::size_t named = 0;
    for (std::size_t at = log.find("none.sf2"); at != std::string::npos;
         at = log.find("none.sf2", at + 1)) {
        ++named;
    }
    EXPECT_EQ(named, 1u) << log;
}

}  // namespace
}  // namespace test
