#include "platform/files/write_confinement.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "platform/files/game_path.h"
#include "platform/files/name_bytes.h"

namespace platform {
namespace {

// As many links as the system itself follows in one path before it gives up.
constexpr int kMostLinksFollowed = 40;

struct Confinement {
    std::string root;
    RefusedWriteReport report = nullptr;
};

std::mutex confinement_mutex;
std::optional<Confinement> confinement;

std::optional<Confinement> CurrentConfinement() {
    std::lock_guard lock(confinement_mutex);
    return confinement;
}

bool IsInside(const std::string& root, const std::string& path) {
    if (root == "/" || path == root)
        return true;
    return path.size() > root.size() && path.starts_with(root) && path[root.size()] == '/';
}

// Reports the refused write of `game_path`, which leads outside to `real_disk_path`.
void Refuse(const Confinement& confined, std::string_view game_path,
            const std::string& real_disk_path) {
    if (confined.report != nullptr)
        confined.report(game_path, real_disk_path, WriteRefusal::kOutsideFolder);
}

std::string LastNameOf(const std::string& disk_path) {
    const std::size_t slash = disk_path.rfind('/');
    return slash == std::string::npos ? disk_path : disk_path.substr(slash + 1);
}

// A path whose folder is taken at its real path, its last name kept: nothing when the folder
// is missing. A last name that names a folder ("", ".", "..") is resolved whole.
std::optional<std::string> WithRealFolder(const std::string& disk_path) {
    const std::string name = LastNameOf(disk_path);
    if (name.empty() || name == "." || name == "..")
        return RealDiskPath(disk_path);
    const std::optional<std::string> folder = RealDiskPath(DiskFolderOf(disk_path));
    if (!folder)
        return std::nullopt;
    return JoinDiskPath(*folder, name);
}

// The real folder a game path's entry lies in, and its name there; none where the folder is
// missing.
struct RealEntry {
    std::string folder;
    std::string name;
};

std::optional<RealEntry> RealEntryOf(std::string_view game_path) {
    const std::optional<std::string> entry = ResolveGamePathForCreate(game_path);
    const std::optional<std::string> folder =
        entry ? RealDiskPath(DiskFolderOf(*entry)) : std::nullopt;
    if (!folder)
        return std::nullopt;
    return RealEntry{*folder, LastNameOf(*entry)};
}

// Where a write that opens `path` (its folder already real) lands: the path itself unless it
// is a link, else the end of its links, each taken from the folder of the link that names it.
// A dangling link leads to where it would create its file.
std::optional<std::string> FollowLinks(std::string path) {
    for (int followed = 0; followed <= kMostLinksFollowed; ++followed) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return path;
        char text[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), text, sizeof(text));
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof(text))
            return std::nullopt;
        const std::string linked(text, static_cast<std::size_t>(length));
        const std::optional<std::string> next =
            WithRealFolder(linked[0] == '/' ? linked : JoinDiskPath(DiskFolderOf(path), linked));
        if (!next)
            return std::nullopt;
        path = *next;
    }
    return std::nullopt;
}

// The allowance for a target outside: `folder` and `name` are the real folder written in and
// the name written, `target` the end of the links.
bool LetThrough(const WriteAllowance& allowance, const std::string& folder, const std::string& name,
                const std::string& target) {
    struct stat status;
    if (lstat(target.c_str(), &status) == 0) {
        return S_ISREG(status.st_mode) && FoldDiskName(LastNameOf(target)) == FoldDiskName(name) &&
               allowance.is_same_kind && allowance.is_same_kind(DiskPathToGamePath(target));
    }
    // A new file, named by no link of its own, in the game's own folder that is a link.
    if (allowance.linked_folder.empty() || target != JoinDiskPath(folder, name))
        return false;
    const std::optional<std::string> linked = ResolveGamePath(allowance.linked_folder);
    const std::optional<std::string> real = linked ? RealDiskPath(*linked) : std::nullopt;
    return real && *real == folder;
}

void Report(std::string_view game_path, const std::string& disk_path, WriteRefusal why) {
    const std::optional<Confinement> confined = CurrentConfinement();
    if (confined && confined->report != nullptr)
        confined->report(game_path, disk_path, why);
}

}  // namespace

bool ConfineWritesTo(std::string_view folder_game_path, RefusedWriteReport report) {
    const std::optional<std::string> folder = ResolveGamePath(folder_game_path);
    const std::optional<std::string> real = folder ? RealDiskPath(*folder) : std::nullopt;
    struct stat status;
    if (!real || stat(real->c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    std::lock_guard lock(confinement_mutex);
    confinement = Confinement{*real, report};
    return true;
}

void EndWriteConfinement() {
    std::lock_guard lock(confinement_mutex);
    confinement.reset();
}

WriteTarget ResolveWriteTarget(std::string_view game_path, WriteReach reach,
                               const WriteAllowance* allowance) {
    const std::optional<RealEntry> entry = RealEntryOf(game_path);
    if (!entry)
        return {};
    const std::string& folder = entry->folder;
    const std::string& name = entry->name;
    const std::optional<std::string> target = reach == WriteReach::kThroughLinks
                                                  ? FollowLinks(JoinDiskPath(folder, name))
                                                  : JoinDiskPath(folder, name);
    if (!target)
        return {};
    const std::optional<Confinement> confined = CurrentConfinement();
    if (!confined || IsInside(confined->root, *target))
        return {target, false};
    // The allowance reads the file there, so it is asked only of a target outside.
    if (allowance != nullptr && LetThrough(*allowance, folder, name, *target))
        return {target, false};
    Refuse(*confined, game_path, *target);
    return {std::nullopt, true};
}

bool MayChangeEntry(std::string_view game_path) {
    const std::optional<Confinement> confined = CurrentConfinement();
    if (!confined)
        return true;
    const std::optional<RealEntry> entry = RealEntryOf(game_path);
    return !entry || IsInside(confined->root, JoinDiskPath(entry->folder, entry->name));
}

bool MayWriteAt(std::string_view game_path, const std::string& real_disk_path) {
    const std::optional<Confinement> confined = CurrentConfinement();
    if (!confined || IsInside(confined->root, real_disk_path))
        return true;
    Refuse(*confined, game_path, real_disk_path);
    return false;
}

void ReportNotOwnPlainFile(std::string_view game_path, const std::string& disk_path) {
    Report(game_path, disk_path, WriteRefusal::kNotOwnPlainFile);
}

void ReportNotOwnPlainFileReplaced(std::string_view game_path, const std::string& disk_path) {
    Report(game_path, disk_path, WriteRefusal::kNotOwnPlainFileReplaced);
}

}  // namespace platform
