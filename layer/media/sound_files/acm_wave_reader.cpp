/*
 * Opens a WAVE stream whose coding the PCM converter decodes. The chunk walk finds the format and
 * data chunks, and the format chunk is read into zeroed memory. The converter's suggested PCM
 * format then sizes the output before the data goes to the converted-data path.
 */
#include <algorithm>

#include "layer/media/sound_files/converted_data.h"
#include "layer/media/sound_files/pcm_converter.h"
#include "layer/media/sound_files/wave_chunks.h"
#include "layer/media/tracked_block.h"

namespace layer {
namespace {

constexpr int kShortFormatBytes = 16;

}  // namespace

int OpenAcmWave(PcmDecoder* decoder) {
    const BoundStream& stream = decoder->stream;
    WaveChunks chunks;
    if (!WalkWaveChunks(stream, &chunks) || chunks.format_size < kShortFormatBytes) {
        return -1;
    }
    // A format chunk shorter than kWaveFormatBytes still gets a block that long, and its zeroed
    // tail reads as zero fields.
    const int size = std::max(chunks.format_size, kWaveFormatBytes);
    TrackedBlock format = TrackedBlock::AllocateZeroed(static_cast<std::size_t>(size));
    if (!format || !StreamSeek(stream, chunks.format_position, 0) ||
        !StreamReadBytes(stream, format.get(), static_cast<std::size_t>(chunks.format_size))) {
        return -1;
    }
    WaveFormat output;
    if (SuggestPcmFormat(format.get(), chunks.format_size, &output) != 0 ||
        OpenConvertedData(decoder, format.get(), chunks.format_size, chunks.data_offset,
                          chunks.data_size,
                          static_cast<int>(output.average_bytes_per_second)) != 0) {
        return -1;
    }
    decoder->output = output;
    decoder->format_position = chunks.format_position;
    decoder->format_size = chunks.format_size;
    // -1 marks the sample count as unknown, since nothing here works it out.
    decoder->total_samples = -1;
    return 0;
}

}  // namespace layer
