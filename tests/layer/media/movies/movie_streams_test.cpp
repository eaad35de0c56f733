// Movies of the formats other than Ogg Theora, played through the multimedia streams on the
// fake clock: opening each format, the frame due, pausing, the end, a display change, the
// temporary copy of an archived movie, and the files that fail with their step's line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "layer/core/files/file_lifecycle.h"
#include "layer/core/files/file_operation_table.h"
#include "layer/core/layer_api.h"
#include "layer/media/media_services.h"
#include "layer/media/movies/movie_handles.h"
#include "platform/files/file_system.h"
#include "platform/pixels/pixel_format_record.h"
#include "tests/layer/core/archives/qva_fixture.h"
#include "tests/layer/core/log_capture.h"
#include "tests/layer/media/movies/movie_frame_reading.h"
#include "tests/support/counted_reads.h"
#include "tests/support/fifo_in_place.h"
#include "tests/support/movie_clip_kinds.h"
#include "tests/support/sjis.h"
#include "tools/lib/media_writers/movie_clip_writer.h"
#include "tools/lib/media_writers/sound_tones.h"
#include "tools/lib/media_writers/theora_clip_writer.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace {

using test::AsText;
using test::ShownFrame;

using layer::MovieRecord;
using tools::MovieClipKind;

constexpr std::uint64_t kMillisecond = 1'000'000;

using Kind = test::MovieClipCase;
constexpr const auto& kKinds = test::kMovieClipCases;

class MovieStreams : public test::LogCapture {
  protected:
    void SetUp() override {
        LogCapture::SetUp();
        previous_folder_ = platform::GetCurrentFolder();
        platform::SetCurrentFolder(platform::DiskPathToGamePath(tree.root().string()));
        const char* tmpdir = std::getenv("TMPDIR");
        previous_tmpdir_ = tmpdir != nullptr ? tmpdir : "";
        std::filesystem::create_directories(tree.path("tmp"));
        setenv("TMPDIR", tree.path("tmp").c_str(), 1);
    }
    void TearDown() override {
        layer::Movies().DeleteAll([](int movie) { layer::DisposeMovie(movie); });
        layer::ResetFileSystem();
        platform::SetCurrentFolder(previous_folder_);
        if (previous_tmpdir_.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", previous_tmpdir_.c_str(), 1);
        }
        LogCapture::TearDown();
    }

    static tools::MovieClipOptions Clip(MovieClipKind kind) {
        tools::MovieClipOptions options;
        options.kind = kind;
        options.frame_count = 30;
        return options;
    }

    int OpenClip(const Kind& kind, int mode = 0) {
        tree.write(kind.name, AsText(tools::WriteMovieClip(Clip(kind.kind))));
        int width = 0;
        int height = 0;
        const int movie = layer::OpenMovie(kind.name, &width, &height, mode);
        EXPECT_EQ(width, 96);
        EXPECT_EQ(height, 64);
        return movie;
    }

    // Plays the movie from now; the first pass starts the sample's update.
    void Play(int movie, int play_type) {
        layer::PlayMovie(movie, play_type);
        layer::SyncMovieFrame(movie, 0);
    }

    // The frame shown once the movie has been brought up to date `milliseconds` later.
    int FrameAfter(int movie, std::uint64_t milliseconds) {
        clock.Advance(milliseconds * kMillisecond);
        layer::SyncMovieFrame(movie, 0);
        return ShownFrame(*layer::GetMovieRecord(movie));
    }

    std::size_t TemporaryFiles() const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(tree.path("tmp")), {}));
    }

  private:
    std::string previous_folder_;
    std::string previous_tmpdir_;
};

TEST_F(MovieStreams, EachFormatOpensPausedWithItsSizeAndFrameCount) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const int movie = OpenClip(kind);
        ASSERT_GE(movie, 0) << ReadLog();
        const MovieRecord& record = *layer::GetMovieRecord(movie);
        EXPECT_EQ(record.TheoraFlag, 0);
        EXPECT_EQ(record.Paused, 1);
        EXPECT_EQ(record.PlayRequested, 0);
        EXPECT_EQ(record.Streams.time_per_frame, 40'000);
        EXPECT_EQ(record.Streams.stop_position / record.Streams.time_per_frame, 30);
        EXPECT_EQ(record.FrameImage, &record.Streams.frame_copy);
        EXPECT_EQ(record.FrameImage->width, 96);
        layer::SyncMovieFrame(movie, 1);
        EXPECT_EQ(ShownFrame(record), 0);
        EXPECT_EQ(record.FrameReady, 1);
        EXPECT_EQ(layer::DisposeMovie(movie), 0);
    }
}

