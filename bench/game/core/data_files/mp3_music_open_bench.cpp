// Goal: opening MP3 music as the game does (the game reads the file as far as its sound goes,
// the layer opens a decoder over the bytes) costs no more than reading the file whole and
// opening the decoder over it did: within 5 % of 8ed81ce's instructions for 3.6 MB. One open
// counted by callgrind: 9.4 M instructions at 8ed81ce, 22.2 M at 6468a00 (each window of the
// two frame scans zero-filled, then copied into), 5.6 M since the scans read memory in place.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/game/core/data_files/temporary_sound_file.h"
#include "game/core/data_files/data_file_loading.h"
#include "layer/core/files/stream_functions.h"
#include "layer/media/sound_files/pcm_decoder.h"

namespace {

// 3.6 MB of frames, 3 min 45 s.
constexpr int kFrames = 8633;

// One open: the game's read of the music, then the decoder the layer opens over its bytes. Not
// inlined, so that an instruction count can be taken of it alone.
[[gnu::noinline]] bool OpenMp3Music(const std::string& path) {
    const auto image = game::ReadSoundDataFile(path);
    if (!image)
        return false;
    const layer::StreamValue stream =
        layer::OpenMemoryStream(image->data(), static_cast<std::int64_t>(image->size()));
    layer::PcmDecoder decoder;
    const bool opened =
        layer::OpenPcmDecoder(layer::BoundStream{*layer::GetMemoryStreamFunctions(), stream},
                              &decoder) == 0;
    if (opened)
        layer::ClosePcmDecoder(&decoder);
    layer::CloseMemoryStream(stream);
    return opened;
}

void OpenMp3MusicOf3Point6Megabytes(benchmark::State& state) {
    const bench::TemporarySoundFile file(bench::Mp3Frames(kFrames));
    const std::string path = file.GamePath();
    for (auto _ : state) {
        if (!OpenMp3Music(path)) {
            state.SkipWithError("the music did not open");
            break;
        }
    }
}
BENCHMARK(OpenMp3MusicOf3Point6Megabytes)->Unit(benchmark::kMillisecond);

}  // namespace
