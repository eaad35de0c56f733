// Opening a movie through the multimedia streams, which read the file through the layer's
// file functions.
#include <string>

#include "layer/core/files/file_operation_table.h"
#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/text_format.h"
#include "layer/core/routines/time_routines.h"
#include "layer/media/images/image_creation.h"
#include "layer/media/movies/movie_file_source.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/media/movies/movie_screen_services.h"
#include "layer/media/movies/movie_stream_frames.h"
#include "layer/media/movies/movie_texts.h"
#include "layer/softrender/images/memimg_surface_format.h"

namespace layer {
namespace {

constexpr std::size_t kReasonCapacity = 160;
constexpr int kSoftwareColourType16 = 0;
constexpr int kSoftwareColourType32 = 1;

std::int64_t StreamClockNow() {
    return static_cast<std::int64_t>(ReadMicrosecondClock(0));
}

// The mode the display allows: no overlay format turns an overlay into 24-bit RGB, and a
// 32-bit screen takes 24-bit RGB frames in its own format.
int ChooseMode(int requested) {
    int mode = requested;
    if (mode == kMovieModeOverlay && movie_screen_services.overlay_format() == nullptr) {
        mode = kMovieModeRgb24;
    }
    if (mode == kMovieModeRgb24 && movie_screen_services.screen_bits() == 32) {
        mode = kMovieModeScreen;
    }
    return mode;
}

platform::SampleFormat SampleFormatOf(const platform::DdPixelFormat& format) {
    return {static_cast<int>(format.rgb_bit_count), format.red_mask, format.green_mask,
            format.blue_mask};
}

// The sample surface's layout for a mode: 24-bit RGB, or the format frames are drawn in (the
// software renderer's when the layer draws in software on a screen that is not 8-bit, else
// the screen's). The overlay mode never reaches here: the display offers no overlay format.
platform::SampleFormat SurfaceFormatForMode(int mode) {
    if (mode == kMovieModeRgb24) {
        return {24, 0xFF0000, 0xFF00, 0xFF};
    }
    const int bits = movie_screen_services.screen_bits();
    const platform::DdPixelFormat* primary = movie_screen_services.primary_format();
    if ((movie_screen_services.software_drawing() != 0 && bits != 8) || primary == nullptr) {
        return SampleFormatOf(*GetMemImgSurfaceFormat(
            bits == 16 ? kSoftwareColourType16 : kSoftwareColourType32, 0, 0));
    }
    return SampleFormatOf(*primary);
}

std::string last_refusal;

std::string Formatted(const char* format, const std::string& detail) {
    char text[kReasonCapacity];
    FormatText(text, sizeof text, format, detail.c_str());
    return text;
}

// Why the streams did not take the file, in the player's words.
std::string RefusalReason(const platform::MovieOpenFailure& failure) {
    if (!failure.container.empty()) {
        return Formatted(kNoMovieContainerFormat, failure.container);
    }
    if (failure.too_large_width > 0) {
        char text[kReasonCapacity];
        FormatText(text, sizeof text, kMoviePastBudgetFormat, failure.too_large_width,
                   failure.too_large_height);
        return text;
    }
    if (failure.picture_past_budget) {
        return kMoviePictureSizeRefusedText;
    }
    if (failure.damaged) {
        return kMovieDamagedText;
    }
    return failure.error;
}

// Logs that the file was not taken, and why; false.
bool Refuse(const char* path, const std::string& reason) {
    last_refusal = reason;
    WriteLogFormat(kMovieRefusedFormat, path, reason.c_str());
    return false;
}

// The movie file through the layer's file functions: the handle the Ogg Theora attempt left
// open, or else the path opened now. Archived files are read in place, so no copy is made.
platform::MovieSourceOpener TakeMovieFile(MovieRecord* movie, const char* path) {
    FileOperationTable files = movie->Files;
    FileHandle file = movie->File;
    movie->File = 0;
    if (file == 0) {
        files = FileOperationsInForce();
        file = files.open(path, 0, 0, 0);
    }
    return file == 0 ? nullptr : MovieFileSources(files, file);
}

// Opens the movie file in the streams; false after logging.
bool OpenMovieFile(MovieRecord* movie, const char* path) {
    MovieStreams& streams = movie->Streams;
    streams.path = path;
    const platform::MovieSourceOpener opener = TakeMovieFile(movie, path);
    if (opener == nullptr) {
        WriteLogFormat(kMovieFileNotOpenedFormat, path);
        return false;
    }
    platform::MovieOpenFailure failure;
    if (!streams.graph->OpenFile(opener, MovieDecodeBudget(), &failure)) {
        WriteLogFormat(kMovieFileNotOpenedFormat, path);
        return Refuse(path, RefusalReason(failure));
    }
    return true;
}

// The sample on a surface of the mode's format; when the stream cannot decode into that, a
// sample with a surface of its own, in mode 0.
bool CreateSample(MovieStreams* streams, int mode) {
    const platform::SampleFormat format = SurfaceFormatForMode(mode);
    streams->mode = mode;
    streams->sample = streams->graph->CreateSample(&format);
    if (streams->sample == nullptr) {
        streams->mode = kMovieModeScreen;
        streams->sample = streams->graph->CreateSample(nullptr);
    }
    if (streams->sample == nullptr) {
        WriteLogFormat("%s", kStreamSampleFailedText);
        return false;
    }
    return true;
}

// The frame copy shows the stream's first frame before it plays; black when none decodes.
void ShowFirstFrame(MovieStreams* streams) {
    if (streams->sample->ShowNextFrame()) {
        CopySampleToFrame(*streams->sample, &streams->frame_copy);
    }
}

// The frame copy in the sample surface's format, zeroed.
bool CreateFrameCopy(MovieStreams* streams) {
    const platform::SampleFormat& sample = streams->sample->format();
    platform::DdPixelFormat surface;
    surface.size = sizeof(platform::DdPixelFormat);
    surface.flags = platform::kPixelFormatRgb;
    surface.rgb_bit_count = static_cast<std::uint32_t>(sample.bits_per_pixel);
    surface.red_mask = sample.red_mask;
    surface.green_mask = sample.green_mask;
    surface.blue_mask = sample.blue_mask;
    GraphImage& frame = streams->frame_copy;
    if (CreateXrgb32Image(streams->sample->width(), streams->sample->height(), &frame) < 0) {
        return false;
    }
    movie_screen_services.convert_surface_format(surface, &frame.format);
    frame.pitch = (frame.format.bytes_per_pixel * frame.width + 3) / 4 * 4;
    std::fill_n(frame.pixels, static_cast<std::size_t>(frame.pitch) * frame.height, 0);
    return true;
}

bool OpenStreams(MovieRecord* movie, const char* path, int mode) {
    MovieStreams& streams = movie->Streams;
    streams.graph = platform::MediaStreamGraph::Create(StreamClockNow);
    if (!OpenMovieFile(movie, path)) {
        return false;
    }
    streams.stop_position = streams.graph->GetStopPosition();
    const platform::VideoFormat format = streams.graph->GetFormat();
    if (format.width == 0 || format.height == 0) {
        WriteLogFormat("%s", kNotAMovieText);
        return Refuse(path, kNoPictureText);
    }
    if (!CreateSample(&streams, mode) || !CreateFrameCopy(&streams)) {
        return false;
    }
    ShowFirstFrame(&streams);
    platform::MovieOpenFailure past_budget;
    if (streams.graph->MetPicturePastBudget(&past_budget)) {
        WriteLogFormat(kMovieFileNotOpenedFormat, path);
        return Refuse(path, RefusalReason(past_budget));
    }
    streams.sample_rect[0] = 0;
    streams.sample_rect[1] = 0;
    streams.sample_rect[2] = streams.sample->width();
    streams.sample_rect[3] = streams.sample->height();
    streams.update_pending = 0;
    streams.last_update_count = -1;
    streams.open_time = StreamClockNow();
    streams.time_per_frame = format.time_per_frame;
    OpenMovieSound(movie);
    return true;
}

}  // namespace

const std::string& LastMovieRefusal() {
    return last_refusal;
}

bool RefusePicturePastBudget(const MovieRecord& movie) {
    platform::MovieOpenFailure failure;
    if (movie.Streams.graph == nullptr || !movie.Streams.graph->MetPicturePastBudget(&failure)) {
        return false;
    }
    Refuse(movie.Streams.path.c_str(), RefusalReason(failure));
    return true;
}

void ReleaseMovieStreams(MovieRecord* movie) {
    MovieStreams& streams = movie->Streams;
    ReleaseMovieSound(movie);
    FreeGraphImage(&streams.frame_copy);
    streams.sample.reset();
    streams.graph.reset();
}

int OpenDirectShowMovie(MovieRecord* movie, const char* path, int* width, int* height, int mode) {
    MovieStreams& streams = movie->Streams;
    FreeGraphImage(&streams.frame_copy);
    streams.overlay = OverlayPlacement{};
    movie->FrameReady = 0;
    last_refusal.clear();
    if (!OpenStreams(movie, path, ChooseMode(mode))) {
        ReleaseMovieStreams(movie);
        return -1;
    }
    const int frame_width = streams.sample_rect[2] - streams.sample_rect[0];
    if (width != nullptr) {
        *width = movie->AlphaBeside != 0 ? frame_width / 2 : frame_width;
    }
    if (height != nullptr) {
        *height = streams.sample_rect[3] - streams.sample_rect[1];
    }
    return 0;
}

}  // namespace layer
