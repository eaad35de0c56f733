#pragma once

// A file's bytes as the searches for the end of its data read them: its size, and reads at any
// offset.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace layer {

struct FileBytes {
    std::int64_t size = 0;
    // Reads `count` bytes at `offset` into `out`: false when it cannot.
    std::function<bool(std::int64_t offset, std::uint8_t* out, int count)> read_at;
    // The whole file when it lies in memory, for windows that point into it rather than copy.
    const std::uint8_t* memory = nullptr;

    // The bytes from `offset` on, at most `count` of them and none past the size; empty when
    // they cannot be read.
    std::vector<std::uint8_t> Read(std::int64_t offset, std::int64_t count) const;
};

// The end of the last of `count` bytes from `offset` that is no zero; `offset` when all are,
// the end of the bytes when they cannot be read.
std::int64_t EndOfNonZeroBytes(const FileBytes& file, std::int64_t offset, std::int64_t count);

// Reads a file in windows for a walk through its units: each unit's bytes are had from the
// window that holds them, read anew only when a unit lies outside it. The windows are read into
// one buffer, kept from one to the next; a file in memory is its own window.
class ByteWindow {
  public:
    explicit ByteWindow(const FileBytes& file) : file_(file) {}

    // The `count` bytes at `offset`, null when the file ends before them or cannot be read.
    const std::uint8_t* At(std::int64_t offset, int count);

  private:
    const FileBytes& file_;
    std::int64_t start_ = 0;
    // The bytes read from `start_`.
    std::int64_t held_ = 0;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::int64_t capacity_ = 0;
};

inline std::uint32_t ReadBe16(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) << 8 | at[1];
}
inline std::uint32_t ReadBe24(const std::uint8_t* at) {
    return ReadBe16(at) << 8 | at[2];
}
inline std::uint32_t ReadBe32(const std::uint8_t* at) {
    return ReadBe24(at) << 8 | at[3];
}
inline std::uint64_t ReadBe64(const std::uint8_t* at) {
    return static_cast<std::uint64_t>(ReadBe32(at)) << 32 | ReadBe32(at + 4);
}

}  // namespace layer
