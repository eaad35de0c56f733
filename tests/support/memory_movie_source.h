/*
 * Serves a byte vector as movie sources: the opener hands out a new source at each call, all
 * sharing one vector and each with its own read position.
 */
#pragma once

// Movie bytes in memory as the demuxers' byte sources, for the stream tests.

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/media_streams/media_stream_graph.h"
#include "platform/media_streams/movie_byte_source.h"

namespace test {

class MemoryMovieSource : public platform::MovieByteSource {
  public:
    explicit MemoryMovieSource(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : bytes_(std::move(bytes)) {}

    // Copies what is left, up to size: 10 bytes at position 7 with size 8 give 3, and 0 are copied
    // once at the end.
    int Read(std::uint8_t* out, int size) override {
        const auto left = static_cast<std::int64_t>(bytes_->size()) - position_;
        const auto count = static_cast<int>(std::clamp<std::int64_t>(left, 0, size));
        std::memcpy(out, bytes_->data() + position_, static_cast<std::size_t>(count));
        position_ += count;
        return count;
    }
    bool Seek(std::int64_t offset) override {
        position_ = offset;
        return true;
    }
    std::int64_t Size() override { return static_cast<std::int64_t>(bytes_->size()); }

  private:
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::int64_t position_ = 0;
};

// The bytes move once into a shared vector that each source holds, so it lives as long as the
// opener or any source does.
inline platform::MovieSourceOpener MemoryMovieSources(std::vector<std::uint8_t> bytes) {
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return [shared]() -> std::unique_ptr<platform::MovieByteSource> {
        return std::make_unique<MemoryMovieSource>(shared);
    };
}

// Every picture size the libraries take fits.
inline platform::FrameBudget AnyFrameSize() {
    // A check that takes every width and height.
    return {[](int, int) { return true; }, INT_MAX};
}

}  // namespace test
