// The multimedia-stream stand-in on clips of each kind from our writer: the format, frames in
// order by the stream's clock, seeking, the end, and files it cannot take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media_streams/media_stream_graph.h"
#include "tests/support/memory_movie_source.h"
#include "tests/support/movie_clip_kinds.h"
#include "tools/lib/media_writers/movie_clip_writer.h"

namespace {

using platform::MediaStreamGraph;
using platform::SampleUpdate;
using tools::MovieClipKind;

// The test clock's reading in microseconds; SetUp starts it at 1,000,000 and each test moves it
// forward to drive the stream's time.
std::int64_t clock_now = 0;

// Given to MediaStreamGraph::Create as the graph's clock, so a test sets the graph's time by
// changing clock_now.
std::int64_t ReadTestClock() {
    return clock_now;
}

using Kind = test::MovieClipCase;
// One instantiation of every parameterised test runs for each clip case listed here.
constexpr const auto& kKinds = test::kMovieClipCases;

// The frame number a 32-bit sample shows (the green byte of each pattern block).
int ShownFrame(const platform::StreamSample& sample) {
    // The pattern reader asks for bytes by pixel; the index is row y times the pitch, plus 4 bytes
    // per pixel, plus 1 for the green byte.
    return tools::ReadCountingPattern(sample.width(), [&](int x, int y) {
        return static_cast<int>(sample.pixels()[y * sample.pitch() + x * 4 + 1]);
    });
}

std::vector<std::uint8_t> Pixels(const platform::StreamSample& sample) {
    // Copies pitch times height bytes, row padding included, so two samples compare equal only if
    // their whole buffers match.
    return {sample.pixels(), sample.pixels() + sample.pitch() * sample.height()};
}

class MediaStreamGraphTest : public testing::TestWithParam<Kind> {
  protected:
    // Each test counts its clock offsets from 1,000,000.
    void SetUp() override { clock_now = 1'000'000; }

    std::unique_ptr<MediaStreamGraph> Open(const tools::MovieClipOptions& options) {
        std::vector<std::uint8_t> bytes = tools::WriteMovieClip(options);
        // EXPECT rather than ASSERT, since a fatal assertion cannot leave a helper that returns a
        // value.
        EXPECT_FALSE(bytes.empty());
        auto graph = MediaStreamGraph::Create(ReadTestClock);
        platform::MovieOpenFailure failure;
        EXPECT_TRUE(graph->OpenFile(test::MemoryMovieSources(std::move(bytes)),
                                    test::AnyFrameSize(), &failure))
            << failure.error;
        return graph;
    }

