#include "layer/media/zero_padding.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace layer {
namespace {

constexpr int kBlock = 64 * 1024;
constexpr int kFromStart = 0;
constexpr int kFromEnd = 2;

// Reads `size` bytes at `offset` into `out`: false when it cannot.
using ReadBytesAt = std::function<bool(std::int64_t offset, std::uint8_t* out, int size)>;

// True when the block at `offset` reads and holds only zero bytes.
bool ZeroBlock(const ReadBytesAt& read_at, std::int64_t offset, std::vector<std::uint8_t>* block) {
    return read_at(offset, block->data(), kBlock) &&
           std::all_of(block->begin(), block->end(), [](std::uint8_t byte) { return byte == 0; });
}

// Where the zero bytes that end `size` bytes begin; `size` when the last block is not all zero.
std::int64_t FindZeroPaddingStart(std::int64_t size, const ReadBytesAt& read_at) {
    std::vector<std::uint8_t> block(kBlock);
    std::int64_t zero = size - kBlock;
    if (zero < 0 || !ZeroBlock(read_at, zero, &block)) {
        return size;
    }
    // `zero` starts a block of zeros, `data` one that holds something else.
    std::int64_t data = -1;
    for (std::int64_t step = kBlock; data < 0; step *= 2) {
        const std::int64_t probe = std::max<std::int64_t>(zero - step, 0);
        if (!ZeroBlock(read_at, probe, &block)) {
            data = probe;
        } else if (probe == 0) {
            return 0;
        } else {
            zero = probe;
        }
    }
    while (zero - data > kBlock) {
        const std::int64_t middle = data + (zero - data) / 2;
        (ZeroBlock(read_at, middle, &block) ? zero : data) = middle;
    }
    if (!read_at(data, block.data(), kBlock)) {
        return zero;
    }
    const auto last =
        std::find_if(block.rbegin(), block.rend(), [](std::uint8_t byte) { return byte != 0; });
    return data + static_cast<std::int64_t>(block.rend() - last);
}

}  // namespace

std::int64_t FindFileDataEnd(const FileOperationTable& files, FileHandle file) {
    if (files.seek(file, 0, kFromEnd) != 0) {
        return -1;
    }
    const std::int64_t size = files.tell(file);
    return size < 0
               ? -1
               : FindZeroPaddingStart(size, [&](std::int64_t offset, std::uint8_t* out, int count) {
                     return files.seek(file, offset, kFromStart) == 0 &&
                            files.read(out, 1, count, file) == count;
                 });
}

}  // namespace layer
