// Movies with a soundtrack, on the sound system's manual output: the soundtrack is the file's
// Vorbis track read while it plays, and the frame due follows the sound's position.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "layer/core/files/file_operation_table.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/media/theora/theora_decoder.h"
#include "tests/layer/media/movies/movie_sound_fixture.h"
#include "tests/layer/media/theora/theora_clip_files.h"

namespace test {
namespace {

using layer::FindSound;
using layer::MovieRecord;

// The clips' picture: 20 frames at 10 per second, 2 seconds long.
constexpr int kFrames = 20;
constexpr int kFramesPerSecond = 10;

class MovieSoundtracks : public MovieSoundSystemTest {
  protected:
    // A 2-second clip of 20 frames with `tone_seconds` of tone.
    int Open(double tone_seconds) {
        tools::TheoraClipOptions options;
        options.coded_width = 16;
        options.coded_height = 16;
        options.frame_count = kFrames;
        options.fps_numerator = kFramesPerSecond;
        options.keyframe_interval = 6;
        options.tone_seconds = tone_seconds;
        // Each clip gets a file of its own, clip0.ogv, clip1.ogv and on, so two movies in one test
        // do not share one.
        const std::string path = WriteClipFile(tree, "clip" + std::to_string(clips_++) + ".ogv",
                                               tools::WriteTheoraClip(options).bytes);
        return layer::OpenMovie(path.c_str(), nullptr, nullptr, 0);
    }

    // Plays on for the time, servicing the streams every 50 ms as the message pump would,
    // then brings the movie up to date: its frame.
    int FrameAfter(int movie, int milliseconds) const {
        // Time passes in 50 ms steps, so 0 only syncs and 1700 makes 34 passes; the clock and the
        // servicing are not per movie, so every open movie's sound moves on too.
        for (int passed = 0; passed < milliseconds; passed += 50) {
            Advance(50);
            layer::ServiceStreamSounds();
        }
        layer::SyncMovieFrame(movie, 0);
        return layer::GetTheoraFrameNumber(layer::GetMovieRecord(movie)->Theora);
    }

    // The frame the soundtrack's position makes due.
    static int FrameOfSound(int movie) {
        const int position = layer::GetSoundHandlePlayPositionMs(Soundtrack(movie));
        // Position in ms times 10 per 1000: 550 ms gives frame 5, and 2500 ms gives 25, held at
        // 19.
        return std::min(position * kFramesPerSecond / 1000, kFrames - 1);
    }

    static int Soundtrack(int movie) { return layer::GetMovieRecord(movie)->Soundtrack; }