    tools::MovieClipOptions Options() const {
        tools::MovieClipOptions options;
        options.kind = GetParam().kind;
        // Thirty frames at 40,000 µs each make a 1.2 s clip, the length the checks below count on.
        options.frame_count = 30;
        return options;
    }
};

TEST_P(MediaStreamGraphTest, OpensWithTheClipsSizeRateAndLength) {
    auto graph = Open(Options());
    const platform::VideoFormat format = graph->GetFormat();
    EXPECT_EQ(format.width, 96);
    EXPECT_EQ(format.height, 64);
    EXPECT_EQ(format.time_per_frame, 40'000);
    // Rounds the stop position to the nearest frame: a stop of 1,200,000 gives (1,200,000 +
    // 20,000) / 40,000 = 30 in integer division, and it stays 30 for any stop less than half a
    // frame away.
    EXPECT_EQ((graph->GetStopPosition() + format.time_per_frame / 2) / format.time_per_frame, 30);
}

TEST_P(MediaStreamGraphTest, SynchronousUpdatesShowEveryFrameInOrderThenTheEnd) {
    auto graph = Open(Options());
    auto sample = graph->CreateSample(nullptr);
    ASSERT_NE(sample, nullptr);
    for (int frame = 0; frame < 30; ++frame) {
        // A blocking update hands over the next frame each time, whatever the clock says, so the
        // frames come in order 0 to 29.
        ASSERT_EQ(sample->Update(true), SampleUpdate::kDone) << frame;
        EXPECT_EQ(ShownFrame(*sample), frame);
    }
    EXPECT_EQ(sample->Update(true), SampleUpdate::kEnded);
    EXPECT_EQ(sample->Update(false), SampleUpdate::kEnded);
}

TEST_P(MediaStreamGraphTest, APendingUpdateCompletesWithTheFrameDueByTheClock) {
    auto graph = Open(Options());
    auto sample = graph->CreateSample(nullptr);
    graph->SetState(platform::StreamState::kRunning);
    // With the stream running and nothing waited for, the update stays pending; CompleteUpdate
    // then decides from the clock.
    ASSERT_EQ(sample->Update(false), SampleUpdate::kPending);
    struct Step {
        std::int64_t microseconds;
        SampleUpdate update;
        int frame;
    };
    // Traced: 250,000 / 40,000 = 6.25 gives frame 6, 260,000 is still within frame 6 and stays
    // pending, 1,160,000 gives frame 29, and 1,300,000 is past the 1.2 s end, so the sample keeps
    // frame 29.
    const Step steps[] = {
        {0, SampleUpdate::kDone, 0},          {39'999, SampleUpdate::kPending, 0},
        {40'000, SampleUpdate::kDone, 1},     {250'000, SampleUpdate::kDone, 6},
        {260'000, SampleUpdate::kPending, 6}, {1'160'000, SampleUpdate::kDone, 29},
        {1'300'000, SampleUpdate::kEnded, 29}};
    for (const Step& step : steps) {
        // The stream started running at clock 1,000,000, so each offset is measured from there.
        clock_now = 1'000'000 + step.microseconds;
        EXPECT_EQ(sample->CompleteUpdate(), step.update) << step.microseconds;
        EXPECT_EQ(ShownFrame(*sample), step.frame) << step.microseconds;
    }
}

TEST_P(MediaStreamGraphTest, PausingHoldsTheStreamTimeUntilItRunsAgain) {
    auto graph = Open(Options());
    graph->SetState(platform::StreamState::kRunning);
    clock_now += 300'000;
    graph->Pause();
    // These 5 s pass while paused and are not counted: 300,000 before the pause plus 100,000 after
    // it gives 400,000.
    clock_now += 5'000'000;
    EXPECT_EQ(graph->GetTime(), 300'000);
    graph->SetState(platform::StreamState::kRunning);
    clock_now += 100'000;
    EXPECT_EQ(graph->GetTime(), 400'000);
}

TEST_P(MediaStreamGraphTest, SeekingBackShowsWhatAFreshDecodeShows) {
    auto fresh_graph = Open(Options());
    auto fresh = fresh_graph->CreateSample(nullptr);
    std::vector<std::vector<std::uint8_t>> frames;
    for (int frame = 0; frame < 30; ++frame) {
        ASSERT_EQ(fresh->Update(true), SampleUpdate::kDone);
        frames.push_back(Pixels(*fresh));
    }
    ASSERT_TRUE(fresh_graph->Seek(0));
    ASSERT_EQ(fresh->Update(true), SampleUpdate::kDone);
    EXPECT_EQ(Pixels(*fresh), frames[0]);
    // 17 × 40,000 + 10,000 = 690,000 µs lies inside frame 17 (680,000 to 720,000), so the next
    // frame shown is 17, and GetTime reports the exact time sought.
    ASSERT_TRUE(fresh_graph->Seek(17 * 40'000 + 10'000));
    EXPECT_EQ(fresh_graph->GetTime(), 17 * 40'000 + 10'000);
    ASSERT_EQ(fresh->Update(true), SampleUpdate::kDone);
    EXPECT_EQ(ShownFrame(*fresh), 17);
    EXPECT_EQ(Pixels(*fresh), frames[17]);
}

TEST_P(MediaStreamGraphTest, SamplesTakeTheLayoutsTheConverterWrites) {
    auto graph = Open(Options());
    struct Case {
        platform::SampleFormat format;
        int pitch;
    };
    // The pitch is the 96-pixel width times the bytes per pixel: 4 gives 384, 3 gives 288, and 2
    // gives 192 for both 16-bit mask sets.
    const Case cases[] = {{{32, 0xFF0000, 0xFF00, 0xFF}, 384},
                          {{24, 0xFF0000, 0xFF00, 0xFF}, 288},
                          {{16, 0xF800, 0x7E0, 0x1F}, 192},
                          {{16, 0x7C00, 0x3E0, 0x1F}, 192}};
    for (const Case& c : cases) {
        auto sample = graph->CreateSample(&c.format);
        ASSERT_NE(sample, nullptr) << c.format.bits_per_pixel;
        EXPECT_EQ(sample->pitch(), c.pitch);
    }
    const platform::SampleFormat palette{8, 0, 0, 0};
    // An 8-bit format with no colour masks gets no sample.
    EXPECT_EQ(graph->CreateSample(&palette), nullptr);
}

// The whole track, read in uneven pieces.
std::vector<std::int16_t> ReadAll(platform::StreamSoundTrack* track) {
    std::vector<std::int16_t> samples;
    // Two values per frame for the two channels, with room for the largest piece asked for.
    std::vector<std::int16_t> piece(2 * 1000);
    // The sizes go 1, 4, 13, 40, 121, 364, 96 and on; x·3 % 997 + 1 never exceeds 997, so the loop
    // ends on a short read or on the cap of 10,000,000 values.
    for (int size = 1; size < 1000 && samples.size() < 10'000'000; size = size * 3 % 997 + 1) {
        const int read = track->Read(piece.data(), size);
        samples.insert(samples.end(), piece.begin(), piece.begin() + 2 * read);
        if (read < size) {
            break;
        }
    }
    return samples;
}

TEST_P(MediaStreamGraphTest, TheSoundTrackIsTheToneAsLongAsThePictureInTheMixersFormat) {
    auto graph = Open(Options());
    platform::StreamSoundTrack* track = graph->sound();
    ASSERT_NE(track, nullptr);
    const std::vector<std::int16_t> samples = ReadAll(track);
    // 1.2 seconds at 44,100 Hz, give or take the codec's last block.
    EXPECT_NEAR(static_cast<double>(samples.size() / 2), 52'920.0, 2'100.0);
    std::int16_t peak = 0;
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        EXPECT_EQ(samples[i], samples[i + 1]) << "a mono tone on both sides";
        peak = std::max(peak, samples[i]);
    }
    EXPECT_NEAR(peak, 0.25 * 32767, 0.03 * 32767);
    std::int16_t after[8];
    // The buffer has room for 8 values, that is, the 4 stereo frames asked for.
    EXPECT_EQ(track->Read(after, 4), 0) << "nothing after the end";

    // A seek goes on from the time sought: what is left is the rest of the track.
    ASSERT_TRUE(graph->Seek(600'000));
    const std::size_t rest = ReadAll(track).size() / 2;
    // The seek skips 0.6 s × 44,100 = 26,460 frames.
    EXPECT_NEAR(static_cast<double>(rest), static_cast<double>(samples.size() / 2) - 26'460.0,
                2'100.0);
}

TEST_P(MediaStreamGraphTest, AClipWithoutSoundIsSilent) {
    tools::MovieClipOptions options = Options();
    options.sound = false;
    auto graph = Open(options);
    // Without sound there is no track, but the picture still opens.
    EXPECT_EQ(graph->sound(), nullptr);
    EXPECT_EQ(graph->GetFormat().width, 96);
}

TEST_P(MediaStreamGraphTest, AnotherClockTakesOverFromTheStreamTimeNow) {
    // Static so that the lambda given to SetClock can read it without capturing anything.
    static std::int64_t other_now = 0;
    auto graph = Open(Options());
    graph->SetState(platform::StreamState::kRunning);
    clock_now += 300'000;
    other_now = 7'000'000;
    // The new clock takes over at stream time 300,000; the 5 s then added to the old clock do not
    // count, and 100,000 on the new clock gives 400,000.
    graph->SetClock([] { return other_now; });
    clock_now += 5'000'000;
    EXPECT_EQ(graph->GetTime(), 300'000);
    other_now += 100'000;
    EXPECT_EQ(graph->GetTime(), 400'000);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MediaStreamGraphTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& info) {
                             std::string name = info.param.name;
                             // Names each instantiation by the part of the case name after its
                             // first '.'; with no '.', npos + 1 wraps to 0 and the whole name is
                             // kept.
                             return name.substr(name.find('.') + 1);
                         });

TEST(MediaStreamGraph, FilesWithoutAPictureOpenWithoutAFormatAndOthersDoNot) {
    auto graph = MediaStreamGraph::Create(ReadTestClock);
    platform::MovieOpenFailure failure;
    const auto missing = []() -> std::unique_ptr<platform::MovieByteSource> { return nullptr; };
    // A source factory that returns null opens nothing.
    EXPECT_FALSE(graph->OpenFile(missing, test::AnyFrameSize(), &failure));
    const std::string noise = "RIFF....AVI LIST";
    EXPECT_FALSE(graph->OpenFile(test::MemoryMovieSources({noise.begin(), noise.end()}),
                                 test::AnyFrameSize(), &failure));
    tools::MovieClipOptions options;
    const std::vector<std::uint8_t> clip = tools::WriteMovieClip(options);
    // A clip cut to its first 40 bytes fails to open, just as the RIFF-like noise before it does.
    EXPECT_FALSE(graph->OpenFile(test::MemoryMovieSources({clip.begin(), clip.begin() + 40}),
                                 test::AnyFrameSize(), &failure));
    // After the failed opens the graph reports no format and makes no samples.
    EXPECT_EQ(graph->GetFormat().width, 0);
    EXPECT_EQ(graph->CreateSample(nullptr), nullptr);
}

}  // namespace
