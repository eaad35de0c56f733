// Where a movie's data ends, on the sound system's manual output under the fake clock: zeros
// that belong to a movie are played, zeros or junk after it cost a few megabytes of reading
// whatever their length, and a partly downloaded movie ends where its data ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "layer/media/media_services.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/media/theora/theora_decoder.h"
#include "tests/layer/media/movies/movie_frame_reading.h"
#include "tests/layer/media/movies/movie_sound_fixture.h"
#include "tests/support/counted_reads.h"
#include "tests/support/junk_tail_files.h"
#include "tools/lib/media_writers/movie_clip_writer.h"
#include "tools/lib/media_writers/theora_clip_writer.h"

namespace test {
namespace {

using layer::MovieRecord;
using tools::MovieClipKind;

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kGiB = std::int64_t{1} << 30;
constexpr int kFrameMicroseconds = 40'000;

struct Clip {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

class MovieDataEnds : public MovieSoundSystemTest {
  protected:
    int Open(const Clip& clip) {
        tree.write(clip.name, AsText(clip.bytes));
        return layer::OpenMovie(clip.name, nullptr, nullptr, 0);
    }

    // Plays the movie for the time from now, serving the sounds every 20 ms as the message pump
    // would.
    void PlayFor(int movie, int milliseconds) const {
        for (int passed = 0; passed < milliseconds; passed += 20) {
            Advance(20);
            layer::ServiceStreamSounds();
            layer::PresentWindowMovies();
            layer::SyncMovieFrame(movie, 0);
        }
    }

    static const MovieRecord& Record(int movie) { return *layer::GetMovieRecord(movie); }

