#include "platform/dbus_methods/path_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "platform/dbus_methods/bus_connection.h"

namespace platform {
namespace {

// The watched place itself going: its watch goes with it.
constexpr std::uint32_t kSelfEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// A name missing in a folder: only its coming matters, so that the other names made in a busy
// folder (the runtime folder, ~/.config) are told as seldom as inotify allows.
constexpr std::uint32_t kMissingNameEvents = IN_CREATE | IN_MOVED_TO | kSelfEvents | IN_ONLYDIR;
// A name there that does not lead on (a file where a folder is wanted, a link that goes nowhere
// followable, a folder not to be gone through): its going and its mode's change matter too.
constexpr std::uint32_t kStuckNameEvents =
    kMissingNameEvents | IN_DELETE | IN_MOVED_FROM | IN_ATTRIB;
// The path's file or socket itself: written, its mode or its links changed (replaced by a rename,
// removed), gone.
constexpr std::uint32_t kPathEvents = IN_CLOSE_WRITE | IN_ATTRIB | kSelfEvents;
// What leaves a watch without its place, or the events untold.
constexpr std::uint32_t kWatchLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// A tree that changes as its watches are made is followed this many times over at most; what
// changes after the last is told by the watches made.
constexpr int kMostArmings = 8;

std::uint32_t EventsFor(const PathReach& reach) {
    if (reach.stuck_name.empty()) {
        return kPathEvents;
    }
    return reach.missing ? kMissingNameEvents : kStuckNameEvents;
}

}  // namespace

PathWatch::PathWatch(const std::vector<std::string>& paths, std::uint64_t look_every_us)
    : look_every_us_(look_every_us) {
    for (const std::string& path : paths) {
        if (!path.empty() && path.front() == '/') {
            watched_.push_back(Watched{path, {}, -1, std::nullopt});
        }
    }
    if (watched_.empty()) {
        return;
    }
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    Arm();
}

PathWatch::~PathWatch() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

PathWatch::Seen PathWatch::Look(const std::string& path) {
    Seen seen;
    struct stat entry {};
    if (stat(path.c_str(), &entry) == 0) {
        seen.there = true;
        seen.device = entry.st_dev;
        seen.inode = entry.st_ino;
        seen.mode = entry.st_mode;
        seen.size = entry.st_size;
        seen.modified = entry.st_mtim;
        seen.changed = entry.st_ctim;
    }
    return seen;
}

bool PathWatch::Same(const Seen& a, const Seen& b) {
    return a.there == b.there && a.device == b.device && a.inode == b.inode && a.mode == b.mode &&
           a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec && a.changed.tv_sec == b.changed.tv_sec &&
           a.changed.tv_nsec == b.changed.tv_nsec;
}

void PathWatch::Arm() {
    for (int armings = 1; !ArmOnce() && armings < kMostArmings; ++armings) {
    }
    bool unwatched = false;
    for (Watched& watched : watched_) {
        if (watched.watch >= 0) {
            watched.seen.reset();
        } else {
            unwatched = true;
            if (!watched.seen) {
                watched.seen = Look(watched.path);
            }
        }
    }
    if (!unwatched) {
        next_look_ = UINT64_MAX;
    } else if (next_look_ == UINT64_MAX) {
        next_look_ = BusConnection::Now() + look_every_us_;
    }
}

// Watches each path where it leads now; true where each path watched still leads there once
// watched, so that nothing that came on the way in between goes untold. A path without a watch is
// looked at as a whole.
bool PathWatch::ArmOnce() {
    if (descriptor_ < 0) {
        for (Watched& watched : watched_) {
            watched.watch = -1;
        }
        return true;
    }
    std::map<std::pair<dev_t, ino_t>, std::uint32_t> events;
    for (Watched& watched : watched_) {
        watched.reach = ReachOf(watched.path);
        events[{watched.reach.device, watched.reach.inode}] |= EventsFor(watched.reach);
    }
    std::set<int> armed;
    for (Watched& watched : watched_) {
        const std::uint32_t mask = events[{watched.reach.device, watched.reach.inode}];
        const auto add = [&] {
            return inotify_add_watch(descriptor_, watched.reach.place.c_str(), mask);
        };
        int watch = add();
        // The old watches give way where there is no room for the new one beside them (one watch
        // left, say): kept until then.
        if (watch < 0 && errno == ENOSPC && DropOldWatches(armed)) {
            watch = add();
        }
        watched.watch = watch;
        if (watch >= 0) {
            armed.insert(watch);
        }
    }
    DropOldWatches(armed);
    armed_ = std::move(armed);
    for (const Watched& watched : watched_) {
        if (watched.watch >= 0 && !(ReachOf(watched.path) == watched.reach)) {
            return false;
        }
    }
    return true;
}

bool PathWatch::DropOldWatches(const std::set<int>& kept) {
    bool dropped = false;
    for (auto watch = armed_.begin(); watch != armed_.end();) {
        if (kept.count(*watch) != 0) {
            ++watch;
            continue;
        }
        inotify_rm_watch(descriptor_, *watch);
        watch = armed_.erase(watch);
        dropped = true;
    }
    return dropped;
}

bool PathWatch::Concerns(int watch, std::uint32_t mask, const char* name) const {
    if ((mask & IN_Q_OVERFLOW) != 0) {
        return true;
    }
    if (armed_.count(watch) == 0) {
        return false;
    }
    if ((mask & kWatchLost) != 0) {
        return true;
    }
    for (const Watched& watched : watched_) {
        if (watched.watch == watch &&
            (watched.reach.stuck_name.empty() || watched.reach.stuck_name == name)) {
            return true;
        }
    }
    return false;
}

bool PathWatch::ReadEvents() {
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(descriptor_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length <= 0) {
            return changed;
        }
        for (ssize_t at = 0; at < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = event.len > 0 ? buffer + at + sizeof event : "";
            changed = Concerns(event.wd, event.mask, name) || changed;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
}

// inotify made anew where it could not be had, the missing watches tried again, and the paths
// that were without one compared with what the last look saw.
bool PathWatch::LookWithoutWatches() {
    if (descriptor_ < 0) {
        descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    std::vector<std::optional<Seen>> before;
    for (const Watched& watched : watched_) {
        before.push_back(watched.seen);
    }
    next_look_ = UINT64_MAX;
    Arm();
    bool changed = false;
    for (std::size_t at = 0; at < watched_.size(); ++at) {
        if (!before[at]) {
            continue;
        }
        const Seen now = Look(watched_[at].path);
        changed = !Same(now, *before[at]) || changed;
        if (watched_[at].seen) {
            watched_[at].seen = now;
        }
    }
    return changed;
}

bool PathWatch::TakeChanges(bool told) {
    const bool changed = told && descriptor_ >= 0 && ReadEvents();
    if (changed) {
        Arm();
    }
    if (BusConnection::Now() < next_look_) {
        return changed;
    }
    return LookWithoutWatches() || changed;
}

}  // namespace platform
