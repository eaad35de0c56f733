/*
 * Serves byte ranges of a stream from a single 64 KiB buffer. Whenever a requested range falls
 * outside what the buffer holds, the buffer is refilled starting at the requested offset.
 */
#include "layer/media/sound_files/stream_window.h"

#include <algorithm>

namespace layer {

StreamWindow::StreamWindow(const BoundStream& stream)
    : stream_(stream), size_(StreamBytesFrom(stream, 0)), block_(kBlockBytes) {}

const std::uint8_t* StreamWindow::At(std::int64_t offset, int count) {
    // When the size is unknown (-1), every range is rejected, since offset + count is never below
    // 0.
    if (offset < 0 || count < 0 || count > kBlockBytes || offset + count > size_) {
        return nullptr;
    }
    if (offset < start_ || offset + count > start_ + held_) {
        const int wanted = static_cast<int>(std::min<std::int64_t>(kBlockBytes, size_ - offset));
        // Cleared before the read so that a failed read leaves no stale bytes counted as held.
        held_ = 0;
        if (!StreamSeek(stream_, offset, 0) ||
            !StreamReadBytes(stream_, block_.data(), static_cast<std::size_t>(wanted))) {
            return nullptr;
        }
        start_ = offset;
        held_ = wanted;
    }
    return block_.data() + (offset - start_);
}

}  // namespace layer
