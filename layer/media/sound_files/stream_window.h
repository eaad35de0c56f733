#pragma once

#include <cstdint>
#include <vector>

#include "layer/media/bound_stream.h"

namespace layer {

// A stream read forward a block at a time, for scanners that look at headers spread through a
// file: each block is read once, and a look past the block held reads from there on.
class StreamWindow {
  public:
    static constexpr int kBlockBytes = 64 * 1024;

    explicit StreamWindow(const BoundStream& stream);

    // The stream's size; -1 when it cannot tell.
    std::int64_t size() const { return size_; }
    // The `count` bytes (at most a block) at `offset`, valid until the next look; null when
    // the stream holds fewer there or cannot be read.
    const std::uint8_t* At(std::int64_t offset, int count);

  private:
    BoundStream stream_;
    std::int64_t size_ = -1;
    std::vector<std::uint8_t> block_;
    std::int64_t start_ = 0;
    int held_ = 0;
};

}  // namespace layer
