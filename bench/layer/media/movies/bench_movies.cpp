// Goals for 640 x 480 movies: converting a 4:2:0 frame within 1 ms; a 30 fps clip played for
// 10 s with a draw every 16 ms finds its frame decoded in all but 1 % of the draws ("waits");
// an open paused movie costs at most 1 % of a core ("core %"); a 100 MB file of noise named as
// a movie is refused within 100 ms; a clip followed by a gigabyte of junk opens within a second;
// an index-first movie whose raw pictures turn black early opens reading its first second of
// pictures and a look at its last, not the black between.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "layer/core/files/file_operation_table.h"
#include "layer/media/media_services.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/media/sound/sound_system.h"
#include "layer/media/theora/theora_decoder.h"
#include "layer/media/theora/theora_stock.h"
#include "platform/audio/audio_output.h"
#include "platform/files/game_path.h"
#include "tools/lib/media_writers/movie_clip_writer.h"
#include "tools/lib/media_writers/theora_clip_writer.h"

namespace {

// Bytes written to a temporary file with the extension given, removed with the object.
class TemporaryMovieFile {
  public:
    TemporaryMovieFile(std::string_view bytes, const char* extension)
        : file_(std::filesystem::temp_directory_path() /
                ("qvarn-movie-bench-" + std::to_string(getpid()) + extension)) {
        std::ofstream(file_, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TemporaryMovieFile() { std::filesystem::remove(file_); }
    TemporaryMovieFile(const TemporaryMovieFile&) = delete;
    TemporaryMovieFile& operator=(const TemporaryMovieFile&) = delete;

    std::string GamePath() const { return platform::DiskPathToGamePath(file_.string()); }

  private:
    std::filesystem::path file_;
};

// Counts the bytes read through the layer's file table while it stands.
class CountedFileReads {
  public:
    CountedFileReads() {
        base_ = layer::FileOperationsInForce();
        counting_ = base_;
        counting_.read = [](void* out, int size, int count, layer::FileHandle file) {
            const int read = base_.read(out, size, count, file);
            bytes_ += read > 0 ? static_cast<std::int64_t>(read) * size : 0;
            return read;
        };
        bytes_ = 0;
        layer::InstallFileOperations(&counting_);
    }
    ~CountedFileReads() { layer::InstallFileOperations(nullptr); }
    CountedFileReads(const CountedFileReads&) = delete;
    CountedFileReads& operator=(const CountedFileReads&) = delete;

    static double Megabytes() { return static_cast<double>(bytes_) / 1e6; }

  private:
    static inline layer::FileOperationTable base_;
    static inline layer::FileOperationTable counting_;
    static inline std::int64_t bytes_ = 0;
};

// A 640 x 480 Theora clip.
std::string Clip(int frame_count, int fps) {
    layer::BuildYuvTables();
    tools::TheoraClipOptions options;
    options.coded_width = 640;
    options.coded_height = 480;
    options.frame_count = frame_count;
    options.fps_numerator = fps;
    options.keyframe_interval = fps;
    const std::vector<std::uint8_t> bytes = tools::WriteTheoraClip(options).bytes;
    return std::string(bytes.begin(), bytes.end());
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_ConvertTheoraFrame640x480(benchmark::State& state) {
    const TemporaryMovieFile clip(Clip(3, 30), ".ogv");
    const int movie = layer::OpenMovie(clip.GamePath().c_str(), nullptr, nullptr, 0);
    layer::TheoraDecoder* decoder = layer::GetMovieRecord(movie)->Theora;
    for (auto _ : state) {
        // A whole round of the movie: the same frame, to be converted again.
        layer::AdvanceTheoraFrame(decoder, 3);
        benchmark::DoNotOptimize(layer::ConvertTheoraFrame(decoder, 1, 0));
    }
    layer::DisposeMovie(movie);
}
BENCHMARK(BM_ConvertTheoraFrame640x480)->Unit(benchmark::kMillisecond);

int waits = 0;

// The frame callback of the played clip: counts the draws whose frame was not decoded yet.
int CountWaitAndConvert(layer::MovieRecord* movie, void*) {
    layer::TheoraDecoder* decoder = movie->Theora;
    if (layer::FindStockEntry(decoder, layer::GetTheoraFrameNumber(decoder)) < 0) {
        ++waits;
    }
    return layer::ConvertTheoraFrame(decoder, 1, 0);
}

void BM_PlayClipTenSecondsDrawingEvery16Ms(benchmark::State& state) {
    const TemporaryMovieFile clip(Clip(300, 30), ".ogv");
    for (auto _ : state) {
        const int movie = layer::OpenMovie(clip.GamePath().c_str(), nullptr, nullptr, 0);
        layer::SetMovieFrameCallback(movie, CountWaitAndConvert, nullptr);
        waits = 0;
        int draws = 0;
        layer::PlayMovie(movie, 1);
        const auto start = std::chrono::steady_clock::now();
        for (auto next = start; next - start < std::chrono::seconds(10);
             next += std::chrono::milliseconds(16)) {
            std::this_thread::sleep_until(next);
            layer::SyncMovieFrame(movie, 0);
            ++draws;
        }
        state.counters["waits %"] = 100.0 * waits / draws;
        layer::DisposeMovie(movie);
    }
}
BENCHMARK(BM_PlayClipTenSecondsDrawingEvery16Ms)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_OpenPausedMovieForTwoSeconds(benchmark::State& state) {
    const TemporaryMovieFile clip(Clip(60, 30), ".ogv");
    for (auto _ : state) {
        const int movie = layer::OpenMovie(clip.GamePath().c_str(), nullptr, nullptr, 0);
        // The thread fills its stock first; the cost is that of standing still afterwards.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double before = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["core %"] = 100.0 * (ProcessCpuSeconds() - before) / 2.0;
        layer::DisposeMovie(movie);
    }
}
BENCHMARK(BM_OpenPausedMovieForTwoSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_RefuseNoiseFileOf100Mb(benchmark::State& state) {
    const TemporaryMovieFile noise(tools::MovieNoise(100u << 20), ".avi");
    for (auto _ : state) {
        benchmark::DoNotOptimize(layer::OpenMovie(noise.GamePath().c_str(), nullptr, nullptr, 0));
    }
}
BENCHMARK(BM_RefuseNoiseFileOf100Mb)->Unit(benchmark::kMillisecond)->UseRealTime();

// A transport stream (0) or an Ogg Theora clip (1) followed by a gigabyte of noise.
void BM_OpenClipFollowedByAGigabyteOfJunk(benchmark::State& state) {
    tools::MovieClipOptions options;
    options.kind = tools::MovieClipKind::kMpegTransport;
    const std::vector<std::uint8_t> transport = tools::WriteMovieClip(options);
    std::string bytes =
        state.range(0) == 0 ? std::string(transport.begin(), transport.end()) : Clip(30, 30);
    const std::string noise = tools::MovieNoise(1 << 20);
    bytes.reserve(bytes.size() + (std::size_t{1} << 30));
    for (int mebibyte = 0; mebibyte < 1024; ++mebibyte) {
        bytes += noise;
    }
    const TemporaryMovieFile clip(bytes, state.range(0) == 0 ? ".ts" : ".ogv");
    bytes = std::string();
    for (auto _ : state) {
        const int movie = layer::OpenMovie(clip.GamePath().c_str(), nullptr, nullptr, 0);
        benchmark::DoNotOptimize(movie);
        layer::DisposeMovie(movie);
    }
}
BENCHMARK(BM_OpenClipFollowedByAGigabyteOfJunk)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The sound system started on the manual output, which opens no device, while it stands: a
// movie opened then opens its sound track and writes the sound's first second ahead, as in the
// game.
class StartedSound {
  public:
    StartedSound() {
        platform::SelectManualAudioOutput(true);
        layer::StartSoundSystem();
    }
    ~StartedSound() {
        layer::EndSoundSystem();
        platform::SelectManualAudioOutput(false);
    }
    StartedSound(const StartedSound&) = delete;
    StartedSound& operator=(const StartedSound&) = delete;
};

// The bytes read through the layer's files to open the movie, and where it stops.
struct MovieOpen {
    double megabytes = 0;
    double stop_seconds = -1;
};

MovieOpen CountMovieOpen(const std::string& path) {
    MovieOpen open;
    const CountedFileReads reads;
    const int movie = layer::OpenMovie(path.c_str(), nullptr, nullptr, 0);
    open.megabytes = CountedFileReads::Megabytes();
    if (movie >= 0) {
        open.stop_seconds =
            static_cast<double>(layer::GetMovieRecord(movie)->Streams.stop_position) / 1e6;
    }
    layer::DisposeMovie(movie);
    return open;
}

// An index-first QuickTime movie of six seconds of 640 x 480 raw pictures and PCM sound, black
// and silent from its second second on: 138 MB, most of it zeros that are its data. "MB read"
// counts every byte the open reads through the layer's files with the sound system started, as
// a game opens a movie: the search for where its data ends, the container's look at its index
// and at its first and last pictures, and the first second of sound the open writes ahead, which
// lies between the pictures of that second. "MB read without sound" leaves the sound system off:
// the search and the container's look alone.
void BM_OpenIndexFirstRawMovieBlackFromItsSecondSecond(benchmark::State& state) {
    tools::MovieClipOptions options;
    options.kind = tools::MovieClipKind::kMovRaw;
    options.width = 640;
    options.height = 480;
    options.frame_count = 150;
    options.quiet_from = 25;
    options.index_first = true;
    const std::vector<std::uint8_t> bytes = tools::WriteMovieClip(options);
    const TemporaryMovieFile clip(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), ".mov");
    const std::string path = clip.GamePath();
    for (auto _ : state) {
        const MovieOpen silent = CountMovieOpen(path);
        const StartedSound sound;
        const MovieOpen open = CountMovieOpen(path);
        state.counters["MB read"] = open.megabytes;
        state.counters["MB read without sound"] = silent.megabytes;
        state.counters["stop s"] = open.stop_seconds;
    }
}
BENCHMARK(BM_OpenIndexFirstRawMovieBlackFromItsSecondSecond)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
