#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/dbus_methods/path_reach.h"

namespace platform {

// Tells when a file or socket may have appeared, changed or gone at one of the paths it is given:
// ibus's address file, a bus's socket. Each path is watched (inotify) where it leads now: the
// file itself where it is there, else the last folder reached for the name that does not lead on,
// until it does; symbolic links on the way are followed. Nothing is read on a timer while the
// watches stand: the descriptor becomes readable only when one of them tells. Where a path's watch
// cannot be made (inotify's instances or watches used up), that path is looked at every few
// seconds instead, only while its watch is missing, and its watch is tried again each time.
class PathWatch {
  public:
    // How often a path without a watch is looked at.
    static constexpr std::uint64_t kLookEveryUs = 4'000'000;

    // Absolute paths; others are passed over.
    explicit PathWatch(const std::vector<std::string>& paths,
                       std::uint64_t look_every_us = kLookEveryUs);
    ~PathWatch();
    PathWatch(const PathWatch&) = delete;
    PathWatch& operator=(const PathWatch&) = delete;

    // To wait on for reading; -1 where nothing is watched or inotify cannot be had now.
    int Descriptor() const { return descriptor_; }
    // When the next look at the paths without a watch is due (CLOCK_MONOTONIC, µs, as
    // BusConnection's deadlines); UINT64_MAX where every path's watch stands.
    std::uint64_t Deadline() const { return next_look_; }
    // Without waiting: reads what came where `told` (the descriptor was readable), and looks at
    // the paths without a watch where that is due. True where one of the paths may have changed
    // (a name on the way to it, or it, came, went or was written); the watches follow.
    bool TakeChanges(bool told);

  private:
    // What a look at a path without a watch sees of it.
    struct Seen {
        bool there = false;
        dev_t device = 0;
        ino_t inode = 0;
        mode_t mode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
    };

    struct Watched {
        std::string path;
        PathReach reach;
        // The watch on `reach.place`; -1 where none could be made.
        int watch = -1;
        // Kept while there is no watch: what the last look saw.
        std::optional<Seen> seen;
    };

    static Seen Look(const std::string& path);
    static bool Same(const Seen& a, const Seen& b);
    void Arm();
    bool ArmOnce();
    bool DropOldWatches(const std::set<int>& kept);
    bool ReadEvents();
    bool LookWithoutWatches();
    bool Concerns(int watch, std::uint32_t mask, const char* name) const;

    std::uint64_t look_every_us_;
    int descriptor_ = -1;
    std::vector<Watched> watched_;
    // The watches made now.
    std::set<int> armed_;
    std::uint64_t next_look_ = UINT64_MAX;
};

}  // namespace platform
