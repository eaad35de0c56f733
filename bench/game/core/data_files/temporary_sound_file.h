#pragma once

// A sound's bytes in a temporary file of their own, for the benchmarks of the game's reads.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/game_path.h"
#include "tools/lib/media_writers/mpeg_frames.h"

namespace bench {

// MPEG-1 Layer III frames of 1152 samples at 44,100 Hz, 128 kbit/s: 417 bytes each.
inline std::vector<std::uint8_t> Mp3Frames(int count) {
    std::vector<std::uint8_t> frames;
    for (int frame = 0; frame < count; ++frame)
        tools::Append(frames, tools::MpegFrame(0xFFFB9000, 417));
    return frames;
}

// The bytes written to a file named for this process, removed with the object.
class TemporarySoundFile {
  public:
    explicit TemporarySoundFile(const std::vector<std::uint8_t>& bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("qvarn-bench-sound-" + std::to_string(getpid()))) {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    ~TemporarySoundFile() { std::filesystem::remove(path_); }
    TemporarySoundFile(const TemporarySoundFile&) = delete;
    TemporarySoundFile& operator=(const TemporarySoundFile&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string GamePath() const { return platform::DiskPathToGamePath(path_.string()); }

  private:
    std::filesystem::path path_;
};

}  // namespace bench
