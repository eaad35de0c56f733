#include "platform/audio/midi_synth.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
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

// An organ note held by the sustain pedal, its key let go at once, in a file of 16 seconds.
std::vector<std::uint8_t> HeldByThePedal() {
    constexpr int kOrgan = 19;
    constexpr int kSustainPedal = 64;
    tools::MidiTrack track{tools::ProgramChange(0, 0, kOrgan),
                           tools::ControlChange(0, 0, kSustainPedal, 127),
                           tools::NoteOn(0, 0, 60, 110), tools::NoteOff(kDivision / 4, 0, 60)};
    track.push_back({32 * kDivision, {0xFF, 0x01, 0x00}});
    return tools::WriteSmf(0, kDivision, {track});
}

std::uint64_t FramesOf(double seconds) {
    return static_cast<std::uint64_t>(seconds * platform::kMixRate);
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

// Loaded with nothing to play, the synthesiser is not rendered. A file renders it from its play
// on; once the file stops, is paused or stops by itself (one it cannot read), only until what
// it played has died away; a resume renders it again at once, on time.
TEST_F(MidiSynthTest, IsRenderedOnlyWhileAFilePlaysOrDiesAway) {
    std::uint64_t rendered = platform::MidiSynthFramesRendered();
    RenderSeconds(2.0);
    EXPECT_EQ(platform::MidiSynthFramesRendered(), rendered) << "nothing has played";
    const std::vector<std::uint8_t> chords = Chords();
    const std::vector<std::uint8_t> cut = CutAtAShortLength();
    struct Ending {
        const char* name;
        const std::vector<std::uint8_t>& file;
        void (*end)();
    };
    const Ending endings[] = {{"stopped", chords, platform::StopMidiFile},
                              {"unreadable", cut, [] {}},
                              {"paused", chords, platform::PauseMidiFile}};
    testing::internal::CaptureStderr();
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        ASSERT_TRUE(platform::PlayMidiFile(ending.file.data(), ending.file.size(), 0));
        rendered = platform::MidiSynthFramesRendered();
        RenderSeconds(0.5);
        if (&ending.file == &chords) {
            EXPECT_EQ(platform::MidiSynthFramesRendered() - rendered, FramesOf(0.5));
        }
        ending.end();
        RenderSeconds(3.0);
        EXPECT_LT(platform::MidiSynthFramesRendered() - rendered, FramesOf(0.5 + 2.0))
            << "what it played died away within 2 s";
        rendered = platform::MidiSynthFramesRendered();
        RenderSeconds(1.0);
        EXPECT_EQ(platform::MidiSynthFramesRendered(), rendered);
    }
    testing::internal::GetCapturedStderr();
    const int tick = platform::GetMidiFileTick();
    ASSERT_TRUE(platform::ResumeMidiFile(tick));
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
    EXPECT_EQ(platform::MidiSynthFramesRendered() - rendered, FramesOf(0.5));
    EXPECT_NEAR(platform::GetMidiFileTick(), tick + 480, 30);
}

// A note the sustain pedal holds is let go by a pause and by a stop, as every other note is:
// it does not ring on.
void ExpectThePedalLetGoBy(void (*end)()) {
    const std::vector<std::uint8_t> file = HeldByThePedal();
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
    EXPECT_GT(tools::PeakOf(RenderSeconds(1.0)), 1000) << "held by the pedal";
    end();
    RenderSeconds(3.0);
    EXPECT_EQ(tools::PeakOf(RenderSeconds(0.5)), 0);
}

TEST_F(MidiSynthTest, APauseLetsGoOfANoteThePedalHolds) {
    ExpectThePedalLetGoBy(platform::PauseMidiFile);
}

