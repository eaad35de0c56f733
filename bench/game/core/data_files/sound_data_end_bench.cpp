// Cost of finding where a sound file's data ends, as the game asks before it reads the sound:
// bytes read (the process's read count, a hundred-odd bytes of it the count's own file) and
// time, one find an iteration; instructions of one find by callgrind over FindSoundEnd
// (--toggle-collect, --benchmark_min_time=0). A WAV file written to a pipe has its zeros looked
// through up to where a minute of them begins, and its music looked at the end of each half
// minute. Beside 0715d73, whose search probed for five seconds of zeros and could end the
// sound at a silence inside it:
//   4 GiB of zeros                    1.66 MB read, 48.0 M instructions (0715d73: the same)
//   piped WAV, then 1 GiB of zeros    11.2 MB, 8.4 M                    (22.5 MB, 84.5 M)
//   3-minute WAV                      its headers, 0.252 M              (0.245 M)
//   3-minute piped WAV                25 KB, 0.260 M                    (131 KB, 0.383 M)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/game/core/data_files/temporary_sound_file.h"
#include "layer/core/layer_api.h"
#include "tools/lib/media_writers/sound_tones.h"
#include "tools/lib/media_writers/wav_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uintmax_t kGigabyte = std::uintmax_t{1} << 30;

// The bytes this process has read so far (/proc/self/io, "rchar").
std::int64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return 0;
}

// Three minutes of a tone, 16-bit stereo at 44,100 Hz: 31.8 MB.
Bytes ThreeMinuteWave(tools::WavSizes sizes) {
    tools::WavOptions options;
    options.sizes = sizes;
    return tools::WriteWav(tools::SineTone(2, 44100, 440.0, 180.0, 0.3), options);
}

Bytes FourSecondPipedWave() {
    tools::WavOptions options;
    options.sizes = tools::WavSizes::kPiped;
    return tools::WriteWav(tools::SineTone(2, 44100, 440.0, 4.0, 0.3), options);
}

[[gnu::noinline]] int FindSoundEnd(const std::string& path) {
    const layer::FileHandle file = layer::OpenDataFile(path.c_str(), 0);
    const int size = layer::GetSoundDataSize(file);
    layer::CloseDataFile(file);
    return size;
}

// The sound in a file of its own, made `tail` bytes longer with zeros (a sparse file, as a
// download sets one aside before filling it).
void FindEnd(benchmark::State& state, Bytes (*make)(), std::uintmax_t tail) {
    const Bytes sound = make != nullptr ? make() : Bytes();
    const bench::TemporarySoundFile file(sound);
    std::filesystem::resize_file(file.Path(), sound.size() + tail);
    const std::string path = file.GamePath();
    int size = 0;
    std::int64_t read = 0;
    for (auto _ : state) {
        const std::int64_t before = BytesReadSoFar();
        size = FindSoundEnd(path);
        read = BytesReadSoFar() - before;
        benchmark::DoNotOptimize(size);
    }
    state.counters["MB read"] = static_cast<double>(read) / 1e6;
    state.counters["MB of sound"] = static_cast<double>(size) / 1e6;
}
BENCHMARK_CAPTURE(FindEnd, FourGigabytesOfZeros, nullptr, 4 * kGigabyte)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindEnd, PipedWavThenAGigabyteOfZeros, FourSecondPipedWave, kGigabyte)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    FindEnd, ThreeMinuteWav, [] { return ThreeMinuteWave(tools::WavSizes::kWritten); }, 0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    FindEnd, ThreeMinutePipedWav, [] { return ThreeMinuteWave(tools::WavSizes::kPiped); }, 0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
