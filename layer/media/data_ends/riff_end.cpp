#include "layer/media/data_ends/riff_end.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "layer/media/data_ends/block_search.h"
#include "layer/media/data_ends/container_marks.h"
#include "layer/media/little_endian.h"

namespace layer {
namespace {

// Past this many "RIFF" chunks the walk takes the file's end for the data's.
constexpr int kMostChunks = 1 << 16;
constexpr int kChunkHeader = 8;
// How far before the zeros the header of the chunk they end is looked for: a whole chunk of
// silence or of a black picture has its header just before them.
constexpr std::int64_t kChunkLook = 1 << 20;

// "RIFF" chunks, each "RIFF", a 32-bit little-endian size and the form ("AVI " and its "AVIX"
// extensions), padded to an even length.
std::int64_t RiffChunksEnd(const FileBytes& file) {
    std::int64_t at = 0;
    for (int chunk = 0; chunk < kMostChunks; ++chunk) {
        const std::vector<std::uint8_t> header = file.Read(at, kChunkHeader + 4);
        if (header.size() < kChunkHeader + 4 || std::memcmp(header.data(), "RIFF", 4) != 0) {
            return std::min(at, file.size);
        }
        const std::uint32_t size = ReadLe32(&header[4]);
        // A writer that never came back to its header leaves the size 0; its chunks run on.
        if (size < 4) {
            return file.size;
        }
        at += kChunkHeader + static_cast<std::int64_t>(size) + (size & 1);
        if (at >= file.size) {
            return file.size;
        }
    }
    return file.size;
}

// True when a chunk of data (not a list) whose header lies before `zeros` reaches `end`.
bool ChunkReachesEnd(const FileBytes& file, std::int64_t zeros, std::int64_t end) {
    const std::int64_t from = std::max<std::int64_t>(zeros - kChunkLook, 0);
    const std::vector<std::uint8_t> bytes = file.Read(from, zeros + kChunkHeader - from);
    for (std::size_t at = 0; at + kChunkHeader <= bytes.size(); ++at) {
        const std::uint32_t size = ReadLe32(&bytes[at + 4]);
        const std::int64_t chunk_end = from + static_cast<std::int64_t>(at) + kChunkHeader + size;
        if ((chunk_end == end || chunk_end + (size & 1) == end) &&
            IsFourCharacterCode(&bytes[at]) && std::memcmp(&bytes[at], "RIFF", 4) != 0 &&
            std::memcmp(&bytes[at], "LIST", 4) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::int64_t RiffDataEnd(const FileBytes& file) {
    const std::int64_t end = RiffChunksEnd(file);
    const std::int64_t zeros = FindZeroPadding(file, end);
    return zeros == end || ChunkReachesEnd(file, zeros, end) ? end : zeros;
}

}  // namespace layer
