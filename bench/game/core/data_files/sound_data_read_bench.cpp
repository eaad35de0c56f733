// Goal: a four-second tune followed by a gigabyte of zeros (a sparse file, as a download sets one
// aside before filling it) or by 64 MiB of junk is read in what its own data takes, a few
// milliseconds, and no more of it is held than the tune. Read whole, the file took 4.5 to 15.7 s
// and 2 GB or more.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/core/data_files/data_file_loading.h"
#include "platform/files/game_path.h"
#include "tools/lib/media_writers/mpeg_frames.h"
#include "tools/lib/media_writers/ogg_writer.h"
#include "tools/lib/media_writers/sound_tones.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr double kSeconds = 4.0;
constexpr std::uintmax_t kGigabyte = std::uintmax_t{1} << 30;
constexpr std::size_t kJunkBytes = 64 << 20;

tools::PcmSound Tune() {
    return tools::SineTone(2, 44100, 440.0, kSeconds, 0.3);
}

Bytes Wave() {
    return tools::WriteWav(Tune());
}

Bytes OggVorbis() {
    return tools::WriteOggVorbis(Tune());
}

// MPEG-1 Layer III frames of 1152 samples at 44,100 Hz, 128 kbit/s.
Bytes Mp3() {
    Bytes frames;
    for (int frame = 0; frame < static_cast<int>(kSeconds * 44100 / 1152); ++frame)
        tools::Append(frames, tools::MpegFrame(0xFFFB9000, 417));
    return frames;
}

// The tune in a file of its own followed by the tail, removed with the object.
class TailedFile {
  public:
    TailedFile(const Bytes& tune, bool junk)
        : path_(std::filesystem::temp_directory_path() /
                ("qvarn-bench-tune-" + std::to_string(getpid()))) {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(tune.data()),
                  static_cast<std::streamsize>(tune.size()));
        if (junk) {
            std::mt19937 random(7);
            std::string bytes(kJunkBytes, '\0');
            for (char& byte : bytes)
                byte = static_cast<char>(random());
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        out.close();
        if (!junk)
            std::filesystem::resize_file(path_, tune.size() + kGigabyte);
    }
    ~TailedFile() { std::filesystem::remove(path_); }
    TailedFile(const TailedFile&) = delete;
    TailedFile& operator=(const TailedFile&) = delete;

    std::string GamePath() const { return platform::DiskPathToGamePath(path_.string()); }

  private:
    std::filesystem::path path_;
};

void ReadTuneWithTail(benchmark::State& state, Bytes (*make)(), bool junk) {
    const Bytes tune = make();
    const TailedFile file(tune, junk);
    const std::string path = file.GamePath();
    std::size_t held = 0;
    for (auto _ : state) {
        const auto bytes = game::ReadSoundDataFile(path);
        if (!bytes) {
            state.SkipWithError("the tune could not be read");
            break;
        }
        held = bytes->size();
        benchmark::DoNotOptimize(bytes->data());
    }
    state.counters["MB held"] = static_cast<double>(held) / 1e6;
    state.counters["MB of tune"] = static_cast<double>(tune.size()) / 1e6;
}
BENCHMARK_CAPTURE(ReadTuneWithTail, WavThenAGigabyteOfZeros, Wave, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, WavThenJunk, Wave, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, OggVorbisThenAGigabyteOfZeros, OggVorbis, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, OggVorbisThenJunk, OggVorbis, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, Mp3ThenAGigabyteOfZeros, Mp3, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, Mp3ThenJunk, Mp3, true)->Unit(benchmark::kMillisecond);

}  // namespace
