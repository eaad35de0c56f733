/*
 * Gives both the end of a file's data and where the zeros that end it begin. A container that
 * states its sizes gets the zero tail before its end. Packet containers and unknown files get one
 * value for both.
 */
#include "layer/media/data_ends/data_extent.h"

#include <algorithm>
#include <vector>

#include "layer/media/data_ends/block_search.h"
#include "layer/media/data_ends/container_kind.h"
#include "layer/media/data_ends/file_bytes.h"
#include "layer/media/data_ends/packet_container_end.h"
#include "layer/media/data_ends/sized_container_end.h"

namespace layer {
namespace {

// Where the zeros that end the file's first `end` bytes begin: `end` when its last block holds
// any other byte.
std::int64_t FindZeroTail(const FileBytes& file, std::int64_t end) {
    FileBytes data = file;
    data.size = std::min(end, file.size);
    const DataBlocks blocks =
        FindDataBlocks(data.size, [&data](std::int64_t offset, std::int64_t look) {
            const std::vector<std::uint8_t> block = data.Read(offset, look);
            return block.empty() || std::any_of(block.begin(), block.end(),
                                                [](std::uint8_t byte) { return byte != 0; });
        });
    // The last block holds data, so there is nothing to narrow and the end stays as given.
    if (blocks.empty == data.size) {
        return data.size;
    }
    // No block holds any nonzero byte, so the data is zeros from 0.
    return blocks.full < 0
               ? 0
               : EndOfNonZeroBytes(data, blocks.full, blocks.empty + kSearchBlock - blocks.full);
}

}  // namespace

DataExtent FindDataExtent(const FileBytes& file) {
    const ContainerKind kind = RecognizeContainer(file);
    if (StatesItsSizes(kind)) {
        const std::int64_t end = FindSizedContainerEnd(kind, file);
        // A negative end falls through to the zero tail of the whole file, as for an unknown
        // container.
        if (end >= 0) {
            return {end, FindZeroTail(file, end)};
        }
    } else if (kind != ContainerKind::kUnknown) {
        const std::int64_t end = FindPacketContainerEnd(kind, file);
        return {end, end};
    }
    const std::int64_t end = FindZeroTail(file, file.size);
    return {end, end};
}

}  // namespace layer
