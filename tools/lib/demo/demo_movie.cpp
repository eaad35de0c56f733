/*
 * Writes the demo's four movie clips, one per container, each 64 x 48 and 30 frames long, as files
 * below "Data". The Theora clip sets 10 frames a second and a 3-second tone, so sound and picture
 * both last 3 seconds; the other three use the clip writer with only kind, size and frame count
 * set.
 */
#include "tools/lib/demo/demo_movie.h"

#include "tools/lib/media_writers/movie_clip_writer.h"
#include "tools/lib/media_writers/theora_clip_writer.h"

namespace tools {
namespace {

DemoFile TheoraMovieFile() {
    TheoraClipOptions options;
    options.coded_width = 64;
    options.coded_height = 48;
    options.frame_count = 30;
    options.fps_numerator = 10;
    options.keyframe_interval = 10;
    options.tone_seconds = 3;
    return DemoDataFile(kDemoMovie, WriteTheoraClip(options).bytes);
}

DemoFile ClipMovieFile(const char* name, MovieClipKind kind) {
    MovieClipOptions options;
    options.kind = kind;
    options.width = 64;
    options.height = 48;
    options.frame_count = 30;
    return DemoDataFile(name, WriteMovieClip(options));
}

}  // namespace

std::vector<DemoFile> DemoMovieFiles() {
    return {TheoraMovieFile(), ClipMovieFile(kDemoMpegMovie, MovieClipKind::kMpegProgram),
            ClipMovieFile(kDemoAviMovie, MovieClipKind::kAvi),
            ClipMovieFile(kDemoWmvMovie, MovieClipKind::kAsf)};
}

}  // namespace tools