    // The brightness of the frame's pixel in the ground below the pattern's blocks.
    static int GroundBrightness(const MovieRecord& record) {
        const layer::GraphImage& image = *record.FrameImage;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, image.pixels + 32 * image.pitch + 40 * image.format.bytes_per_pixel,
                    image.format.bytes_per_pixel);
        return static_cast<int>((pixel & image.format.green_mask) >> image.format.green_position);
    }
};

tools::MovieClipOptions Options(MovieClipKind kind, int frames) {
    tools::MovieClipOptions options;
    options.kind = kind;
    options.frame_count = frames;
    return options;
}

// Raw pictures and PCM sound whose last 1.8 seconds are digital silence, or black pictures and
// silence: three seconds of movie whose last bytes are zeros, the index before the data or
// after it.
std::vector<Clip> ClipsEndingInZeros() {
    std::vector<Clip> clips;
    for (const bool index_first : {true, false}) {
        tools::MovieClipOptions silence = Options(MovieClipKind::kMovRaw, 30);
        silence.sound_frame_count = 75;
        silence.quiet_from = 30;
        silence.index_first = index_first;
        tools::MovieClipOptions black = Options(MovieClipKind::kMovRaw, 75);
        black.quiet_from = 30;
        black.index_first = index_first;
        clips.push_back({index_first ? "silence_first.mov" : "silence_last.mov",
                         tools::WriteMovieClip(silence)});
        clips.push_back(
            {index_first ? "black_first.mov" : "black_last.mov", tools::WriteMovieClip(black)});
    }
    return clips;
}

// Each plays to its end, black to the last picture where its pictures are, whether a gigabyte of
// zeros follows it or not; opening it reads a few megabytes either way.
TEST_F(MovieDataEnds, ZerosThatEndAMoviesDataArePlayedToItsEndPaddedOrNot) {
    for (const Clip& clip : ClipsEndingInZeros()) {
        for (const bool padded : {false, true}) {
            SCOPED_TRACE(std::string(clip.name) + (padded ? ", padded to 1 GiB" : ""));
            ASSERT_FALSE(clip.bytes.empty());
            tree.write(clip.name, AsText(clip.bytes));
            if (padded) {
                std::filesystem::resize_file(tree.path(clip.name), kGiB);
            }
            int movie = -1;
            std::int64_t read = 0;
            {
                const CountedReads counted;
                movie = layer::OpenMovie(clip.name, nullptr, nullptr, 0);
                read = counted.bytes();
            }
            ASSERT_GE(movie, 0) << ReadLog();
            EXPECT_LE(read, 8 * kMiB);
            const MovieRecord& record = Record(movie);
            EXPECT_EQ(record.Streams.stop_position, 3'000'000);
            layer::PlayMovie(movie, 1);
            PlayFor(movie, 2900);
            EXPECT_EQ(record.Paused, 0);
            if (std::string(clip.name).starts_with("black")) {
                EXPECT_EQ(GroundBrightness(record), 0);
            }
            PlayFor(movie, 300);
            EXPECT_EQ(record.Paused, 1);
            layer::DisposeMovie(movie);
        }
    }
}

struct ClipKind {
    MovieClipKind kind;
    const char* name;
};

// Each container the layer reads through the multimedia streams.
constexpr ClipKind kContainers[] = {
    {MovieClipKind::kMpegProgram, "clip.mpg"}, {MovieClipKind::kMpegTransport, "clip.ts"},
    {MovieClipKind::kMpegVideo, "clip.m1v"},   {MovieClipKind::kAvi, "clip.avi"},
    {MovieClipKind::kAsf, "clip.wmv"},         {MovieClipKind::kMp4H264, "clip.mp4"},
    {MovieClipKind::kMovH264, "clip.mov"},     {MovieClipKind::kMatroska, "clip.mkv"},
    {MovieClipKind::kWebm, "clip.webm"},       {MovieClipKind::kFlv, "clip.flv"}};

// One clip of 1.2 seconds of each container the layer reads, Ogg Theora among them, with its
// sound.
std::vector<Clip> ClipOfEachContainer() {
    std::vector<Clip> clips;
    for (const ClipKind& container : kContainers) {
        clips.push_back({container.name, tools::WriteMovieClip(Options(container.kind, 30))});
    }
    tools::TheoraClipOptions theora;
    theora.frame_count = 12;
    theora.tone_seconds = 1.2;
    clips.push_back({"clip.ogv", tools::WriteTheoraClip(theora).bytes});
    // Two Ogg Theora clips chained, one after the other.
    theora.frame_count = 6;
    theora.tone_seconds = 0.6;
    std::vector<std::uint8_t> chained = tools::WriteTheoraClip(theora).bytes;
    const std::vector<std::uint8_t> second = chained;
    chained.insert(chained.end(), second.begin(), second.end());
    clips.push_back({"chained.ogv", chained});
    return clips;
}

// What opening a movie and playing it to its end costs.
struct Reading {
    std::int64_t opening = 0;
    std::int64_t to_the_end = 0;
    std::int64_t stop_position = 0;
    bool ended = false;
};

// Junk after the clip costs a few megabytes more reading than the clip alone, to open it and to
// play it to its end, and changes nothing of what it plays.
TEST_F(MovieDataEnds, AGigabyteOfJunkAfterAMovieCostsAFewMegabytesToOpenAndToEnd) {
    for (const Clip& clip : ClipOfEachContainer()) {
        SCOPED_TRACE(clip.name);
        ASSERT_FALSE(clip.bytes.empty());
        Reading readings[2];
        for (const std::int64_t junk : {std::int64_t{0}, kGiB}) {
            Reading& reading = readings[junk == 0 ? 0 : 1];
            const JunkTailFiles files(junk);
            const int movie = Open(clip);
            ASSERT_GE(movie, 0) << ReadLog();
            reading.opening = files.bytes_read();
            const MovieRecord& record = Record(movie);
            reading.stop_position = record.Streams.stop_position;
            layer::PlayMovie(movie, 1);
            PlayFor(movie, 1500);
            reading.ended = record.TheoraFlag != 0
                                ? layer::GetTheoraFrameNumber(record.Theora) == 11 &&
                                      layer::IsSoundHandlePlaying(record.Soundtrack) == 0
                                : record.Paused == 1;
            reading.to_the_end = files.bytes_read();
            layer::DisposeMovie(movie);
        }
        const Reading& clean = readings[0];
        const Reading& junk = readings[1];
        EXPECT_TRUE(clean.ended);
        EXPECT_TRUE(junk.ended);
        EXPECT_EQ(junk.stop_position, clean.stop_position);
        EXPECT_LE(junk.opening - clean.opening, 4 * kMiB);
        EXPECT_LE(junk.to_the_end - clean.to_the_end, 4 * kMiB);
    }
}

// The forms movies come in besides each container's plain one, 1.2 seconds of each: written as to
// a pipe (an AVI; a WMV whose data object states only its own header; a Matroska segment of
// unknown size; a Flash video that states no size), WebM whose clusters state no size, MP4 and
// QuickTime with the index first, fragmented MP4 in its three forms, and ADPCM sound.
std::vector<Clip> ClipOfEachForm() {
    std::vector<Clip> clips;
    const auto add = [&clips](const char* name, MovieClipKind kind, auto change) {
        tools::MovieClipOptions options = Options(kind, 30);
        change(options);
        clips.push_back({name, tools::WriteMovieClip(options)});
    };
    const auto streamed = [](tools::MovieClipOptions& options) { options.streamed = true; };
    const auto index_first = [](tools::MovieClipOptions& options) { options.index_first = true; };
    add("streamed.avi", MovieClipKind::kAvi, streamed);
    add("streamed.wmv", MovieClipKind::kAsf, streamed);
    add("streamed.mkv", MovieClipKind::kMatroska, streamed);
    add("streamed.flv", MovieClipKind::kFlv, streamed);
    add("unsized_clusters.webm", MovieClipKind::kWebm, [](tools::MovieClipOptions& options) {
        options.streamed = true;
        options.clusters_unsized = true;
    });
    add("index_first.mp4", MovieClipKind::kMp4H264, index_first);
    add("index_first.mov", MovieClipKind::kMovH264, index_first);
    for (const auto& [fragments, name] :
         {std::pair{tools::Mp4Fragments::kAfterEmptyIndex, "fragments.mp4"},
          std::pair{tools::Mp4Fragments::kCountedFromTheirIndex, "fragments_own_base.mp4"},
          std::pair{tools::Mp4Fragments::kAfterFirstSamples, "fragments_after_first.mp4"}}) {
        add(name, MovieClipKind::kMp4H264,
            [fragments](tools::MovieClipOptions& options) { options.fragments = fragments; });
    }
    for (const auto& [kind, coding, name] :
         {std::tuple{MovieClipKind::kAvi, tools::MovieSoundCoding::kImaAdpcm, "ima_adpcm.avi"},
          std::tuple{MovieClipKind::kMovH264, tools::MovieSoundCoding::kImaAdpcm, "ima_adpcm.mov"},
          std::tuple{MovieClipKind::kAvi, tools::MovieSoundCoding::kMicrosoftAdpcm,
                     "ms_adpcm.avi"}}) {
        add(name, kind, [coding](tools::MovieClipOptions& options) {
            options.sound_coding = coding;
            options.quiet_from = 10;
            options.quiet_until = 20;
        });
    }
    return clips;
}

// Each plays whole: it stops after its 1.2 seconds, its pictures moving to the last.
TEST_F(MovieDataEnds, EachFormAMovieComesInPlaysWhole) {
    for (const Clip& clip : ClipOfEachForm()) {
        SCOPED_TRACE(clip.name);
        ASSERT_FALSE(clip.bytes.empty());
        const int movie = Open(clip);
        ASSERT_GE(movie, 0) << ReadLog();
        const MovieRecord& record = Record(movie);
        EXPECT_GE(record.Streams.stop_position, 1'160'000);
        EXPECT_LE(record.Streams.stop_position, 1'300'000);
        layer::PlayMovie(movie, 1);
        PlayFor(movie, 1100);
        EXPECT_EQ(record.Paused, 0);
        EXPECT_GE(ShownFrame(record), 25);
        PlayFor(movie, 300);
        EXPECT_EQ(record.Paused, 1);
        layer::DisposeMovie(movie);
    }
}

// Four seconds of each container but Ogg Theora (whose index is made as it is read), a picture
// wide enough to count past 100: MP4 and QuickTime with their index first, as they are made to
// play while they download.
std::vector<Clip> ClipsToDownload() {
    std::vector<Clip> clips;
    for (const ClipKind& container : kContainers) {
        tools::MovieClipOptions options = Options(container.kind, 100);
        options.width = 128;
        options.index_first = true;
        clips.push_back({container.name, tools::WriteMovieClip(options)});
    }
    return clips;
}

// The first 60 % of each clip, alone or in a file set aside at the clip's full size: the movie
// stops where its pictures and its sound stop, its pictures moving up to there. An MP4 or
// QuickTime movie's index names what is still missing; its stop position does not.
TEST_F(MovieDataEnds, APartlyDownloadedMovieEndsWhereItsDataEnds) {
    for (const Clip& whole : ClipsToDownload()) {
        for (const bool set_aside : {false, true}) {
            SCOPED_TRACE(std::string(whole.name) + (set_aside ? ", set aside at full size" : ""));
            ASSERT_FALSE(whole.bytes.empty());
            Clip part = whole;
            part.bytes.resize(whole.bytes.size() * 6 / 10);
            if (set_aside) {
                part.bytes.resize(whole.bytes.size());
            }
            const int movie = Open(part);
            ASSERT_GE(movie, 0) << ReadLog();
            const MovieRecord& record = Record(movie);
            const std::int64_t stop = record.Streams.stop_position;
            if (std::string(whole.name).ends_with(".mp4") ||
                std::string(whole.name).ends_with(".mov")) {
                EXPECT_LT(stop, 1'000'000);
            }
            layer::PlayMovie(movie, 1);
            PlayFor(movie, static_cast<int>(stop / 1000) - 100);
            EXPECT_EQ(record.Paused, 0);
            EXPECT_GE(ShownFrame(record), stop / kFrameMicroseconds - 4);
            PlayFor(movie, 300);
            EXPECT_EQ(record.Paused, 1);
            layer::DisposeMovie(movie);
        }
    }
}

}  // namespace
}  // namespace test