TEST_F(MovieStreams, TheModeBecomesOneTheDisplayHasAndTheFrameTakesItsFormat) {
    struct Case {
        int requested;
        int mode;
        int bits;
    };
    // No overlay on the display, and a 16-bit screen whose pixel format is not known before
    // the graphics start: a sample in that format cannot be made, so the sample brings its
    // own 32-bit surface.
    ASSERT_EQ(layer::GetPrimaryPixelFormat()->rgb_bit_count, 0u);
    const Case cases[] = {{0, 0, 32}, {1, 2, 24}, {2, 2, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        const int movie = OpenClip(kKinds[1], c.requested);
        const MovieRecord& record = *layer::GetMovieRecord(movie);
        EXPECT_EQ(record.Streams.mode, c.mode);
        EXPECT_EQ(record.FrameImage->format.bits_per_pixel, c.bits);
        layer::SyncMovieFrame(movie, 1);
        EXPECT_EQ(ShownFrame(record), 0);
        layer::DisposeMovie(movie);
    }
}

TEST_F(MovieStreams, TheFrameDueFollowsTheClock) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const int movie = OpenClip(kind);
        Play(movie, 1);
        EXPECT_EQ(FrameAfter(movie, 20), 0);
        EXPECT_EQ(FrameAfter(movie, 20), 1);
        EXPECT_EQ(FrameAfter(movie, 210), 6);
        EXPECT_EQ(FrameAfter(movie, 10), 6) << "not due yet";
        EXPECT_EQ(FrameAfter(movie, 500), 19);
        layer::DisposeMovie(movie);
    }
}

TEST_F(MovieStreams, APlayOnceMovieStopsAtItsEndAndALoopingOneStartsAgain) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const int once = OpenClip(kind);
        Play(once, 1);
        EXPECT_EQ(FrameAfter(once, 1190), 29);
        FrameAfter(once, 100);
        const MovieRecord& record = *layer::GetMovieRecord(once);
        EXPECT_EQ(record.Paused, 1);
        EXPECT_EQ(record.PlayRequested, 0);
        EXPECT_EQ(FrameAfter(once, 100), 29) << "it stays on its last frame";
        layer::DisposeMovie(once);

        // The update after the last frame finds the end: the looping movie starts again from
        // there, and its next update shows the frame due since.
        const int looping = OpenClip(kind);
        Play(looping, 3);
        EXPECT_EQ(FrameAfter(looping, 1190), 29);
        EXPECT_EQ(layer::GetMovieRecord(looping)->Paused, 0);
        EXPECT_EQ(FrameAfter(looping, 20), 29);
        EXPECT_EQ(FrameAfter(looping, 20), 1);
        EXPECT_EQ(FrameAfter(looping, 100), 3);
        layer::DisposeMovie(looping);
    }
}

// The frame copy shows the first frame as soon as the movie is open, and keeps the frame
// shown across a display change, whether the movie never played, stands paused or has ended.
// Frame n of these clips shows n + 7, so that a black frame copy tells.
TEST_F(MovieStreams, EachKindShowsItsFirstFrameBeforePlayAndKeepsItsFrameAcrossADisplayChange) {
    const auto display_change = [] {
        EXPECT_EQ(layer::ReleaseAllMovieStreams(), 0);
        EXPECT_EQ(layer::ReopenAllMovieStreams(), 0);
    };
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        tools::MovieClipOptions options = Clip(kind.kind);
        options.first_number = 7;
        tree.write(kind.name, AsText(tools::WriteMovieClip(options)));
        const int movie = layer::OpenMovie(kind.name, nullptr, nullptr, 0);
        ASSERT_GE(movie, 0) << ReadLog();
        const MovieRecord& record = *layer::GetMovieRecord(movie);
        EXPECT_EQ(ShownFrame(record), 7);
        display_change();
        EXPECT_EQ(ShownFrame(record), 7);
        Play(movie, 1);
        EXPECT_EQ(FrameAfter(movie, 500), 19);
        layer::SuspendMovie(movie, 0);
        display_change();
        EXPECT_EQ(ShownFrame(record), 19);
        Play(movie, 1);
        EXPECT_EQ(FrameAfter(movie, 2000), 36);
        FrameAfter(movie, 100);
        EXPECT_EQ(record.Paused, 1);
        display_change();
        EXPECT_EQ(ShownFrame(record), 36);
        layer::DisposeMovie(movie);
    }
}

