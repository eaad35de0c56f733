// Stream movies across a display change: their streams let go with the position and the frame
// shown kept, and opened again where they stood.
#include <string>
#include <utility>

#include "layer/media/images/image_creation.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/media/movies/movie_stream_frames.h"

namespace layer {
namespace {

bool SameLayout(const GraphImage& a, const GraphImage& b) {
    return a.width == b.width && a.height == b.height && a.pitch == b.pitch &&
           a.format.bits_per_pixel == b.format.bits_per_pixel &&
           a.format.red_mask == b.format.red_mask && a.format.green_mask == b.format.green_mask &&
           a.format.blue_mask == b.format.blue_mask;
}

// The re-opened stream shows the frame it showed before; in a layout of another kind, the
// frame at its position.
void ShowKeptFrame(MovieStreams* streams, GraphImage* kept) {
    if (SameLayout(*kept, streams->frame_copy)) {
        std::swap(*kept, streams->frame_copy);
    } else if (streams->sample->ShowNextFrame()) {
        CopySampleToFrame(*streams->sample, &streams->frame_copy);
    }
    FreeGraphImage(kept);
}

}  // namespace

void SaveAndReleaseMovieStreams(MovieRecord* movie) {
    MovieStreams& streams = movie->Streams;
    if (movie->TheoraFlag != 0 || streams.sample == nullptr) {
        return;
    }
    streams.saved_position = streams.graph->GetTime();
    GraphImage frame = std::move(streams.frame_copy);
    ReleaseMovieStreams(movie);
    streams.frame_copy = std::move(frame);
}

int ReopenAllMovieStreams() {
    MovieTable& movies = Movies();
    for (int slot = 0; slot < movies.used_end(); ++slot) {
        MovieRecord* movie = movies.AtSlot(slot);
        if (movie == nullptr || movie->TheoraFlag != 0 || movie->Streams.graph != nullptr) {
            continue;
        }
        MovieStreams& streams = movie->Streams;
        const std::string path = streams.path;
        GraphImage kept = std::move(streams.frame_copy);
        if (OpenDirectShowMovie(movie, path.c_str(), nullptr, nullptr, streams.mode) < 0) {
            streams.frame_copy = std::move(kept);
            return -1;
        }
        streams.graph->Seek(streams.saved_position);
        ShowKeptFrame(&streams, &kept);
        RestartMovieSound(movie);
        if (movie->Paused == 0) {
            streams.graph->SetState(platform::StreamState::kRunning);
            PlayMovieSound(movie);
        }
    }
    return 0;
}

int RestoreMovieSurfaces(int) {
    return 0;
}

}  // namespace layer
