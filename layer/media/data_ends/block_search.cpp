/*
 * Finds where data ends in a span of any length: it probes back from the end in doubling steps,
 * then halves the gap between the block of data it met and the empty probe after it.
 * FindDataBlocks takes its block tests as callables. FindZeroTail gives it a test for any nonzero
 * byte and narrows the block it returns down to the byte, and FindZeroPadding keeps that result
 * only when the zeros fill a block.
 */
#include "layer/media/data_ends/block_search.h"

#include <algorithm>
#include <vector>

namespace layer {
namespace {

// Holes looked past before the end found is taken.
constexpr int kHolesLookedPast = 4;

}  // namespace

DataBlocks FindDataBlocks(std::int64_t size, const BlockTest& holds_data,
                          const EndTest& ends_there) {
    if (size <= 0) {
        return {-1, 0};
    }
    // A span shorter than a block is treated as one block at 0.
    const std::int64_t last = std::max<std::int64_t>(size - kSearchBlock, 0);
    if (holds_data(last, kSearchBlock)) {
        return {last, size};
    }
    // The empty blocks met going back, nearest the end first.
    std::vector<std::int64_t> empties = {last};
    std::int64_t full = -1;
    // Probes lie 64 KiB, 128 KiB, 256 KiB and so on before `last`, clamped to 0, and read only a
    // block's first kQuickLook bytes. An empty probe at 0 means nothing holds data.
    for (std::int64_t step = kSearchBlock; full < 0; step *= 2) {
        const std::int64_t probe = std::max<std::int64_t>(last - step, 0);
        if (holds_data(probe, kQuickLook)) {
            full = probe;
        } else if (probe == 0) {
            return {-1, 0};
        } else {
            empties.push_back(probe);
        }
    }
    // The last empty probe pushed is the one just after the block of data, so the halving starts
    // within one doubling step.
    std::int64_t empty = empties.back();
    for (int hole = 0;; ++hole) {
        while (empty - full > kSearchBlock) {
            const std::int64_t middle = full + (empty - full) / 2;
            (holds_data(middle, kSearchBlock) ? full : empty) = middle;
        }
        std::int64_t found = -1;
        const bool ended = hole == kHolesLookedPast || (ends_there && ends_there({full, empty}));
        for (std::int64_t step = kSearchBlock; !ended && empty + step < last; step *= 2) {
            if (holds_data(empty + step, kSearchBlock)) {
                found = empty + step;
                break;
            }
        }
        if (found < 0) {
            return {full, empty};
        }
        full = found;
        // `found` lies before `last`, which is always in `empties`, so this always finds a probe:
        // the nearest empty one past the new data.
        empty = *std::find_if(empties.rbegin(), empties.rend(),
                              [&](std::int64_t probe) { return probe > found; });
    }
}

std::int64_t FindZeroTail(const FileBytes& file, std::int64_t end) {
    FileBytes data = file;
    data.size = std::min(end, file.size);
    // Most files end in data: their last block is read once.
    const std::int64_t last = std::max<std::int64_t>(data.size - kSearchBlock, 0);
    const std::int64_t last_data = EndOfNonZeroBytes(data, last, kSearchBlock);
    // With `last` at 0 the one read covered the whole span, so its answer stands even when it is
    // 0.
    if (last_data > last || last == 0) {
        return last_data;
    }
    const DataBlocks blocks =
        FindDataBlocks(data.size, [&data](std::int64_t offset, std::int64_t look) {
            const std::vector<std::uint8_t> block = data.Read(offset, look);
            return block.empty() || std::any_of(block.begin(), block.end(),
                                                [](std::uint8_t byte) { return byte != 0; });
        });
    return blocks.full < 0
               ? 0
               : EndOfNonZeroBytes(data, blocks.full, blocks.empty + kSearchBlock - blocks.full);
}

std::int64_t FindZeroPadding(const FileBytes& file, std::int64_t end) {
    const std::int64_t zeros = FindZeroTail(file, end);
    // Example: `end` is 200,000 and the zeros begin at 150,000. The 50,000 zeros are fewer than
    // 65,536, so 200,000 is returned.
    return end - zeros < kSearchBlock ? end : zeros;
}

}  // namespace layer
