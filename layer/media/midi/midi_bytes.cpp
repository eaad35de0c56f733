#include "layer/media/midi/midi_bytes.h"

#include <algorithm>
#include <cstring>

namespace layer {
namespace {

constexpr std::int64_t kFirstHold = 64 * 1024;
// The block a stream's bytes are read into is made for the whole stream up to 16 MiB, so that a
// file read little by little is not copied from block to block; past that it grows.
constexpr std::int64_t kFirstBlock = 16 << 20;
constexpr int kLargestPeek = 16;

}  // namespace

MidiBytes::MidiBytes(const std::uint8_t* data, std::int64_t size)
    : memory_(data), size_(size), held_(size) {}

MidiBytes::MidiBytes(const BoundStream& stream)
    : stream_(stream), size_(StreamBytesFrom(stream, 0)) {}

bool MidiBytes::HoldTo(std::int64_t end) {
    end = std::min(end, size_);
    if (end <= held_) {
        return true;
    }
    if (memory_ != nullptr) {
        return false;
    }
    // Past the first block, a block at least doubles, so that a walk holding a little more at a
    // time copies each byte a bounded number of times.
    if (end > capacity_) {
        const std::int64_t capacity = std::min(std::max({end, capacity_ * 2, kFirstBlock}), size_);
        auto grown =
            std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(capacity));
        if (held_ > 0) {
            std::memcpy(grown.get(), read_.get(), static_cast<std::size_t>(held_));
        }
        read_ = std::move(grown);
        capacity_ = capacity;
    }
    if (!StreamSeek(stream_, held_, 0) ||
        !StreamReadBytes(stream_, read_.get() + held_, static_cast<std::size_t>(end - held_))) {
        return false;
    }
    held_ = end;
    return true;
}

bool MidiBytes::HoldMore(std::int64_t limit) {
    const std::int64_t end = std::min({std::max(held_ * 2, kFirstHold), limit, size_});
    return end > held_ && HoldTo(end);
}

const std::uint8_t* MidiBytes::Peek(std::int64_t offset, int count, std::uint8_t* scratch) {
    if (offset < 0 || count > kLargestPeek || offset > size_ - count) {
        return nullptr;
    }
    if (offset + count <= held_) {
        return data() + offset;
    }
    if (memory_ != nullptr) {
        return nullptr;
    }
    // Bytes near those held are held with more, which the walk goes on to; bytes far past them
    // are read alone.
    if (offset + count <= std::max(held_ * 2, kFirstHold)) {
        return HoldMore(size_) && offset + count <= held_ ? data() + offset : nullptr;
    }
    if (!StreamSeek(stream_, offset, 0) ||
        !StreamReadBytes(stream_, scratch, static_cast<std::size_t>(count))) {
        return nullptr;
    }
    return scratch;
}

}  // namespace layer
