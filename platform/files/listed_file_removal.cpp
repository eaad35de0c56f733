#include "platform/files/listed_file_removal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>

#include "platform/files/file_hooks.h"
#include "platform/files/game_path.h"
#include "platform/files/unused_name_rename.h"
#include "platform/files/write_confinement.h"

namespace platform {
namespace {

constexpr int kMostGoingNames = 16;

bool IsListedFile(const struct stat& status, const FileIdentity& listed) {
    return S_ISREG(status.st_mode) && IdentityOf(status) == listed;
}

// The listed file under another name, told by what a rename keeps of it: its disk, its number
// there and its size (FAT through FUSE gives a file renamed the time of the rename). Sound while
// the file is held open, so that no other file takes its number.
bool IsListedFileRenamed(const struct stat& status, const FileIdentity& listed) {
    return S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_dev) == listed.device &&
           static_cast<std::uint64_t>(status.st_ino) == listed.inode &&
           static_cast<std::int64_t>(status.st_size) == listed.size;
}

// Opens the file for reading, or, where it cannot be read (no read permission), as a path only:
// either way it is held open and its number stays its own, though only a read handle locks it.
int OpenListed(const std::string& path) {
    if (!ReadsDenied()) {
        const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor >= 0 || errno == ENOENT)
            return descriptor;
    }
    return open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

// Takes the listed file under its name, held open for the time of its removal: locked (flock),
// so that no other removal takes it meanwhile; open only where it cannot be locked (a path
// handle, a file system without locks), the removal going on. Busy while another removal holds
// it; closed where it cannot be opened at all, and then it stays.
enum class Hold { kLocked, kOpen, kClosed, kBusy, kGone, kAnother };
Hold HoldListed(const std::string& path, const FileIdentity& listed, std::optional<File>& held) {
    // Judged before the open too, since the open itself may act on a device put there.
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? Hold::kGone : Hold::kClosed;
    if (!IsListedFile(status, listed))
        return Hold::kAnother;
    const int descriptor = OpenListed(path);
    if (descriptor < 0)
        return errno == ENOENT ? Hold::kGone : Hold::kClosed;
    held.emplace(descriptor);
    if (fstat(descriptor, &status) != 0)
        return Hold::kClosed;
    if (!IsListedFile(status, listed))
        return Hold::kAnother;
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return Hold::kLocked;
    return errno == EWOULDBLOCK ? Hold::kBusy : Hold::kOpen;
}

// Renames the file to the first free of the going names: the name taken, or none.
std::optional<std::string> RenameToGoingName(const std::string& path, std::string_view going_name,
                                             bool& failed) {
    const std::string folder = DiskFolderOf(path);
    for (int number = 1; number <= kMostGoingNames; ++number) {
        std::string name = std::string(going_name) + "-" + std::to_string(number);
        switch (RenameDiskEntryToUnusedName(path, JoinDiskPath(folder, name))) {
            case UnusedNameRename::kRenamed:
                return name;
            case UnusedNameRename::kNameTaken:
                continue;
            case UnusedNameRename::kFailed:
            case UnusedNameRename::kRefused:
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
                                     std::string_view going_name) {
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
        case Hold::kClosed:
            return {ListedRemoval::kStays, {}};
        case Hold::kLocked:
        case Hold::kOpen:
            break;
    }
    bool failed = false;
    const std::optional<std::string> name = RenameToGoingName(path, going_name, failed);
    if (!name)
        return {failed && IsMissing(path) ? ListedRemoval::kGone : ListedRemoval::kStays, {}};
    const std::string going = JoinDiskPath(DiskFolderOf(path), *name);
    struct stat status;
    if (lstat(going.c_str(), &status) != 0)
        return {ListedRemoval::kGone, {}};
    const bool listedThere = IsListedFileRenamed(status, listed);
    if (listedThere) {
        TellEntryChange(going);
        if (unlink(going.c_str()) == 0)
            return {ListedRemoval::kRemoved, {}};
        if (errno == ENOENT)
            return {ListedRemoval::kGone, {}};
    }
    if (RenameDiskEntryToUnusedName(going, path) != UnusedNameRename::kRenamed)
        return {ListedRemoval::kLeftGoing, *name};
    return {listedThere ? ListedRemoval::kStays : ListedRemoval::kAnother, {}};
}

}  // namespace platform
