/*
 * Turns game paths (CP932 bytes separated by "\" or "/") into absolute disk paths, and disk paths
 * back into game form. Normalize steps through the path one CP932 character at a time, applies "."
 * and "..", and records each name's CP932, UTF-8 and raw forms. ResolveGamePath first tries a
 * single stat of the path built from each name's preferred form, and only when that fails walks it
 * folder by folder with FindEntry. Relative paths start from a current folder kept as process-wide
 * state, guarded by a mutex and read from getcwd the first time it is needed.
 */
#include "platform/files/game_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/files/directory_listing_cache.h"
#include "platform/files/display_name.h"
#include "platform/files/name_bytes.h"
#include "platform/text/character_bytes.h"

namespace platform {
namespace {

std::mutex current_folder_mutex;
// Empty until the first CurrentDiskFolder or SetCurrentDiskFolder; current_folder_mutex guards
// every read and write.
std::optional<std::string> current_folder;

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

std::string ParentDiskPath(std::string_view disk_path) {
    const std::size_t slash = disk_path.rfind('/');
    // A bare name or a name at the root yields "/", so ".." past the root stays there: "/a/b"
    // gives "/a", and "/a" gives "/".
    if (slash == std::string_view::npos || slash == 0)
        return "/";
    return std::string(disk_path.substr(0, slash));
}

// One name of a game path, its UTF-8 form and its raw bytes when it shows escaped bytes.
struct GameName {
    std::string_view cp932;
    std::optional<std::string> utf8;
    std::optional<std::string> raw;

