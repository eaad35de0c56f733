#include "layer/media/sound_files/wave_data_end.h"

#include <algorithm>
#include <vector>

#include "layer/media/data_ends/block_search.h"
#include "layer/media/little_endian.h"
#include "layer/media/sound_files/stream_file_bytes.h"

namespace layer {
namespace {

// The longest silence a sound is taken to hold: a run of zeros as long inside its data would
// pass for the zeros that end it.
constexpr std::int64_t kLongestSilenceSeconds = 5;
// No look reads more, whatever rate the format states.
constexpr std::int64_t kLongestLook = 8 << 20;

// The bytes of the longest silence in the format's stated bytes per second.
std::int64_t LongestSilenceBytes(const FileBytes& file, const WaveChunks& chunks) {
    constexpr int kBytesPerSecondAt = 8;
    const std::vector<std::uint8_t> rate =
        chunks.format_size >= kBytesPerSecondAt + 4
            ? file.Read(chunks.format_position + kBytesPerSecondAt, 4)
            : std::vector<std::uint8_t>();
    const std::int64_t bytes_per_second = rate.size() == 4 ? ReadLe32(rate.data()) : 0;
    return std::clamp(bytes_per_second * kLongestSilenceSeconds, kSearchBlock, kLongestLook);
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
    return std::max<std::int64_t>(
        chunks.data_offset, FindZeroPaddingOfSpan(file, end, LongestSilenceBytes(file, chunks)));
}

}  // namespace layer
