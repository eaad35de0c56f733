#include "platform/dbus_methods/path_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// A name that comes, goes, is written or changes its mode in the folder, and the folder itself
// going.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF |
                                        IN_ONLYDIR;
// What leaves a watch without its folder, or the events untold.
constexpr std::uint32_t kWatchLost = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

bool IsFolder(const std::string& path) {
    struct stat entry {};
    return stat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

// The nearest folder above `path` that exists, and the name in it that leads on to `path`.
std::pair<std::string, std::string> NearestFolder(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    for (;;) {
        const std::size_t slash = path.find_last_of('/');
        std::string name = path.substr(slash + 1);
        path = slash == 0 ? "/" : path.substr(0, slash);
        if (path == "/" || IsFolder(path)) {
            return {path, name};
        }
    }
}

}  // namespace

PathWatch::PathWatch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (!path.empty() && path.front() == '/') {
            watched_.push_back(Watched{path, -1, ""});
        }
    }
    if (watched_.empty()) {
        return;
    }
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ >= 0) {
        Arm();
    }
}

PathWatch::~PathWatch() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

void PathWatch::Arm() {
    std::set<int> armed;
    for (Watched& watched : watched_) {
        auto [folder, next_name] = NearestFolder(watched.path);
        watched.watch = inotify_add_watch(descriptor_, folder.c_str(), kFolderEvents);
        watched.next_name = std::move(next_name);
        if (watched.watch >= 0) {
            armed.insert(watched.watch);
        }
    }
    for (const int watch : armed_) {
        if (armed.count(watch) == 0) {
            inotify_rm_watch(descriptor_, watch);
        }
    }
    armed_ = std::move(armed);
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
        if (watched.watch == watch && watched.next_name == name) {
            return true;
        }
    }
    return false;
}

bool PathWatch::TakeChanges() {
    if (descriptor_ < 0) {
        return false;
    }
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(descriptor_, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) {
            continue;
        }
        if (length <= 0) {
            break;
        }
        for (ssize_t at = 0; at < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = event.len > 0 ? buffer + at + sizeof event : "";
            changed = Concerns(event.wd, event.mask, name) || changed;
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    if (changed) {
        Arm();
    }
    return changed;
}

}  // namespace platform
