// Goal: a four-second tune followed by a gigabyte of zeros (a sparse file, as a download sets one
// aside before filling it) or by 64 MiB of junk is read in what its own data takes, a few
// milliseconds, and no more of it is held than the tune. Read whole, the file took 4.5 to 15.7 s
// and 2 GB or more. A WAV file written to a pipe, whose data runs to the file's end, is held
// without the gigabyte of zeros after it: it was read whole at cc1bc62.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/game/core/data_files/temporary_sound_file.h"
#include "game/core/data_files/data_file_loading.h"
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

// As written to a pipe: its sizes never written, so that its data runs to the file's end.
Bytes PipedWave() {
    tools::WavOptions options;
    options.sizes = tools::WavSizes::kPiped;
    return tools::WriteWav(Tune(), options);
}

Bytes OggVorbis() {
    return tools::WriteOggVorbis(Tune());
}

Bytes Mp3() {
    return bench::Mp3Frames(static_cast<int>(kSeconds * 44100 / 1152));
}

// The tune in a file of its own followed by the tail.
class TailedFile {
  public:
    TailedFile(const Bytes& tune, bool junk) : file_(tune) {
        if (!junk) {
            std::filesystem::resize_file(file_.Path(), tune.size() + kGigabyte);
            return;
        }
        std::mt19937 random(7);
        std::string bytes(kJunkBytes, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(random());
        std::ofstream(file_.Path(), std::ios::binary | std::ios::app)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string GamePath() const { return file_.GamePath(); }

  private:
    bench::TemporarySoundFile file_;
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
BENCHMARK_CAPTURE(ReadTuneWithTail, PipedWavThenAGigabyteOfZeros, PipedWave, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, OggVorbisThenAGigabyteOfZeros, OggVorbis, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, OggVorbisThenJunk, OggVorbis, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, Mp3ThenAGigabyteOfZeros, Mp3, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadTuneWithTail, Mp3ThenJunk, Mp3, true)->Unit(benchmark::kMillisecond);

}  // namespace
