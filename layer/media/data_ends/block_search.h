#pragma once

// The search for the last block of a file's data when what follows it (zeros a download set
// aside, junk) is as long as it may be: a gigabyte of it costs a few megabytes of reading.

#include <cstdint>
#include <functional>

#include "layer/media/data_ends/file_bytes.h"

namespace layer {

inline constexpr std::int64_t kSearchBlock = 64 * 1024;
// A quick look at a block, taken going back from the end, where a block of data that passes for
// empty costs no more than a further probe.
inline constexpr std::int64_t kQuickLook = 16 * 1024;

// True when the block of kSearchBlock bytes (fewer at the file's end) at `offset` holds data, as
// far as its first `look` bytes (kSearchBlock or kQuickLook) tell.
using BlockTest = std::function<bool(std::int64_t offset, std::int64_t look)>;

// Where the data ends, to a block: the block at `full` holds data (-1 when none does), and none
// does from `empty` to the end; `empty` is the size when the last block holds data. The end of
// the data lies between `full` and the end of the block at `empty`.
struct DataBlocks {
    std::int64_t full = -1;
    std::int64_t empty = 0;
};

// True when the container says its data ends in the blocks found (a last page that ends its
// stream, an end code): no hole is looked past.
using EndTest = std::function<bool(const DataBlocks& blocks)>;

// Probes back from the end in doubling steps to a block of data, quickly, then halves the span
// between it and the empty block after it, looking at whole blocks. A hole in the data would pass
// for its end: unless `ends_there` says the data ends there, probes forward from there in doubling
// steps look for data past it, and the search goes on from any found.
DataBlocks FindDataBlocks(std::int64_t size, const BlockTest& holds_data,
                          const EndTest& ends_there = nullptr);

// Where the zeros that end the file's first `end` bytes begin, to the byte: after the last byte
// other than zero before them, `end` when there are none.
std::int64_t FindZeroTail(const FileBytes& file, std::int64_t end);

// The same where the zeros fill at least a block; `end` when they are fewer. Zeros that a search
// cannot judge by the container's units are taken for padding only when there are that many.
std::int64_t FindZeroPadding(const FileBytes& file, std::int64_t end);

}  // namespace layer
