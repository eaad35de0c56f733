/*
 * Feeds a stream movie's sound into a ring of kRingFrames stereo frames, refilled up to
 * kLeadFrames ahead of the play cursor, and counts frames written and played. TrackCursor turns
 * cursor moves into the played count, and ReadMovieSoundClock turns that count into microseconds
 * over clock_base; OpenMovieSound installs it as the stream graph's clock. Once the played count
 * passes the track's end, the clock goes on by the microsecond clock and the ring stops.
 * RestartMovieSound resets the counts after a seek, while clock_base keeps the clock continuous.
 */
#include "layer/media/movies/movie_sound.h"

#include <algorithm>
#include <cstring>

#include "layer/core/routines/time_routines.h"
#include "layer/media/movies/movie_handles.h"
#include "platform/media_streams/stream_sound_track.h"

namespace layer {
namespace {

constexpr int kRate = 44100;
// Bytes per frame: two 16-bit channels.
constexpr int kBlock = 4;
// The ring holds 88,200 frames (352,800 bytes), and the lead is 44,100 frames.
constexpr std::int64_t kRingFrames = 2 * kRate;
constexpr std::int64_t kLeadFrames = kRate;

std::int64_t Now() {
    return static_cast<std::int64_t>(ReadMicrosecondClock(0));
}

std::int64_t Microseconds(std::int64_t frames) {
    // Multiplies before dividing to keep precision: 22,050 frames give 500,000 microseconds.
    return frames * 1'000'000 / kRate;
}

platform::StreamSoundTrack* TrackOf(const MovieRecord& movie) {
    return movie.Streams.graph == nullptr ? nullptr : movie.Streams.graph->sound();
}

// Counts the frames the cursor moved over since it was last read.
void TrackCursor(MovieSound* sound) {
    std::uint32_t cursor = 0;
    if (GetPlaybackBufferCursor(sound->ring, &cursor) < 0) {
        return;
    }
    const std::uint32_t ring_bytes = kRingFrames * kBlock;
    // The modular distance survives the wrap: last 352,000, cursor 800 gives (800 + 352,800 -
    // 352,000) % 352,800 = 1,600 bytes, or 400 frames.
    const std::uint32_t moved = (cursor + ring_bytes - sound->last_cursor) % ring_bytes;
    sound->played += moved / kBlock;
    sound->last_cursor = cursor;
}

// Fills one area of a lock with the track's frames from `first` on, silence after its end.
void WriteArea(platform::StreamSoundTrack* track, MovieSound* sound, std::int64_t first, void* area,
               std::uint32_t bytes) {
    const int frames = static_cast<int>(bytes / kBlock);
    auto* samples = static_cast<std::int16_t*>(area);
    int got = 0;
    // Once the end is known nothing more is read, and the whole area becomes silence.
    if (sound->end < 0) {
        got = track->Read(samples, frames);
        if (got < frames) {
            // end counts frames from the last start and marks the first frame the track could not
            // give.
            sound->end = first + got;
        }
    }
    // The got frames read take two samples each; the remaining (frames - got) * 4 bytes are
    // zeroed.
    std::memset(samples + static_cast<std::ptrdiff_t>(got) * 2, 0,
                static_cast<std::size_t>(frames - got) * kBlock);
}

// Passes over the track's next `frames` frames, which the ring played stale while nothing fed
// it; the track's end is noted when it comes first.
void SkipTrack(platform::StreamSoundTrack* track, MovieSound* sound, std::int64_t frames) {
    constexpr int kSkipFrames = 4096;
    // 4,096 frames times 4 bytes over 2 bytes per sample gives 8,192 samples.
    std::int16_t scratch[kSkipFrames * kBlock / sizeof(std::int16_t)];
    // A short read sets end, which ends the loop, so a track that gives 0 frames cannot keep it
    // going.
    for (std::int64_t skipped = 0; skipped < frames && sound->end < 0;) {
        const int wanted = static_cast<int>(std::min<std::int64_t>(frames - skipped, kSkipFrames));
        const int got = track->Read(scratch, wanted);
        if (got < wanted) {
            // Skipped frames count on from written, the point where feeding the ring stopped.
            sound->end = sound->written + skipped + got;
        }
        skipped += got;
    }
}

}  // namespace

void OpenMovieSound(MovieRecord* movie) {
    MovieSound& sound = movie->Streams.sound;
    // Without a running sound system or a track, no ring is made and the graph gets no sound
    // clock.
    if (sound_system.started == 0 || TrackOf(*movie) == nullptr) {
        return;
    }
    WaveFormat format;
    format.format_tag = 1;
    format.channels = 2;
    format.samples_per_second = kRate;
    format.average_bytes_per_second = kRate * kBlock;
    format.block_align = kBlock;
    format.bits_per_sample = 16;
    if (CreatePlaybackBuffer(&sound.ring, format, static_cast<int>(kRingFrames * kBlock)) < 0) {
        return;
    }
    SetPlaybackBufferVolume(sound.ring, sound.volume);
    sound.playing = 0;
    sound.written = 0;
    sound.played = 0;
    sound.last_cursor = 0;
    sound.end = -1;
    sound.ended_at = -1;
    sound.clock_base = 0;
    // Filling before any play gives the ring its lead from the first frame.
    FeedMovieSound(movie);
    movie->Streams.graph->SetClock([movie] { return ReadMovieSoundClock(movie); });
}

void ReleaseMovieSound(MovieRecord* movie) {
    MovieSound& sound = movie->Streams.sound;
    if (sound.ring.valid != 0) {
        ReleasePlaybackBuffer(&sound.ring);
    }
    sound.playing = 0;
}

void FeedMovieSound(MovieRecord* movie) {
    MovieSound& sound = movie->Streams.sound;
    platform::StreamSoundTrack* track = TrackOf(*movie);
    if (sound.ring.valid == 0 || track == nullptr) {
        return;
    }
    TrackCursor(&sound);
    // Behind the cursor after a stall: what it has passed is not written any more, and the
    // track passes over as much, so that the sound stays with the picture.
    if (sound.played > sound.written) {
        SkipTrack(track, &sound, sound.played - sound.written);
        sound.written = sound.played;
    }
    // Keeps written - played at the lead: with 30,000 frames queued, wanted is 44,100 - 30,000 =
    // 14,100.
    const std::int64_t wanted = kLeadFrames - (sound.written - sound.played);
    if (wanted <= 0) {
        return;
    }
    platform::AudioLock lock;
    // The byte offset of the next frame to write: written 100,000 gives 100,000 % 88,200 * 4 =
    // 47,200.
    const auto offset = static_cast<int>(sound.written % kRingFrames * kBlock);
    if (LockPlaybackBuffer(sound.ring, offset, static_cast<int>(wanted * kBlock), &lock) < 0) {
        return;
    }
    WriteArea(track, &sound, sound.written, lock.first, lock.first_size);
    // A lock across the ring's end gives a second area at the ring's start, and its first frame
    // follows the first area's last.
    if (lock.second != nullptr) {
        WriteArea(track, &sound, sound.written + lock.first_size / kBlock, lock.second,
                  lock.second_size);
    }
    UnlockPlaybackBuffer(sound.ring, lock);
    // written moves by the whole lock even over silence, so it tracks the ring's position and not
    // the track's.
    sound.written += wanted;
}

void PlayMovieSound(MovieRecord* movie) {
    MovieSound& sound = movie->Streams.sound;
    sound.playing = 1;
    // Once the sound has ended, the ring stays stopped and only playing is set.
    if (sound.ring.valid != 0 && sound.ended_at < 0) {
        FeedMovieSound(movie);
        PlayPlaybackBuffer(sound.ring, 1);
    }
}

void StopMovieSound(MovieRecord* movie) {
    MovieSound& sound = movie->Streams.sound;
    sound.playing = 0;
    if (sound.ring.valid != 0) {
        StopPlaybackBuffer(sound.ring);
    }
}

void RestartMovieSound(MovieRecord* movie) {
    MovieSound& sound = movie->Streams.sound;
    if (sound.ring.valid == 0) {
        return;
    }
    // Read before the counts are reset, so the clock carries on from its current reading.
    sound.clock_base = ReadMovieSoundClock(movie);
    StopPlaybackBuffer(sound.ring);
    // The cursor and all counts return to 0 together, so TrackCursor's next distance starts fresh.
    SetPlaybackBufferPosition(sound.ring, 0);
    sound.written = 0;
    sound.played = 0;
    sound.last_cursor = 0;
    sound.end = -1;
    sound.ended_at = -1;
    FeedMovieSound(movie);
    if (sound.playing != 0) {
        PlayPlaybackBuffer(sound.ring, 1);
    }
}

std::int64_t ReadMovieSoundClock(MovieRecord* movie) {
    MovieSound& sound = movie->Streams.sound;
    // ended_at is backdated by the frames already played past end (4,410 frames give 100,000
    // microseconds), so the later formula continues from where the played-frame reading stopped.
    if (sound.ended_at < 0) {
        TrackCursor(&sound);
        if (sound.end < 0 || sound.played < sound.end) {
            return sound.clock_base + Microseconds(sound.played);
        }
        // The sound has run out: the ring stops and the clock goes on without it.
        sound.ended_at = Now() - Microseconds(sound.played - sound.end);
        StopPlaybackBuffer(sound.ring);
    }
    return sound.clock_base + Microseconds(sound.end) + Now() - sound.ended_at;
}

int SetMovieSoundVolume(MovieRecord* movie, int hundredths) {
    // Accepts kSilentVolume through 0 inclusive. Without a ring the value is only stored, and
    // OpenMovieSound applies it to the next ring it makes.
    if (hundredths < platform::kSilentVolume || hundredths > 0) {
        return -1;
    }
    MovieSound& sound = movie->Streams.sound;
    sound.volume = hundredths;
    if (sound.ring.valid != 0) {
        SetPlaybackBufferVolume(sound.ring, hundredths);
    }
    return 0;
}

}  // namespace layer
