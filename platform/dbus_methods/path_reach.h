#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// How far an absolute path leads now, followed as the kernel follows it (symbolic links,
// "." and ".."): to what it names, or to the last folder reached and the name in it that does
// not lead on (missing, or there but no folder one can go through).
struct PathReach {
    // What it names, or the last folder reached.
    std::string place;
    // The name in `place` that does not lead on; empty where the path names `place`.
    std::string stuck_name;
    // Whether that name is missing (rather than there and not leading on).
    bool missing = false;
    // The identity of `place`.
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const PathReach&) const = default;
};

PathReach ReachOf(const std::string& path);

}  // namespace platform
