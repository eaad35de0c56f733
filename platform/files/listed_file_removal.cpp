#include "platform/files/listed_file_removal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/files/file_hooks.h"
#include "platform/files/fresh_rename.h"
#include "platform/files/game_path.h"
#include "platform/files/write_confinement.h"

namespace platform {
namespace {

constexpr int kMostAsideNames = 16;

bool IsListedFile(const struct stat& status, const FileIdentity& listed) {
    return S_ISREG(status.st_mode) && IdentityOf(status) == listed;
}

// Takes the listed file under its name for the time of its removal. Unheld when it cannot be
// opened or locked (no read permission, a file system without locks): the removal goes on, the
// comparison after the rename alone telling. Busy while another removal holds it.
enum class Hold { kHeld, kUnheld, kBusy, kGone, kAnother };
Hold HoldListed(const std::string& path, const FileIdentity& listed, std::optional<File>& held) {
    // Judged before the open too, since the open itself may act on a device put there.
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? Hold::kGone : Hold::kUnheld;
    if (!IsListedFile(status, listed))
        return Hold::kAnother;
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? Hold::kGone : Hold::kUnheld;
    held.emplace(descriptor);
    if (fstat(descriptor, &status) != 0)
        return Hold::kUnheld;
    if (!IsListedFile(status, listed))
        return Hold::kAnother;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return Hold::kHeld;
    return errno == EWOULDBLOCK ? Hold::kBusy : Hold::kUnheld;
}

// Renames the file to the first free of the aside names: the name taken, or none.
std::optional<std::string> RenameAside(const std::string& path, std::string_view aside,
                                       bool& failed) {
    const std::string folder = DiskFolderOf(path);
    for (int number = 1; number <= kMostAsideNames; ++number) {
        std::string name = std::string(aside) + "-" + std::to_string(number);
        switch (RenameDiskEntryToFreshName(path, JoinDiskPath(folder, name))) {
            case FreshRename::kRenamed:
                return name;
            case FreshRename::kNameTaken:
                continue;
            case FreshRename::kFailed:
            case FreshRename::kRefused:
                failed = true;
                return std::nullopt;
        }
    }
    return std::nullopt;
}

bool IsMissing(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

}  // namespace

ListedRemovalResult RemoveListedFile(std::string_view game_path, const FileIdentity& listed,
                                     std::string_view aside) {
    const WriteTarget target = ResolveWriteTarget(game_path, WriteReach::kEntry);
    if (!target.disk_path)
        return {target.refused ? ListedRemoval::kStays : ListedRemoval::kGone, {}};
    const std::string& path = *target.disk_path;
    std::optional<File> held;
    switch (HoldListed(path, listed, held)) {
        case Hold::kBusy:
        case Hold::kGone:
            return {ListedRemoval::kGone, {}};
        case Hold::kAnother:
            return {ListedRemoval::kAnother, {}};
        case Hold::kHeld:
        case Hold::kUnheld:
            break;
    }
    bool failed = false;
    const std::optional<std::string> name = RenameAside(path, aside, failed);
    if (!name)
        return {failed && IsMissing(path) ? ListedRemoval::kGone : ListedRemoval::kStays, {}};
    const std::string going = JoinDiskPath(DiskFolderOf(path), *name);
    struct stat status;
    if (lstat(going.c_str(), &status) != 0)
        return {ListedRemoval::kGone, {}};
    const bool listedThere = IsListedFile(status, listed);
    if (listedThere) {
        TellEntryChange(going);
        if (unlink(going.c_str()) == 0)
            return {ListedRemoval::kRemoved, {}};
        if (errno == ENOENT)
            return {ListedRemoval::kGone, {}};
    }
    if (RenameDiskEntryToFreshName(going, path) != FreshRename::kRenamed)
        return {ListedRemoval::kLeftAside, *name};
    return {listedThere ? ListedRemoval::kStays : ListedRemoval::kAnother, {}};
}

}  // namespace platform
