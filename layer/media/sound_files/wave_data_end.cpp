#include "layer/media/sound_files/wave_data_end.h"

#include <algorithm>
#include <vector>

#include "layer/media/data_ends/zero_run.h"
#include "layer/media/sound_files/block_codecs.h"
#include "layer/media/sound_files/stream_file_bytes.h"
#include "layer/media/sound_files/wave_format.h"

namespace layer {
namespace {

// A silence of zeros this long ends the sound, whatever follows it: a shorter one that sound
// follows is the sound's own.
constexpr std::int64_t kEndingSilenceSeconds = 60;
// The bytes of such a silence, whatever the format states: the zeros looked through to find it
// stay bounded.
constexpr std::int64_t kShortestEndingRun = 64 * 1024;
constexpr std::int64_t kLongestEndingRun = 32 << 20;
// As much of the format as a block coding's fields take.
constexpr int kLongestFormatRead = 2048;
constexpr int kCommonFormatBytes = 16;

// The sound's bytes a second from its sample format (frames a second and bytes a block, over
// the frames of a block of a block coding), not from the byte rate the format states, which
// players pass over and some writers leave 0.
std::int64_t BytesPerSecond(const std::vector<std::uint8_t>& format_bytes) {
    const int size = static_cast<int>(format_bytes.size());
    if (size < kCommonFormatBytes) {
        return 0;
    }
    const WaveFormat format = ReadWaveFormat(format_bytes.data(), std::min(size, kWaveFormatBytes));
    std::int64_t frames_per_block = 1;
    BlockFormat block;
    const BlockCodec* codec = FindBlockCodec(format.format_tag);
    if (codec != nullptr && codec->read_format(format_bytes.data(), size, &block) &&
        block.samples_per_block > 0) {
        frames_per_block = block.samples_per_block;
    }
    return static_cast<std::int64_t>(format.samples_per_second) * format.block_align /
           frames_per_block;
}

}  // namespace

std::int64_t FindWaveDataEnd(const BoundStream& stream, const WaveChunks& chunks) {
    const std::int64_t end = static_cast<std::int64_t>(chunks.data_offset) + chunks.data_size;
    if (!chunks.data_size_unwritten) {
        // A "fmt " chunk may follow the data.
        return std::max(end,
                        static_cast<std::int64_t>(chunks.format_position) + chunks.format_size);
    }
    const FileBytes file = StreamFileBytes(stream);
    const std::vector<std::uint8_t> format_bytes =
        file.Read(chunks.format_position, std::min(chunks.format_size, kLongestFormatRead));
    const std::int64_t ending_run = std::clamp(BytesPerSecond(format_bytes) * kEndingSilenceSeconds,
                                               kShortestEndingRun, kLongestEndingRun);
    const std::int64_t zeros = FindEndingZeroRun(file, chunks.data_offset, end, ending_run);
    // The last frame, or block, whose last bytes are zeros is whole.
    const std::int64_t block =
        format_bytes.size() >= kCommonFormatBytes
            ? std::max<std::int64_t>(
                  ReadWaveFormat(format_bytes.data(), kCommonFormatBytes).block_align, 1)
            : 1;
    const std::int64_t blocks = (zeros - chunks.data_offset + block - 1) / block;
    return std::min(end, chunks.data_offset + blocks * block);
}

}  // namespace layer
