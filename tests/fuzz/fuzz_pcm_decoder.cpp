// Bytes as a sound file through a memory stream: where its sound data ends is found, within the
// bytes; then the PCM decoder opens it, its format and length are asked, it is read, sought back
// to the middle and to the start, read again, and closed.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "layer/core/files/stream_functions.h"
#include "layer/media/sound_files/pcm_decoder.h"
#include "layer/media/sound_files/sound_data_end.h"

namespace {

constexpr int kReadBytes = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const layer::StreamValue stream =
        layer::OpenMemoryStream(data, static_cast<std::int64_t>(size));
    const layer::BoundStream bound{*layer::GetMemoryStreamFunctions(), stream};
    if (layer::FindSoundDataEnd(bound) > static_cast<std::int64_t>(size))
        std::abort();
    layer::PcmDecoder decoder;
    if (layer::OpenPcmDecoder(bound, &decoder) == 0) {
        layer::WaveFormat format;
        layer::GetPcmDecoderFormat(&decoder, &format);
        const int length = layer::GetPcmDecoderLength(&decoder);
        std::vector<std::uint8_t> pcm(kReadBytes);
        layer::ReadPcmDecoder(&decoder, pcm.data(), kReadBytes);
        const int frame_bytes = format.block_align > 0 ? format.block_align : 1;
        layer::SeekPcmDecoder(&decoder, length / frame_bytes / 2);
        layer::ReadPcmDecoder(&decoder, pcm.data(), kReadBytes);
        layer::SeekPcmDecoder(&decoder, 0);
        layer::ReadPcmDecoder(&decoder, pcm.data(), kReadBytes);
        layer::ClosePcmDecoder(&decoder);
    }
    layer::CloseMemoryStream(stream);
    return 0;
}
