#pragma once

#include <cstdint>

namespace test {

// While it stands, every file opened through the layer's file table reads as its bytes on disk
// followed by `junk` bytes of noise, and the bytes read through the table are counted. The noise
// is made as it is read, the same at every reading, and holds nothing a container would take
// for its own: a gigabyte of it costs no disk. Files opened before it stands read as they are.
class JunkTailFiles {
  public:
    explicit JunkTailFiles(std::int64_t junk);
    ~JunkTailFiles();
    JunkTailFiles(const JunkTailFiles&) = delete;
    JunkTailFiles& operator=(const JunkTailFiles&) = delete;

    // The bytes read since it stood, from any thread.
    std::int64_t bytes_read() const;
};

}  // namespace test
