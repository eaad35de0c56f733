// Playing movies: the frame due now, starting and pausing.
#include <cmath>

#include "layer/core/routines/time_routines.h"
#include "layer/media/media_services.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/media/movies/movie_stream_frames.h"
#include "layer/media/theora/theora_decoder.h"

namespace layer {
namespace {

constexpr double kMicrosecondsPerSecond = 1'000'000.0;

bool Loops(const MovieRecord& movie) {
    return (movie.PlayType & kMovieLoops) != 0;
}

// Microseconds into the movie: the soundtrack's position when there is one, else the clock
// since frame 0 was due.
std::int64_t PlayTime(const MovieRecord& movie) {
    // A soundtrack handle of 0 or more sets the pace, and a position of 0 or below reads as 0
    // microseconds.
    if (movie.Soundtrack >= 0) {
        const int milliseconds = GetSoundHandlePlayPositionMs(movie.Soundtrack);
        return milliseconds > 0 ? std::int64_t{milliseconds} * 1000 : 0;
    }
    // PlayMovie backdates StartTime to when frame 0 would have been due, so this difference is the
    // time into the movie.
    return static_cast<std::int64_t>(ReadMicrosecondClock(0)) - movie.StartTime;
}

// Moves the decoder to the frame due; a movie that stands on its last frame without looping
// or a soundtrack stops there.
void AdvanceToDueFrame(MovieRecord* movie) {
    TheoraInfo info;
    QueryTheoraInfo(movie->Theora, &info);
    const std::int64_t count = info.frame_count;
    // Truncates toward zero: 2,500,000 microseconds at 24 frames per second gives frame 60.
    std::int64_t due = static_cast<std::int64_t>(static_cast<double>(PlayTime(*movie)) *
                                                 info.frames_per_second / kMicrosecondsPerSecond);
    if (due < 0) {
        due = 0;
    }
    // Past the last frame, only a looping movie without a soundtrack wraps (due 130 of 120 frames
    // becomes 10); any other stays on frame count - 1.
    if (due >= count) {
        due = movie->Soundtrack < 0 && Loops(*movie) ? due % count : count - 1;
    }
    const std::int64_t current = GetTheoraFrameNumber(movie->Theora);
    // Steps only go forward, so a due frame behind the current one goes to the end and round:
    // current 118, due 3, count 120 gives 5 steps.
    AdvanceTheoraFrame(movie->Theora,
                       static_cast<int>(due >= current ? due - current : count - current + due));
    // Pauses only when a call finds the decoder already on the last frame, so that frame is
    // reached before the movie stops.
    if (due == current && due == count - 1 && !Loops(*movie) && movie->Soundtrack < 0) {
        movie->PlayRequested = 0;
        movie->Paused = 1;
    }
}

}  // namespace

int SyncMovieFrame(int handle, int synchronous) {
    MovieRecord* movie = GetMovieRecord(handle);
    if (movie == nullptr) {
        return 0;
    }
    // Stream movies keep their own timing and frame hand-off in SyncStreamFrame.
    if (movie->TheoraFlag == 0) {
        SyncStreamFrame(movie, synchronous);
        return 0;
    }
    // A paused Theora movie still runs its callback and marks a frame ready, so the frame it
    // stands on is shown.
    if (movie->Paused == 0) {
        AdvanceToDueFrame(movie);
    }
    if (movie->Callback != nullptr) {
        movie->Callback(movie, movie->CallbackData);
    }
    movie->FrameReady = 1;
    return 0;
}

int SuspendMovie(int handle, int keep_request) {
    MovieRecord* movie = GetMovieRecord(handle);
    if (movie == nullptr) {
        return -1;
    }
    if (movie->Paused != 0) {
        return 0;
    }
    if (movie->TheoraFlag != 0) {
        if (movie->Soundtrack >= 0) {
            StopSoundHandle(movie->Soundtrack);
        }
        // Brings the decoder to the frame due at the moment of pausing, so playback resumes from
        // that frame.
        AdvanceToDueFrame(movie);
    } else if (movie->Streams.sample != nullptr) {
        movie->Streams.graph->Pause();
        StopMovieSound(movie);
    }
    movie->Paused = 1;
    if (keep_request == 0) {
        movie->PlayRequested = 0;
    }
    return 0;
}

int PlayMovie(int handle, int play_type) {
    MovieRecord* movie = GetMovieRecord(handle);
    if (movie == nullptr) {
        return -1;
    }
    // A play_type of 0 means play once.
    const int type = play_type == 0 ? kMoviePlayOnce : play_type;
    if (movie->TheoraFlag != 0) {
        TheoraInfo info;
        QueryTheoraInfo(movie->Theora, &info);
        // Backdates StartTime by the current frame's time so PlayTime resumes from it: frame 48 at
        // 24 frames per second puts it 2,000,000 microseconds before now.
        movie->StartTime =
            static_cast<std::int64_t>(ReadMicrosecondClock(0)) -
            static_cast<std::int64_t>(GetTheoraFrameNumber(movie->Theora) / info.frames_per_second *
                                      kMicrosecondsPerSecond);
        if (movie->Soundtrack >= 0) {
            // The soundtrack gets the same play type, and its position then drives PlayTime
            // instead of StartTime.
            PlaySoundHandle(movie->Soundtrack, type, 0);
        }
    } else if (movie->Streams.sample != nullptr) {
        movie->Streams.graph->SetState(platform::StreamState::kRunning);
        PlayMovieSound(movie);
    }
    movie->PlayType = type;
    movie->Paused = 0;
    movie->PlayRequested = 1;
    return 0;
}

}  // namespace layer