TEST_F(MovieStreams, SuspendingHoldsTheFrameAndResumingGoesOnFromIt) {
    const int movie = OpenClip(kKinds[1]);
    Play(movie, 1);
    EXPECT_EQ(FrameAfter(movie, 400), 10);
    layer::SuspendAllMovies();
    const MovieRecord& record = *layer::GetMovieRecord(movie);
    EXPECT_EQ(record.Paused, 1);
    EXPECT_EQ(record.PlayRequested, 1);
    EXPECT_EQ(FrameAfter(movie, 3000), 10);
    layer::ResumeAllMovies();
    EXPECT_EQ(record.Paused, 0);
    EXPECT_EQ(FrameAfter(movie, 200), 15);
    layer::SuspendMovie(movie, 0);
    layer::ResumeAllMovies();
    EXPECT_EQ(record.Paused, 1) << "suspended without keeping its request";
}

TEST_F(MovieStreams, ADisplayChangeReleasesTheStreamsAndReopensThemWhereTheyStood) {
    const int movie = OpenClip(kKinds[0]);
    Play(movie, 1);
    EXPECT_EQ(FrameAfter(movie, 500), 12);
    EXPECT_EQ(layer::ReleaseAllMovieStreams(), 0);
    const MovieRecord& record = *layer::GetMovieRecord(movie);
    EXPECT_EQ(record.Streams.graph, nullptr);
    EXPECT_EQ(record.Streams.saved_position, 500'000);
    EXPECT_EQ(layer::SyncMovieFrame(movie, 0), 0);
    clock.Advance(1000 * kMillisecond);
    EXPECT_EQ(layer::ReopenAllMovieStreams(), 0);
    ASSERT_NE(record.Streams.graph, nullptr);
    EXPECT_EQ(record.Streams.graph->GetTime(), 500'000);
    layer::SyncMovieFrame(movie, 0);
    EXPECT_EQ(FrameAfter(movie, 20), 13);
    EXPECT_EQ(FrameAfter(movie, 80), 15);
}

// The streams read an archived movie in place through the layer's file functions, stored or
// compressed: no copy of it is made.
TEST_F(MovieStreams, AnArchivedMoviePlaysInPlaceWithoutATemporaryCopy) {
    const std::string clip = AsText(tools::WriteMovieClip(Clip(MovieClipKind::kAsf)));
    for (const bool store : {true, false}) {
        SCOPED_TRACE(store ? "stored" : "compressed");
        tools::QvaWriteOptions options;
        options.store = store;
        tree.write("Movies.qva",
                   tools::WriteQvaArchive(test::QvaFolder("", {test::QvaFile("clip.wmv", clip)}),
                                          options));
        layer::ChooseArchiveFolder(".");
        int width = 0;
        const int movie = layer::OpenMovie("Movies\\clip.wmv", &width, nullptr, 0);
        ASSERT_GE(movie, 0) << ReadLog();
        EXPECT_EQ(width, 96);
        EXPECT_EQ(TemporaryFiles(), 0u);
        Play(movie, 1);
        EXPECT_EQ(FrameAfter(movie, 20), 0);
        EXPECT_EQ(FrameAfter(movie, 300), 8);
        EXPECT_EQ(layer::DisposeMovie(movie), 0);
        layer::ResetFileSystem();
    }
}

// The display offers no overlay and the sample surfaces live in memory: placing a movie in
// the window keeps nothing for a movie that is not an overlay, and restoring its surfaces has
// nothing to do. Bad handles are refused as the table refuses them.
TEST_F(MovieStreams, NoMovieIsPlacedAsAnOverlayAndItsSurfacesNeedNoRestore) {
    const int movie = OpenClip(kKinds[2], 1);
    ASSERT_GE(movie, 0);
    layer::SyncMovieFrame(movie, 1);
    const MovieRecord& record = *layer::GetMovieRecord(movie);
    EXPECT_FALSE(layer::IsOverlayMovie(movie));
    EXPECT_EQ(layer::DrawMovieToWindow(10, 20, 2, movie, 1), 0);
    EXPECT_EQ(record.Streams.overlay.scale, 0);
    EXPECT_EQ(layer::PresentWindowMovies(), 0);
    EXPECT_EQ(layer::RestoreMovieSurfaces(movie), 0);
    EXPECT_EQ(ShownFrame(record), 0);
    layer::DisposeMovie(movie);
    EXPECT_EQ(layer::DrawMovieToWindow(10, 20, 2, movie, 1), -1);
    EXPECT_EQ(layer::RestoreMovieSurfaces(movie), 0);
}

// Each refusal logs its step's line and why the file is no movie this player plays.
TEST_F(MovieStreams, FilesThatAreNoMovieFailWithTheirStepsLineAndLeaveNothing) {
    const std::string clip = AsText(tools::WriteMovieClip(Clip(MovieClipKind::kAvi)));
    tree.write("noise.avi", "RIFF....AVI LIST" + test::NoiseBytes(2000, 5));
    tree.write("cut.avi", clip.substr(0, 300));
    tree.write("empty.wmv", "");
    tree.write("text.wmv", "Not a movie at all, only words.\n");
    tree.write("tone.wav", AsText(tools::WriteWav(tools::SineTone(1, 22050, 440, 0.5, 0.3))));
    // A WMV whose picture stream names no kind of stream its reader knows.
    std::string wmv = AsText(tools::WriteMovieClip(Clip(MovieClipKind::kAsf)));
    const std::size_t video_media = wmv.find("\xC0\xEF\x19\xBC\x4D\x5B\xCF\x11");
    ASSERT_NE(video_media, std::string::npos);
    wmv[video_media] = '\x3F';
    tree.write("damaged.wmv", wmv);
    tools::QvaWriteOptions stored;
    stored.store = true;
    tree.write("Broken.qva",
               tools::WriteQvaArchive(
                   test::QvaFolder("", {test::QvaFile("noise.avi", "RIFF junk")}), stored));
    layer::ChooseArchiveFolder(".");
    constexpr char kInvalid[] = "Invalid data found when processing input";
    struct Case {
        const char* path;
        const char8_t* line;
        std::string reason;
    };
    const Case cases[] = {
        {"missing.avi", u8"ファイル:missing.avi が開けませんでした\r\n", ""},
        {"noise.avi", u8"動画ファイルではない可能性があります！\r\n",
         "no picture stream that decodes"},
        {"cut.avi", u8"ファイル:cut.avi が開けませんでした\r\n", kInvalid},
        {"empty.wmv", u8"ファイル:empty.wmv が開けませんでした\r\n", kInvalid},
        {"text.wmv", u8"ファイル:text.wmv が開けませんでした\r\n", kInvalid},
        {"Broken\\noise.avi", u8"ファイル:Broken\\noise.avi が開けませんでした\r\n", kInvalid},
        {"tone.wav", u8"ファイル:tone.wav が開けませんでした\r\n",
         "WAV / WAVE (Waveform Audio) is no movie container"},
        {"damaged.wmv", u8"ファイル:damaged.wmv が開けませんでした\r\n",
         "the file is damaged or cannot be decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = ReadLog().size();
        EXPECT_EQ(layer::OpenMovie(c.path, nullptr, nullptr, 0), -1);
        const std::string log = ReadLog();
        const std::size_t step = log.find(test::Sjis(c.line), before);
        ASSERT_NE(step, std::string::npos) << log;
        if (!c.reason.empty()) {
            EXPECT_NE(log.find(std::string(c.path) + ": no movie this player plays (" + c.reason +
                                   ")\r\n",
                               before),
                      std::string::npos)
                << log;
        }
        EXPECT_NE(log.find(test::Sjis(u8"ムービーファイルオープン処理時にエラーが発生しました\r\n"),
                           step),
                  std::string::npos)
            << log;
        EXPECT_EQ(layer::Movies().count(), 0);
        EXPECT_EQ(TemporaryFiles(), 0u);
    }
}

// Opens counted by path, through a table of the layer's file functions around the one in
// force.
std::vector<std::string> counted_opens;
layer::FileOperationTable counted_table;
layer::FileOperationTable counting_base;

layer::FileHandle CountedOpen(const char* path, int cache, int reserved, int asynchronous) {
    counted_opens.emplace_back(path);
    return counting_base.open(path, cache, reserved, asynchronous);
}

// A playlist names a clip beside it; the streams read only the file they were given.
TEST_F(MovieStreams, APlaylistIsRefusedAndOnlyItsOwnFileIsOpened) {
    tree.write("clip.mpg", AsText(tools::WriteMovieClip(Clip(MovieClipKind::kMpegProgram))));
    tree.write("list.mpg",
               "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n"
               "#EXTINF:1.2,\nclip.mpg\n#EXT-X-ENDLIST\n");
    counting_base = layer::FileOperationsInForce();
    counted_table = counting_base;
    counted_table.open = CountedOpen;
    counted_opens.clear();
    layer::InstallFileOperations(&counted_table);
    EXPECT_EQ(layer::OpenMovie("list.mpg", nullptr, nullptr, 0), -1);
    layer::InstallFileOperations(nullptr);
    EXPECT_EQ(counted_opens, std::vector<std::string>{"list.mpg"});
    EXPECT_NE(ReadLog().find("list.mpg: no movie this player plays ("), std::string::npos)
        << ReadLog();
}

// A FIFO in place of a movie would block a reader for ever: it is refused without anything
// waiting in its open, when the movie opens and when a display change opens it again.
TEST_F(MovieStreams, AFifoIsRefusedAtOnceOnOpeningAndOnReopening) {
    {
        test::FifoInPlace fifo(tree.path("fifo.avi"));
        ASSERT_TRUE(fifo.made());
        EXPECT_EQ(layer::OpenMovie("fifo.avi", nullptr, nullptr, 0), -1);
        EXPECT_EQ(fifo.ReadersLetGo(), 0);
    }
    const int movie = OpenClip(kKinds[1]);
    ASSERT_GE(movie, 0);
    EXPECT_EQ(layer::ReleaseAllMovieStreams(), 0);
    test::FifoInPlace fifo(tree.path(kKinds[1].name));
    ASSERT_TRUE(fifo.made());
    EXPECT_EQ(layer::ReopenAllMovieStreams(), -1);
    EXPECT_EQ(fifo.ReadersLetGo(), 0);
    EXPECT_EQ(layer::GetMovieRecord(movie)->Streams.graph, nullptr);
}

// No demuxer takes a large file of noise; it is refused from its first bytes, and nothing
// is copied anywhere (its time is measured in the movie benchmarks).
TEST_F(MovieStreams, ALargeFileOfNoiseIsRefusedFromItsFirstBytesWithNoTemporaryFile) {
    tree.write("noise.avi", tools::MovieNoise(100u << 20));
    long long read = 0;
    {
        const test::CountedReads counted;
        EXPECT_EQ(layer::OpenMovie("noise.avi", nullptr, nullptr, 0), -1);
        read = counted.bytes();
    }
    EXPECT_GT(read, 0);
    EXPECT_LE(read, 512 << 10);
    EXPECT_EQ(TemporaryFiles(), 0u);
    std::filesystem::remove(tree.path("noise.avi"));
}

// A clip followed by zeros up to 1 GiB, as a download sets a file aside before it is filled:
// the readers take the file to end where the zeros begin, so the open reads a few megabytes
// whatever follows the clip, and the movie is the clip.
TEST_F(MovieStreams, AClipPaddedWithZerosToAGigabyteOpensReadingOnlyAFewMegabytes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> clip;
    };
    std::vector<Case> cases;
    for (const Kind& kind : kKinds) {
        cases.push_back({kind.name, tools::WriteMovieClip(Clip(kind.kind))});
    }
    tools::TheoraClipOptions theora;
    theora.frame_count = 30;
    theora.tone_seconds = 3;
    cases.push_back({"clip.ogv", tools::WriteTheoraClip(theora).bytes});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.clip.empty());
        tree.write(c.name, AsText(c.clip));
        std::filesystem::resize_file(tree.path(c.name), std::uintmax_t{1} << 30);
        int movie = -1;
        long long read = 0;
        {
            const test::CountedReads counted;
            movie = layer::OpenMovie(c.name, nullptr, nullptr, 0);
            read = counted.bytes();
        }
        ASSERT_GE(movie, 0) << ReadLog();
        EXPECT_LE(read, 8ll << 20);
        const MovieRecord& record = *layer::GetMovieRecord(movie);
        if (record.TheoraFlag == 0) {
            EXPECT_EQ(record.Streams.stop_position / record.Streams.time_per_frame, 30);
        }
        layer::DisposeMovie(movie);
        std::filesystem::remove(tree.path(c.name));
    }
}

