#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Tells when a file or socket may have appeared, changed or gone at one of the paths it is given:
// ibus's address file, a bus's socket. Each path's folder is watched (inotify), or, where that
// folder is missing, the nearest folder above it that exists, until the folders between appear.
// Nothing is read on a timer: the descriptor becomes readable only when a watched folder changes.
class PathWatch {
  public:
    // Absolute paths; others are passed over.
    explicit PathWatch(const std::vector<std::string>& paths);
    ~PathWatch();
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;

    // To wait on for reading; -1 where nothing is watched.
    int Descriptor() const { return descriptor_; }
    // Reads what came, without waiting: true where one of the paths may have changed (a name on
    // the way to it, or it, came or went). The watches follow the folders that came or went.
    bool TakeChanges();

  private:
    struct Watched {
        std::string path;
        // The folder watched for it, and the name in that folder that leads to it.
        int watch = -1;
        std::string next_name;
    };

    void Arm();
    bool Concerns(int watch, std::uint32_t mask, const char* name) const;

    int descriptor_ = -1;
    std::vector<Watched> watched_;
    // The folders watched now.
    std::set<int> armed_;
};

}  // namespace platform
