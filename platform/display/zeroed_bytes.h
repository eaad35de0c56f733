#pragma once

// A fixed-size byte buffer that starts zeroed without writing its bytes: a large one comes from
// fresh pages the kernel zeroes when they are first touched, so a surface costs only the pages
// that are drawn into or read.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace platform {

class ZeroedBytes {
  public:
    ZeroedBytes() = default;
    // Empty when the memory cannot be had.
    explicit ZeroedBytes(std::size_t size)
        : bytes_(static_cast<std::uint8_t*>(std::calloc(size, 1))),
          size_(bytes_ != nullptr ? size : 0) {}

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    std::uint8_t* begin() { return data(); }
    std::uint8_t* end() { return data() + size_; }

  private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
};

}  // namespace platform
