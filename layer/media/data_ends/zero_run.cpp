#include "layer/media/data_ends/zero_run.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace layer {
namespace {

// The first look back from a tile's end: music has a byte other than zero within it.
constexpr std::int64_t kFirstLook = 4 * 1024;
// No read takes more at once.
constexpr std::int64_t kLongestRead = 1 << 20;
constexpr std::int64_t kWordGroup = 64;

bool IsZeroGroup(const std::uint8_t* bytes) {
    std::uint64_t words[kWordGroup / 8];
    std::memcpy(words, bytes, kWordGroup);
    std::uint64_t any = 0;
    for (const std::uint64_t word : words) {
        any |= word;
    }
    return any == 0;
}

// One past the last byte other than zero of `count` bytes; 0 when all are zeros.
std::int64_t EndOfNonZero(const std::uint8_t* bytes, std::int64_t count) {
    while (count >= kWordGroup && IsZeroGroup(bytes + count - kWordGroup)) {
        count -= kWordGroup;
    }
    while (count > 0 && bytes[count - 1] == 0) {
        --count;
    }
    return count;
}

// The first byte other than zero of `count` bytes; `count` when all are zeros.
std::int64_t StartOfNonZero(const std::uint8_t* bytes, std::int64_t count) {
    std::int64_t at = 0;
    while (at + kWordGroup <= count && IsZeroGroup(bytes + at)) {
        at += kWordGroup;
    }
    while (at < count && bytes[at] == 0) {
        ++at;
    }
    return at;
}

// The file's bytes in pieces, read into one buffer kept from one read to the next; a file in
// memory is looked at where it lies. Bytes that cannot be read count as data, so that no
// sound is cut where they stand.
class Pieces {
  public:
    explicit Pieces(const FileBytes& file) : file_(file) {}

    // The `count` bytes at `offset` (inside the file), null when they cannot be read.
    const std::uint8_t* Read(std::int64_t offset, std::int64_t count) {
        if (file_.memory != nullptr) {
            return file_.memory + offset;
        }
        if (count > capacity_) {
            buffer_ =
                std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(count));
            capacity_ = count;
        }
        return file_.read_at(offset, buffer_.get(), static_cast<int>(count)) ? buffer_.get()
                                                                             : nullptr;
    }

    // One past the last byte other than zero in [from, to), read back from `to` in pieces that
    // double; `from` when all are zeros.
    std::int64_t EndOfDataBefore(std::int64_t from, std::int64_t to) {
        for (std::int64_t look = kFirstLook; to > from; look = std::min(look * 2, kLongestRead)) {
            const std::int64_t count = std::min(look, to - from);
            const std::uint8_t* bytes = Read(to - count, count);
            const std::int64_t end = bytes == nullptr ? count : EndOfNonZero(bytes, count);
            if (end > 0) {
                return to - count + end;
            }
            to -= count;
        }
        return from;
    }

    // The first byte other than zero in [from, to); `to` when all are zeros.
    std::int64_t StartOfDataAfter(std::int64_t from, std::int64_t to) {
        while (from < to) {
            const std::int64_t count = std::min(kLongestRead, to - from);
            const std::uint8_t* bytes = Read(from, count);
            const std::int64_t start = bytes == nullptr ? 0 : StartOfNonZero(bytes, count);
            if (start < count) {
                return from + start;
            }
            from += count;
        }
        return to;
    }

  private:
    const FileBytes& file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::int64_t capacity_ = 0;
};

}  // namespace

std::int64_t FindEndingZeroRun(const FileBytes& file, std::int64_t begin, std::int64_t end,
                               std::int64_t ending_length) {
    end = std::min(end, file.size);
    if (begin < 0 || begin >= end) {
        return end;
    }
    const std::int64_t tile = std::max<std::int64_t>(ending_length / 2, 1);
    Pieces pieces(file);
    // One past the last byte other than zero found: where a run of zeros after it begins.
    std::int64_t data_end = begin;
    // A run of `ending_length` holds a whole tile: tiles with data hold none of it.
    for (std::int64_t at = begin; at < end;) {
        const std::int64_t tile_end = std::min(at + tile, end);
        const std::int64_t last = pieces.EndOfDataBefore(at, tile_end);
        if (last > at) {
            data_end = last;
            at = tile_end;
            continue;
        }
        const std::int64_t lasts_to = std::min(data_end + ending_length, end);
        const std::int64_t next = pieces.StartOfDataAfter(tile_end, lasts_to);
        if (next >= lasts_to) {
            return data_end;
        }
        // A silence that data follows: the search goes on from the tile that data is in.
        at = begin + (next - begin) / tile * tile;
    }
    return data_end;
}

}  // namespace layer
