#pragma once

// A MIDI file's bytes as its reading walks them: in memory already, or read from a stream into
// memory as far as the reading goes, so that the walk through its events reads memory.

#include <cstdint>
#include <memory>

#include "layer/media/bound_stream.h"

namespace layer {

class MidiBytes {
  public:
    // Bytes in memory, looked at where they lie.
    MidiBytes(const std::uint8_t* data, std::int64_t size);
    // A stream's bytes from its start, read as they are asked for, each read seeking; the size is
    // -1 when the stream cannot tell.
    explicit MidiBytes(const BoundStream& stream);

    std::int64_t size() const { return size_; }
    // The bytes from offset 0 held so far; a stream's move when more are read.
    const std::uint8_t* data() const { return memory_ != nullptr ? memory_ : read_.get(); }
    std::int64_t held() const { return held_; }

    // Holds the bytes up to `end`, no further than the size; false when they cannot be read.
    bool HoldTo(std::int64_t end);
    // Holds twice as many bytes as are held, or 64 KiB, up to `limit` and the size; false when
    // none more can be.
    bool HoldMore(std::int64_t limit);
    // The `count` bytes at `offset` (at most 16): held, with more when they lie near those held,
    // else read into `scratch` without holding the bytes before them; null when the size ends
    // before them or they cannot be read.
    const std::uint8_t* Peek(std::int64_t offset, int count, std::uint8_t* scratch);

  private:
    const std::uint8_t* memory_ = nullptr;
    BoundStream stream_{};
    std::int64_t size_ = -1;
    std::int64_t held_ = 0;
    // A stream's bytes read so far, in a block of `capacity_`.
    std::unique_ptr<std::uint8_t[]> read_;
    std::int64_t capacity_ = 0;
};

}  // namespace layer