// A picture past the images' decode budget is refused before anything is decoded, and the log
// names the file and its size.
TEST_F(MovieStreams, AClipPastTheDecodeBudgetIsRefusedNamingIt) {
    std::string clip = AsText(tools::WriteMovieClip(Clip(MovieClipKind::kAvi)));
    // The picture stream's format (after "strf", its size and the header size, the width and
    // the height), and the frame header of each JPEG picture (height and width, big-endian).
    const std::size_t format = clip.find("strf");
    ASSERT_NE(format, std::string::npos);
    const std::int32_t size[2] = {40000, 2000};
    std::memcpy(clip.data() + format + 12, size, sizeof size);
    for (std::size_t at = clip.find("\xFF\xC0"); at != std::string::npos;
         at = clip.find("\xFF\xC0", at + 2)) {
        clip.replace(at + 5, 4, "\x07\xD0\x9C\x40");
    }
    tree.write("huge.avi", clip);
    EXPECT_EQ(layer::OpenMovie("huge.avi", nullptr, nullptr, 0), -1);
    EXPECT_NE(ReadLog().find("huge.avi: no movie this player plays (a 40000 x 2000 picture is "
                             "past the decode budget)"),
              std::string::npos)
        << ReadLog();
}

// Clips whose pictures grow mid-way, the container keeping the first size: past the budget, the
// frames before show and the first picture past it ends the movie with the log naming the file,
// whether the decoder is left with no size (Motion JPEG) or keeps the one it refused (H.264);
// within the budget the movie plays on.
TEST_F(MovieStreams, APictureThatGrowsPastTheDecodeBudgetMidWayEndsTheMovieNamingIt) {
    struct Case {
        MovieClipKind kind;
        const char* name;
        int later_width;
        int later_height;
        bool past_budget;
    };
    const Case cases[] = {{MovieClipKind::kAvi, "grows.avi", 6144, 4096, true},
                          {MovieClipKind::kTransportH264, "grows.ts", 6144, 4096, true},
                          {MovieClipKind::kTransportH264, "grows_within.ts", 64, 80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools::MovieClipOptions options = Clip(c.kind);
        options.width = 64;
        options.height = 64;
        options.frame_count = 13;
        options.later_size_from = 12;
        options.later_width = c.later_width;
        options.later_height = c.later_height;
        tree.write(c.name, AsText(tools::WriteMovieClip(options)));
        const int movie = layer::OpenMovie(c.name, nullptr, nullptr, 0);
        ASSERT_GE(movie, 0) << ReadLog();
        Play(movie, 3);
        EXPECT_EQ(FrameAfter(movie, 460), 11);
        const MovieRecord& record = *layer::GetMovieRecord(movie);
        EXPECT_EQ(FrameAfter(movie, 40), c.past_budget ? 11 : 12);
        EXPECT_EQ(record.Paused, c.past_budget ? 1 : 0) << "a looping movie stops too";
        const std::string log = ReadLog();
        const std::size_t named =
            log.find(std::string(c.name) + ": no movie this player plays (a ");
        EXPECT_EQ(named != std::string::npos, c.past_budget) << log;
        if (named != std::string::npos) {
            EXPECT_NE(log.find(" past the decode budget)", named), std::string::npos) << log;
        }
        layer::DisposeMovie(movie);
    }
}

// A sound three times as long as the picture, or a picture of one frame: the movie stops where
// its sound ends, holding its last picture until then.
TEST_F(MovieStreams, ASoundLongerThanThePictureIsPlayedToItsEndOnTheLastPicture) {
    for (const int frames : {10, 1}) {
        for (const Kind& kind : kKinds) {
            SCOPED_TRACE(std::string(kind.name) + ", frames " + std::to_string(frames));
            tools::MovieClipOptions options = Clip(kind.kind);
            options.frame_count = frames;
            options.sound_frame_count = 30;
            tree.write(kind.name, AsText(tools::WriteMovieClip(options)));
            const int movie = layer::OpenMovie(kind.name, nullptr, nullptr, 0);
            ASSERT_GE(movie, 0) << ReadLog();
            const MovieRecord& record = *layer::GetMovieRecord(movie);
            EXPECT_NEAR(static_cast<double>(record.Streams.stop_position), 1'200'000, 60'000);
            Play(movie, 1);
            EXPECT_EQ(FrameAfter(movie, 1100), frames - 1);
            EXPECT_EQ(record.Paused, 0) << "the sound goes on";
            FrameAfter(movie, 200);
            EXPECT_EQ(record.Paused, 1);
            EXPECT_EQ(ShownFrame(record), frames - 1);
            layer::DisposeMovie(movie);
        }
    }
}

}  // namespace
