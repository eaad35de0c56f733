#pragma once

// The bytes of one movie file as the demuxers read them: each demuxer of a movie reads through
// a source of its own, at its own position, while they all read the same file.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class MovieByteSource {
  public:
    virtual ~MovieByteSource() = default;
    // Up to `size` bytes from the position on: the count read, 0 at the end, -1 on a failure.
    virtual int Read(std::uint8_t* out, int size) = 0;
    // Moves to `offset` bytes from the start: false when it cannot.
    virtual bool Seek(std::int64_t offset) = 0;
    // The file's size in bytes, -1 when unknown.
    virtual std::int64_t Size() = 0;
};

// A new source on the movie file, at its start; null when there is none.
using MovieSourceOpener = std::function<std::unique_ptr<MovieByteSource>()>;

}  // namespace platform
