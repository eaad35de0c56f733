/*
 * Walks an absolute path one name at a time with lstat, putting each symbolic link's target in
 * front of the names still to go. The result is where the path leads now, or the folder where the
 * walk stops.
 */
#include "platform/dbus_methods/path_reach.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <optional>
#include <vector>

namespace platform {
namespace {

// As many symbolic links as the kernel follows in one path.
constexpr int kMostLinks = 40;

// Empty names are skipped, so "/a//b/" gives "a", "b", and "/" gives none.
std::deque<std::string> NamesOf(const std::string& path) {
    std::deque<std::string> names;
    std::size_t at = 0;
    while (at < path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at) {
            names.push_back(path.substr(at, end - at));
        }
        at = end + 1;
    }
    return names;
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string ParentOf(const std::string& folder) {
    const std::size_t slash = folder.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

// The buffer is two bytes longer than lstat's size, so a target that grew in between is caught. A
// read that fills the buffer may be cut short and is refused, as is an empty target.
std::optional<std::string> LinkTarget(const std::string& link, std::size_t size) {
    std::vector<char> target(size + 2);
    const ssize_t length = readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
        return std::nullopt;
    }
    return std::string(target.data(), static_cast<std::size_t>(length));
}

}  // namespace

PathReach ReachOf(const std::string& path) {
    struct stat entry {};
    PathReach root;
    root.place = "/";
    if (stat("/", &entry) == 0) {
        root.device = entry.st_dev;
        root.inode = entry.st_ino;
    }
    PathReach reach = root;
    std::deque<std::string> names = NamesOf(path);
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == ".") {
            continue;
        }
        // ".." is taken from the place reached, whose links are already resolved: from "/a/b" it
        // goes to "/a", and from "/a" or "/" to "/".
        const std::string next = name == ".." ? ParentOf(reach.place) : Joined(reach.place, name);
        if (lstat(next.c_str(), &entry) != 0) {
            reach.stuck_name = name;
            // Only ENOENT counts as missing; a refused lookup (EACCES, say) leaves the name there
            // but not leading on.
            reach.missing = errno == ENOENT;
            return reach;
        }
        if (S_ISLNK(entry.st_mode)) {
            const std::optional<std::string> target =
                LinkTarget(next, static_cast<std::size_t>(entry.st_size));
            if (!target || ++links > kMostLinks) {
                reach.stuck_name = name;
                return reach;
            }
            std::deque<std::string> more = NamesOf(*target);
            names.insert(names.begin(), more.begin(), more.end());
            // A relative target goes on from the folder holding the link, which reach.place still
            // is.
            if (target->front() == '/') {
                reach = root;
            }
            continue;
        }
        // A file or socket becomes the place only as the last name.
        if (!S_ISDIR(entry.st_mode) && !names.empty()) {
            reach.stuck_name = name;
            return reach;
        }
        reach.place = next;
        reach.device = entry.st_dev;
        reach.inode = entry.st_ino;
    }
    return reach;
}

}  // namespace platform