    // The name to try first on disk, and to create.
    std::string_view disk_form() const {
        // Raw bytes win over the UTF-8 form, which wins over the CP932 bytes as they stand.
        if (raw)
            return *raw;
        return utf8 ? std::string_view(*utf8) : cp932;
    }
};

// A game path with "." and ".." applied: a disk folder to start from and the names below it.
struct NormalizedPath {
    std::string base;
    std::vector<GameName> names;
};

std::optional<NormalizedPath> Normalize(std::string_view game_path) {
    // A NUL would cut short the C strings handed to stat, so such paths are refused outright.
    if (game_path.empty() || game_path.find('\0') != std::string_view::npos)
        return std::nullopt;
    NormalizedPath path;
    path.base = IsSeparator(game_path[0]) ? "/" : CurrentDiskFolder();
    std::size_t start = 0;
    // A ".." with no name left to pop climbs the base instead: "..\x" from "/home/u" gives base
    // "/home" and names [x].
    auto take_name = [&](std::size_t end) {
        const std::string_view name = game_path.substr(start, end - start);
        if (name.empty() || name == ".")
            return;
        if (name != "..") {
            path.names.push_back({name, GameNameToUtf8(name), GameNameToRawBytes(name)});
        } else if (!path.names.empty()) {
            path.names.pop_back();
        } else {
            path.base = ParentDiskPath(path.base);
        }
    };
    for (std::size_t i = 0; i < game_path.size();) {
        const std::size_t length = Cp932CharLength(game_path, i);
        // A separator counts only as a one-byte character, so a 0x5C second byte inside a two-byte
        // character never splits a name.
        if (length == 1 && IsSeparator(game_path[i])) {
            take_name(i);
            start = i + 1;
        }
        i += length;
    }
    // Takes the name after the last separator; a trailing separator leaves it empty, and it is
    // skipped.
    take_name(game_path.size());
    return path;
}

// An entry found in a folder: its name on disk and its status.
struct FoundEntry {
    std::string name;
    struct stat status;
};

// Looks one game name up in the disk folder `folder` (whose status is `folder_status`).
std::optional<FoundEntry> FindEntry(const std::string& folder, const struct stat& folder_status,
                                    const GameName& game_name) {
    const std::optional<std::string>& utf8_name = game_name.utf8;
    FoundEntry found;
    if (game_name.raw && stat(JoinDiskPath(folder, *game_name.raw).c_str(), &found.status) == 0) {
        found.name = *game_name.raw;
        return found;
    }
    if (utf8_name && stat(JoinDiskPath(folder, *utf8_name).c_str(), &found.status) == 0) {
        found.name = *utf8_name;
        return found;
    }
    // The CP932 bytes are only stat'ed when they differ from the UTF-8 form, to avoid a repeated
    // lookup.
    if ((!utf8_name || *utf8_name != game_name.cp932) &&
        stat(JoinDiskPath(folder, game_name.cp932).c_str(), &found.status) == 0) {
        found.name = game_name.cp932;
        return found;
    }
    // Last resort is a folded match over the folder's listing; the name found is stat'ed again,
    // because it may have gone since it was listed.
    const std::string raw_key = FoldCp932(game_name.raw ? *game_name.raw : game_name.cp932);
    std::optional<std::string> name =
        utf8_name ? FindFoldedName(folder, folder_status, {FoldDiskName(*utf8_name), raw_key})
                  : FindFoldedName(folder, folder_status, {raw_key});
    if (!name || stat(JoinDiskPath(folder, *name).c_str(), &found.status) != 0) {
        return std::nullopt;
    }
    found.name = std::move(*name);
    return found;
}

// Walks the names below `base`, each but the last having to be a folder. Gives the disk path
// and status of the last one reached.
std::optional<FoundEntry> Walk(const std::string& base, const std::vector<GameName>& names) {
    FoundEntry current;
    current.name = base;
    // The base itself must exist; a failed stat ends the walk with no result.
    if (stat(base.c_str(), &current.status) != 0)
        return std::nullopt;
    for (const GameName& name : names) {
        // Every name but the last must resolve to a folder to be descended into.
        if (!S_ISDIR(current.status.st_mode))
            return std::nullopt;
        std::optional<FoundEntry> next = FindEntry(current.name, current.status, name);
        if (!next)
            return std::nullopt;
        current.name = JoinDiskPath(current.name, next->name);
        current.status = next->status;
    }
    return current;
}

// The disk path when every name is already right as its UTF-8 (or raw) form: one stat.
std::optional<std::string> DirectPath(const NormalizedPath& path) {
    std::string disk_path = path.base;
    for (const GameName& name : path.names) {
        disk_path = JoinDiskPath(disk_path, name.disk_form());
    }
    struct stat status;
    if (stat(disk_path.c_str(), &status) != 0)
        return std::nullopt;
    return disk_path;
}

}  // namespace

std::string JoinDiskPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    // The slash is added only when the folder lacks one: "/" and "a" give "/a", not "//a".
    if (joined.empty() || joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

std::string DiskFolderOf(std::string_view disk_path) {
    const std::size_t slash = disk_path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? "/" : std::string(disk_path.substr(0, slash));
}

std::optional<std::string> RealDiskPath(const std::string& disk_path) {
    // realpath with a null buffer allocates the result with malloc, so it is released with
    // std::free.
    const std::unique_ptr<char, void (*)(void*)> real(realpath(disk_path.c_str(), nullptr),
                                                      &std::free);
    if (!real)
        return std::nullopt;
    return std::string(real.get());
}

std::optional<std::string> ResolveGamePath(std::string_view game_path) {
    const std::optional<NormalizedPath> path = Normalize(game_path);
    if (!path)
        return std::nullopt;
    if (std::optional<std::string> direct = DirectPath(*path))
        return direct;
    std::optional<FoundEntry> found = Walk(path->base, path->names);
    if (!found)
        return std::nullopt;
    return std::move(found->name);
}

std::optional<std::string> ResolveGamePathForCreate(std::string_view game_path) {
    std::optional<NormalizedPath> path = Normalize(game_path);
    if (!path || path->names.empty())
        return std::nullopt;
    // The last name is split off, so the walk only has to reach the folder that will hold it.
    const GameName last = std::move(path->names.back());
    path->names.pop_back();
    const std::optional<FoundEntry> folder = Walk(path->base, path->names);
    if (!folder || !S_ISDIR(folder->status.st_mode))
        return std::nullopt;
    // An existing entry under any matching form is reused, so the create never adds a second entry
    // differing only in form or case.
    if (std::optional<FoundEntry> existing = FindEntry(folder->name, folder->status, last)) {
        return JoinDiskPath(folder->name, existing->name);
    }
    return JoinDiskPath(folder->name, last.disk_form());
}

std::string DiskPathToGamePath(std::string_view disk_path) {
    std::string game_path;
    std::size_t start = 0;
    // The "<=" lets the part after the last slash be handled; empty parts are skipped, so "/a//b"
    // gives "\a\b" with each name through DisplayName.
    while (start <= disk_path.size()) {
        std::size_t end = disk_path.find('/', start);
        if (end == std::string_view::npos)
            end = disk_path.size();
        if (end > start) {
            game_path += '\\';
            game_path += DisplayName(disk_path.substr(start, end - start));
        }
        start = end + 1;
    }
    // Only the root, or a path of slashes alone, gets here empty, and it becomes "\".
    return game_path.empty() ? "\\" : game_path;
}

std::string GamePathInSystemForm(std::string_view game_path) {
    std::string written(game_path);
    // Stepping by character length jumps over a 0x5C second byte instead of rewriting it.
    for (std::size_t i = 0; i < written.size(); i += Cp932CharLength(written, i)) {
        if (IsSeparator(written[i]))
            written[i] = '/';
    }
    return written;
}

std::string CurrentDiskFolder() {
    std::lock_guard lock(current_folder_mutex);
    if (!current_folder) {
        char* working = getcwd(nullptr, 0);
        // getcwd with a null buffer allocates the result; if it fails, "/" is used. The value is
        // kept after this, so later changes to the working folder are not seen.
        current_folder = working != nullptr ? working : "/";
        free(working);
    }
    return *current_folder;
}

void SetCurrentDiskFolder(std::string disk_folder) {
    std::lock_guard lock(current_folder_mutex);
    current_folder = std::move(disk_folder);
}

}  // namespace platform
