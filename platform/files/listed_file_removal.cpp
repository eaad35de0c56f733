#include "platform/files/listed_file_removal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Whether two open files hold the same bytes, read from their starts.
bool SameBytes(int one, int other) {
    char bytes[2][65536];
    for (off_t at = 0;;) {
        const ssize_t read = pread(one, bytes[0], sizeof bytes[0], at);
        if (read < 0 || pread(other, bytes[1], sizeof bytes[1], at) != read ||
            std::memcmp(bytes[0], bytes[1], static_cast<std::size_t>(read)) != 0)
            return false;
        if (read == 0)
            return true;
        at += read;
    }
}

// Whether the file under the going name is the listed one, held open at `held`: told by what a
// rename keeps of it, its disk and its size, and its number there, sound while the listed file is
// held open so that no other file takes its number (FAT through FUSE gives a file renamed the time
// of the rename); or, where it shows a new number (a link over SSH makes a new file as the system
// sees it), its time and its bytes, the held file's.
bool IsListedFileRenamed(const std::string& going, const struct stat& status,
                         const FileIdentity& listed, int held) {
    if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_dev) != listed.device ||
        static_cast<std::int64_t>(status.st_size) != listed.size)
        return false;
    if (static_cast<std::uint64_t>(status.st_ino) == listed.inode)
        return true;
    if (IdentityOf(status).modified_nanoseconds != listed.modified_nanoseconds)
        return false;
    const int descriptor = open(going.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const File opened(descriptor);
    struct stat there;
    return fstat(descriptor, &there) == 0 && there.st_dev == status.st_dev &&
           there.st_ino == status.st_ino && SameBytes(held, descriptor);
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

// A removal marks the file it holds with a shared lock of one byte far past the end of any file,
// its open file's own (F_OFD_SETLK), taken before the flock and let go with it: a file another
// holds by flock with no such mark is held by another program (a backup or sync tool), not by
// another removal. Any other lock of its bytes is another program's too.
constexpr off_t kRemovalMarkByte = off_t{1} << 62;

struct flock LockRange(short type, off_t start, off_t length) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

// The removal's mark taken; refused, a lock of another program's writing over it; or not taken,
// the file system keeping no such locks.
enum class Mark { kTaken, kRefused, kNoLocks };
Mark MarkRemoval(int descriptor) {
    struct flock mark = LockRange(F_RDLCK, kRemovalMarkByte, 1);
    if (fcntl(descriptor, F_OFD_SETLK, &mark) == 0)
        return Mark::kTaken;
    return errno == EAGAIN || errno == EACCES ? Mark::kRefused : Mark::kNoLocks;
}

// Whether another open file locks the range, by any lock.
bool LockedElsewhere(int descriptor, off_t start, off_t length) {
    struct flock range = LockRange(F_WRLCK, start, length);
    return fcntl(descriptor, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// Takes the listed file under its name, held open for the time of its removal: locked (flock),
// so that no other removal takes it meanwhile; open only where it cannot be locked (a path
// handle, a file system without locks), the removal going on. Busy while another removal holds
// it; locked by another program, which holds it by flock or locks its bytes, and then it stays;
// closed where it cannot be opened at all, and then it stays.
enum class Hold { kLocked, kOpen, kClosed, kBusy, kLockedByAnother, kGone, kAnother };
struct HeldFile {
    std::optional<File> file;
    int descriptor = -1;
};
Hold HoldListed(const std::string& path, const FileIdentity& listed, HeldFile& held) {
    // Judged before the open too, since the open itself may act on a device put there.
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? Hold::kGone : Hold::kClosed;
    if (!IsListedFile(status, listed))
        return Hold::kAnother;
    const int descriptor = OpenListed(path);
    if (descriptor < 0)
        return errno == ENOENT ? Hold::kGone : Hold::kClosed;
    held.file.emplace(descriptor);
    held.descriptor = descriptor;
    if (fstat(descriptor, &status) != 0)
        return Hold::kClosed;
    if (!IsListedFile(status, listed))
        return Hold::kAnother;
    const Mark mark = MarkRemoval(descriptor);
    if (mark == Mark::kRefused)
        return Hold::kLockedByAnother;
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK) {
        // Where the file system keeps no marks the holder cannot be told: it is left to it.
        return mark == Mark::kNoLocks || LockedElsewhere(descriptor, kRemovalMarkByte, 1)
                   ? Hold::kBusy
                   : Hold::kLockedByAnother;
    }
    if (mark == Mark::kTaken && LockedElsewhere(descriptor, 0, kRemovalMarkByte))
        return Hold::kLockedByAnother;
    return locked ? Hold::kLocked : Hold::kOpen;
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
    HeldFile held;
    switch (HoldListed(path, listed, held)) {
        case Hold::kBusy:
        case Hold::kGone:
            return {ListedRemoval::kGone, {}};
        case Hold::kAnother:
            return {ListedRemoval::kAnother, {}};
        case Hold::kClosed:
        case Hold::kLockedByAnother:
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
    const bool listedThere = IsListedFileRenamed(going, status, listed, held.descriptor);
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