  private:
    int clips_ = 0;
};

TEST_F(MovieSoundtracks, TheVorbisTrackIsAStreamReadFromTheFileWithTheMoviesVorbisReader) {
    // Load mode 2 is set before the open so that the test can check the open puts it back.
    layer::StoreSoundLoadMode(2);
    const int movie = Open(3.0);
    ASSERT_GE(movie, 0);
    const int sound = Soundtrack(movie);
    ASSERT_GE(sound, 0);
    const layer::SoundRecord* record = FindSound(sound);
    EXPECT_EQ(record->stream_flag, 1);
    EXPECT_EQ(record->sources[0].storage_type, 3) << "read from the file while it plays";
    EXPECT_EQ(record->sources[0].decoder.vorbis_copy_selector, 1);
    EXPECT_EQ(layer::GetSoundLoadMode(), 2) << "the load mode is restored";
    EXPECT_EQ(layer::sound_system.vorbis_copy_selector, 0);
    EXPECT_EQ(layer::IsSoundHandlePlaying(sound), 0) << "a movie opens paused";

    const int silent = Open(0);
    ASSERT_GE(silent, 0);
    // No tone means no soundtrack, and the sound count stays at the first movie's one.
    EXPECT_EQ(Soundtrack(silent), -1);
    EXPECT_EQ(layer::sound_system.sounds.count(), 1);
}

TEST_F(MovieSoundtracks, TheFrameFollowsTheSoundsPositionAndHoldsAtTheLastFrame) {
    const int movie = Open(3.0);
    ASSERT_GE(Soundtrack(movie), 0);
    layer::PlayMovie(movie, 1);
    EXPECT_EQ(layer::IsSoundHandlePlaying(Soundtrack(movie)), 1);
    // The steps add up: the frame is checked at 150, 550 and 1150 ms.
    for (const int step : {150, 400, 600}) {
        SCOPED_TRACE(step);
        const int frame = FrameAfter(movie, step);
        EXPECT_EQ(frame, FrameOfSound(movie));
        EXPECT_GT(frame, 0);
    }
    // Moved by its sound, not by the clock.
    layer::SuspendMovie(movie, 1);
    // Suspended with 1, so ResumeAllMovies starts it again; the sound is moved to 500 ms
    // meanwhile, and the frame follows it to 5.
    ASSERT_EQ(layer::SetSoundHandlePositionMs(500, Soundtrack(movie)), 0);
    layer::ResumeAllMovies();
    EXPECT_EQ(FrameAfter(movie, 0), 5);
    // 500 + 1700 = 2200 ms of sound, past the 2-second picture; the 3-second tone still plays and
    // the movie stays unpaused.
    EXPECT_EQ(FrameAfter(movie, 1700), kFrames - 1) << "the sound goes on past the last frame";
    EXPECT_EQ(layer::IsSoundHandlePlaying(Soundtrack(movie)), 1);
    EXPECT_EQ(layer::GetMovieRecord(movie)->Paused, 0) << "a movie with sound does not stop";
    // Another 2000 ms takes the sound past its 3-second tone: it has ended, and the frame holds at
    // 19.
    EXPECT_EQ(FrameAfter(movie, 2000), kFrames - 1);
    EXPECT_EQ(layer::IsSoundHandlePlaying(Soundtrack(movie)), 0);
}

TEST_F(MovieSoundtracks, AShorterSoundHoldsTheFrameAtItsEndOrTakesItRoundAgain) {
    const int once = Open(1.0);
    const int looping = Open(1.0);
    layer::PlayMovie(once, 1);
    layer::PlayMovie(looping, 3);
    // The 1-second tone of `once` ends by 1500 ms, and after a further second its frame still
    // stands at 10, where the sound stopped.
    FrameAfter(once, 1500);
    EXPECT_EQ(layer::IsSoundHandlePlaying(Soundtrack(once)), 0);
    EXPECT_EQ(FrameAfter(once, 1000), 10);
    // The clock advanced for `once` also moved `looping`, whose sound has started again, so its
    // frame is below 10.
    const int frame = FrameAfter(looping, 0);
    EXPECT_EQ(frame, FrameOfSound(looping));
    EXPECT_LT(frame, 10) << "the sound started again";
}

TEST_F(MovieSoundtracks, SuspendingStopsTheSoundAndTheFrameWithIt) {
    const int movie = Open(3.0);
    layer::PlayMovie(movie, 1);
    const int frame = FrameAfter(movie, 800);
    layer::SuspendAllMovies();
    EXPECT_EQ(layer::IsSoundHandlePlaying(Soundtrack(movie)), 0);
    EXPECT_EQ(FrameAfter(movie, 1000), frame);
    layer::ResumeAllMovies();
    EXPECT_EQ(layer::IsSoundHandlePlaying(Soundtrack(movie)), 1);
    const int resumed = FrameAfter(movie, 500);
    EXPECT_EQ(resumed, FrameOfSound(movie));
    // The sound resumes from where it stopped, so 500 ms later is 5 frames on, however long the
    // suspension.
    EXPECT_EQ(resumed, frame + 5);
}

TEST_F(MovieSoundtracks, DisposingFreesTheSoundtrackAndStopsEveryRead) {
    const layer::FileOperationTable counting = CountingClipFiles();
    layer::InstallFileOperations(&counting);
    const int movie = Open(3.0);
    layer::PlayMovie(movie, 3);
    FrameAfter(movie, 300);
    const int sound = Soundtrack(movie);
    EXPECT_EQ(layer::DisposeMovie(movie), 0);
    layer::InstallFileOperations(nullptr);
    EXPECT_EQ(FindSound(sound), nullptr);
    EXPECT_EQ(layer::sound_system.sounds.count(), 0);
    // Neither the decode thread nor the sound stream may read after disposal: the byte count must
    // not move across a stream service and a 20 ms sleep.
    const std::int64_t read = clip_bytes_read;
    Advance(500);
    layer::ServiceStreamSounds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(clip_bytes_read, read);
}

}  // namespace
}  // namespace test