TEST_F(MidiSynthTest, AStopLetsGoOfANoteThePedalHolds) {
    ExpectThePedalLetGoBy(platform::StopMidiFile);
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

// Polls until every load worker, abandoned ones among them, has ended; false after a minute.
bool AwaitNoLoadWorker() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (platform::MidiSynthWorkersRunning() != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A load begun after the ends before it loads and plays the file audibly.
void ExpectALoadThatPlays(const std::vector<std::uint8_t>& file) {
    platform::StartMidiSynthLoading(kSoundFont);
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
    ASSERT_TRUE(platform::WaitForMidiSynth());
    EXPECT_GT(tools::PeakOf(RenderSeconds(0.5)), 1000);
    platform::EndMidiSynth();
}

// A load held as long as a test likes: its soundfont is a pipe that no one writes, whose
// opening waits for a writer.
class StuckSoundFont {
  public:
    StuckSoundFont()
        : path_(std::filesystem::temp_directory_path() /
                ("qvarn-stuck-soundfont-" + std::to_string(getpid()))) {
        std::filesystem::remove(path_);
        made_ = mkfifo(path_.c_str(), 0600) == 0;
    }
    ~StuckSoundFont() {
        if (writer_ >= 0) {
            close(writer_);
        }
        std::filesystem::remove(path_);
    }
    bool made() const { return made_; }
    const char* path() const { return path_.c_str(); }
    // Polls until a thread of this process waits in the opening of a pipe for its writer;
    // false after a minute.
    static bool AwaitTheHold() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
                std::ifstream wchan(task.path() / "wchan");
                std::string waits_in;
                if (std::getline(wchan, waits_in) && waits_in == "wait_for_partner") {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // A writer comes and stays: an opening that waits, or comes later, ends, and the load fails.
    void Release() {
        if (writer_ < 0) {
            writer_ = open(path_.c_str(), O_RDWR | O_NONBLOCK);
        }
    }

  private:
    std::filesystem::path path_;
    bool made_ = false;
    int writer_ = -1;
};

// An end does not wait for the load, here one held opening its soundfont: it returns at once
// with nothing loaded or playing, and the worker, let go later, ends on its own. A load after
// the end plays.
TEST(MidiSynth, AnEndDoesNotWaitForAHeldLoad) {
    StuckSoundFont stuck;
    ASSERT_TRUE(stuck.made());
    const std::vector<std::uint8_t> file = Chords();
    platform::StartMidiSynthLoading(stuck.path());
    ASSERT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
    ASSERT_TRUE(StuckSoundFont::AwaitTheHold());
    std::future<void> ended = std::async(std::launch::async, platform::EndMidiSynth);
    const bool returned = ended.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    stuck.Release();
    ended.wait();
    EXPECT_TRUE(returned) << "the end waited for the load";
    EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
    EXPECT_EQ(platform::GetMidiFileTick(), -1);
    EXPECT_EQ(tools::PeakOf(RenderSeconds(0.05)), 0);
    EXPECT_TRUE(AwaitNoLoadWorker());
    ExpectALoadThatPlays(file);
}

// Ends at random moments of loads, with files played and paused meanwhile and new loads started
// at once after them: each end leaves nothing loaded or playing, the abandoned workers end on
// their own, and a load after them all plays. QVARN_SYNTH_END_ORDERS sets the number of orders
// (6 by default; `make test-synth-ends` runs many under the sanitizers).
TEST(MidiSynth, EndsAtRandomMomentsOfTheLoadLeaveItClean) {
    const char* orders = std::getenv("QVARN_SYNTH_END_ORDERS");
    const int runs = orders != nullptr ? std::atoi(orders) : 6;
    const std::vector<std::uint8_t> file = Chords();
    std::mt19937 random(1214);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution(0, 99)(random) < percent;
    };
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        platform::StartMidiSynthLoading(kSoundFont);
        if (chance(70)) {
            EXPECT_TRUE(platform::PlayMidiFile(file.data(), file.size(), 0));
            if (chance(30)) {
                platform::PauseMidiFile();
            }
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(0, 400)(random)));
        if (chance(20)) {
            platform::WaitForMidiSynth();
        }
        if (chance(30)) {
            RenderSeconds(0.02);
        }
        platform::EndMidiSynth();
        EXPECT_EQ(platform::GetMidiSynthStage(), platform::MidiSynthStage::kNotLoaded);
        EXPECT_EQ(platform::GetMidiFileTick(), -1);
        EXPECT_EQ(tools::PeakOf(RenderSeconds(0.05)), 0);
    }
    EXPECT_TRUE(AwaitNoLoadWorker());
    ExpectALoadThatPlays(file);
}

}  // namespace
