/*
 * Reads a file through its `read_at` callback, either into a fresh vector per call or through
 * ByteWindow. ByteWindow keeps one buffer that only grows and reads again only when a request
 * falls outside it. Both clamp reads to the file's size and to an int count.
 */
#include "layer/media/data_ends/file_bytes.h"

#include <algorithm>
#include <climits>

namespace layer {

std::vector<std::uint8_t> FileBytes::Read(std::int64_t offset, std::int64_t count) const {
    const std::int64_t length =
        std::clamp<std::int64_t>(std::min(count, size - offset), 0, INT_MAX);
    if (offset < 0 || length == 0) {
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!read_at(offset, bytes.data(), static_cast<int>(length))) {
        return {};
    }
    return bytes;
}

std::int64_t EndOfNonZeroBytes(const FileBytes& file, std::int64_t offset, std::int64_t count) {
    const std::vector<std::uint8_t> bytes = file.Read(offset, count);
    if (bytes.empty()) {
        // Bytes that cannot be read count as data, so nothing is cut for a failed read.
        return std::min(offset + count, file.size);
    }
    const auto last =
        std::find_if(bytes.rbegin(), bytes.rend(), [](std::uint8_t byte) { return byte != 0; });
    // `rend()` minus the iterator is one past the last nonzero byte's index: {5, 0, 0} at 10 gives
    // 11, and all zeros give `offset`.
    return offset + static_cast<std::int64_t>(bytes.rend() - last);
}

const std::uint8_t* ByteWindow::At(std::int64_t offset, int count) {
    constexpr std::int64_t kWindow = 64 * 1024;
    if (file_.memory != nullptr) {
        return offset >= 0 && count >= 0 && offset + count <= file_.size ? file_.memory + offset
                                                                         : nullptr;
    }
    // `held_` drops to 0 after a failed read, so a later request for any bytes reads again.
    if (offset < start_ || offset + count > start_ + held_) {
        const std::int64_t length = std::clamp<std::int64_t>(
            std::min(std::max<std::int64_t>(kWindow, count), file_.size - offset), 0, INT_MAX);
        if (length > capacity_) {
            buffer_ =
                std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(length));
            capacity_ = length;
        }
        start_ = offset;
        const bool read = offset >= 0 && length > 0 &&
                          file_.read_at(offset, buffer_.get(), static_cast<int>(length));
        held_ = read ? length : 0;
    }
    // Near the file's end the window can be shorter than `count`, which gives null.
    if (offset + count > start_ + held_) {
        return nullptr;
    }
    return buffer_.get() + (offset - start_);
}

}  // namespace layer
