// Where a movie's data ends, on the sound system's manual output under the fake clock: zeros
// that belong to a movie are played, and zeros after it cost a few megabytes of reading whatever
// their length.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "layer/media/media_services.h"
#include "layer/media/movies/movie_handles.h"
#include "tests/layer/media/movies/movie_frame_reading.h"
#include "tests/layer/media/sound/sound_fixture.h"
#include "tests/support/counted_reads.h"
#include "tools/lib/media_writers/movie_clip_writer.h"

namespace test {
namespace {

using layer::MovieRecord;
using tools::MovieClipKind;

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::int64_t kGiB = std::int64_t{1} << 30;

struct Clip {
    const char* name;
    std::vector<std::uint8_t> bytes;
};

class MovieDataEnds : public SoundSystemTest {
  protected:
    void TearDown() override {
        layer::Movies().DeleteAll([](int movie) { layer::DisposeMovie(movie); });
        SoundSystemTest::TearDown();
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

}  // namespace
}  // namespace test
