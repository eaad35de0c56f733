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
#include <string>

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
    if (fstat(descriptor, &there) != 0 || there.st_dev != status.st_dev ||
        there.st_ino != status.st_ino)
        return false;
    // The held file is read through an open of its own, closed before the removal, never through
    // the open that holds it: a file system that opens a file on its server for a read and keeps it
    // open so while it is open here (an rclone mount of an SMB share without a cache of writes)
    // refuses to delete it.
    const int reopened =
        open(("/proc/self/fd/" + std::to_string(held)).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reopened < 0)
        return SameBytes(held, descriptor);
    const File listedBytes(reopened);
    return SameBytes(reopened, descriptor);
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

// A removal marks the file it holds with a lock for reading of one byte far past the end of any
// file, its open file's own (F_OFD_SETLK), and claims it by a flock taken under that mark and let
// go before it: the one removal that holds a file's flock holds its mark too. Both lock the file
// open for reading, so that a file the removal leaves as it is was never open for writing. A flock
// refused where no other removal's mark is seen is another program's (a backup or sync tool), and
// so is any lock of the file's bytes. A mark refused is told by the lock for writing that refused
// it: one of its byte alone is a removal's (an older copy of the game claimed the file so).
constexpr off_t kRemovalMarkByte = off_t{1} << 62;
// How often a mark is tried again where the lock that refused it was let go before it was told.
constexpr int kMostMarkTries = 8;

struct flock LockRange(short type, off_t start, off_t length) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

// Whether another open file locks the range, by any lock.
bool LockedElsewhere(int descriptor, off_t start, off_t length) {
    struct flock range = LockRange(F_WRLCK, start, length);
    return fcntl(descriptor, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

// Who locks the mark's byte, other than this open file: none, a removal (its byte alone, and no
// lock of the file's bytes beside it), another program; or it cannot be told.
enum class MarkHolder { kNone, kRemoval, kProgram, kUntold };
MarkHolder HolderOfMarkByte(int descriptor) {
    struct flock holder = LockRange(F_WRLCK, kRemovalMarkByte, 1);
    if (fcntl(descriptor, F_OFD_GETLK, &holder) != 0)
        return MarkHolder::kUntold;
    if (holder.l_type == F_UNLCK)
        return MarkHolder::kNone;
    return holder.l_start == kRemovalMarkByte && holder.l_len == 1 &&
                   !LockedElsewhere(descriptor, 0, kRemovalMarkByte)
               ? MarkHolder::kRemoval
               : MarkHolder::kProgram;
}

// The mark taken; refused by a removal's lock, or by another program's; or not taken: the file
// system keeps no locks of bytes for the file (none at all, or none for a path handle), or no lock
// record could be had.
enum class Mark { kTaken, kAnotherRemoval, kAnotherProgram, kNoByteLocks, kNoLockRecord };
Mark MarkForRemoval(int descriptor) {
    for (int tried = 0; tried < kMostMarkTries; ++tried) {
        struct flock mark = LockRange(F_RDLCK, kRemovalMarkByte, 1);
        if (!TakeRemovalMarkFailure() && fcntl(descriptor, F_OFD_SETLK, &mark) == 0)
            return Mark::kTaken;
        if (errno == ENOLCK)
            return Mark::kNoLockRecord;
        if (errno != EAGAIN && errno != EACCES)
            return Mark::kNoByteLocks;
        if (ByteLocksNeverRefused())
            return Mark::kTaken;
        TellHoldStep(HoldStep::kRefused);
        switch (HolderOfMarkByte(descriptor)) {
            case MarkHolder::kNone:
                continue;
            case MarkHolder::kProgram:
                return Mark::kAnotherProgram;
            case MarkHolder::kRemoval:
            // A holder that cannot be told is left to it, as where a file system keeps no such
            // locks.
            case MarkHolder::kUntold:
                return Mark::kAnotherRemoval;
        }
    }
    return Mark::kAnotherRemoval;
}

// The listed file held open for the time of its removal, and let go of in the reverse order of its
// locks: its flock first, then its mark (a close alone lets the locks of bytes go first).
class HeldFile {
  public:
    HeldFile() = default;
    ~HeldFile() {
        if (!file_)
            return;
        if (flocked_)
            flock(descriptor_, LOCK_UN);
        TellHoldStep(HoldStep::kLettingGo);
        LetGoOfMark();
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    void Hold(int descriptor) {
        file_.emplace(descriptor);
        descriptor_ = descriptor;
    }
    void NoteMarked() { marked_ = true; }
    void NoteFlocked() { flocked_ = true; }
    void LetGoOfMark() {
        if (!marked_)
            return;
        struct flock mark = LockRange(F_UNLCK, kRemovalMarkByte, 1);
        fcntl(descriptor_, F_OFD_SETLK, &mark);
        marked_ = false;
    }
    int descriptor() const { return descriptor_; }

  private:
    std::optional<File> file_;
    int descriptor_ = -1;
    bool marked_ = false;
    bool flocked_ = false;
};

// How a removal's hold on the listed file ended: held, or the file left under its name (below).
enum class Hold {
    kHeld,
    kHeldByAnotherRemoval,
    kLockedByAnotherProgram,
    kCannotOpen,
    kNameEmpty,
    kAnotherFile
};

// Why the name does not hold the listed file, judged by its entry: it holds nothing or another
// file (or it cannot be told); none where it holds it.
std::optional<Hold> NotListedThere(const std::string& path, const FileIdentity& listed) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? Hold::kNameEmpty : Hold::kCannotOpen;
    if (!IsListedFile(status, listed))
        return Hold::kAnotherFile;
    return std::nullopt;
}

// Who holds the flock that refused this marked removal's. Its own mark is let go first, so that
// another removal refused meanwhile does not take it for the holder's. Another removal's mark
// tells a removal at work, which the file is left to. With none, another program holds the flock,
// or a removal that held it has ended: the name still holding the listed file tells the first.
Hold HolderOfFlock(const std::string& path, const FileIdentity& listed, HeldFile& held) {
    held.LetGoOfMark();
    switch (HolderOfMarkByte(held.descriptor())) {
        case MarkHolder::kRemoval:
        case MarkHolder::kUntold:
            return Hold::kHeldByAnotherRemoval;
        case MarkHolder::kProgram:
            return Hold::kLockedByAnotherProgram;
        case MarkHolder::kNone:
            break;
    }
    return NotListedThere(path, listed).value_or(Hold::kLockedByAnotherProgram);
}

// Takes the listed file under its name, held open for the time of its removal: marked and locked
// (flock), so that no other removal takes it meanwhile; locked by the flock alone where the file
// system keeps no locks of bytes for it (there another removal's flock cannot be told from another
// program's, and the file is left to its holder); open only where it cannot be locked at all (a
// path handle, no lock record to be had), the removal going on. Otherwise it stays under its
// name: another removal holds it (or a holder that cannot be told), another program holds it
// locked (flock, or a lock of its bytes), or it cannot be opened; or the name holds nothing, or
// another file.
Hold HoldListed(const std::string& path, const FileIdentity& listed, HeldFile& held) {
    // Judged before the open too, since the open itself may act on a device put there.
    if (const std::optional<Hold> notThere = NotListedThere(path, listed))
        return *notThere;
    const int descriptor = OpenListed(path);
    if (descriptor < 0)
        return errno == ENOENT ? Hold::kNameEmpty : Hold::kCannotOpen;
    held.Hold(descriptor);
    struct stat status;
    if (fstat(descriptor, &status) != 0)
        return Hold::kCannotOpen;
    if (!IsListedFile(status, listed))
        return Hold::kAnotherFile;
    const Mark mark = MarkForRemoval(descriptor);
    switch (mark) {
        case Mark::kAnotherRemoval:
            return Hold::kHeldByAnotherRemoval;
        case Mark::kAnotherProgram:
            return Hold::kLockedByAnotherProgram;
        case Mark::kNoLockRecord:
            // No flock without the mark: another removal would take it for another program's.
            return Hold::kHeld;
        case Mark::kTaken:
            held.NoteMarked();
            TellHoldStep(HoldStep::kMarked);
            break;
        case Mark::kNoByteLocks:
            break;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
        held.NoteFlocked();
    } else if (errno == EWOULDBLOCK) {
        TellHoldStep(HoldStep::kRefused);
        return mark == Mark::kTaken ? HolderOfFlock(path, listed, held)
                                    : Hold::kHeldByAnotherRemoval;
    }
    if (LockedElsewhere(descriptor, 0, kRemovalMarkByte))
        return Hold::kLockedByAnotherProgram;
    return Hold::kHeld;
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

int RemoveGoing(const std::string& going) {
    if (RemovalsFailWithIoErrors()) {
        errno = EIO;
        return -1;
    }
    return unlink(going.c_str());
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
        case Hold::kHeldByAnotherRemoval:
            return {ListedRemoval::kLeftToAnotherRemoval, {}};
        case Hold::kNameEmpty:
            return {ListedRemoval::kGone, {}};
        case Hold::kAnotherFile:
            return {ListedRemoval::kAnother, {}};
        case Hold::kCannotOpen:
        case Hold::kLockedByAnotherProgram:
            return {ListedRemoval::kStays, {}};
        case Hold::kHeld:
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
    const bool listedThere = IsListedFileRenamed(going, status, listed, held.descriptor());
    if (listedThere) {
        TellEntryChange(going);
        if (RemoveGoing(going) == 0)
            return {ListedRemoval::kRemoved, {}};
        if (errno == ENOENT)
            return {ListedRemoval::kGone, {}};
    }
    // The file listed that could not be removed is no other file: where it cannot be put back it
    // stays under the going name, a copy that cannot go yet.
    if (RenameDiskEntryToUnusedName(going, path) != UnusedNameRename::kRenamed)
        return {listedThere ? ListedRemoval::kStays : ListedRemoval::kLeftGoing, *name};
    return {listedThere ? ListedRemoval::kStays : ListedRemoval::kAnother, {}};
}

bool HeldByARemoval(std::string_view game_path) {
    const WriteTarget target = ResolveWriteTarget(game_path, WriteReach::kEntry);
    if (!target.disk_path)
        return false;
    const int descriptor = OpenListed(*target.disk_path);
    if (descriptor < 0)
        return false;
    const File opened(descriptor);
    return HolderOfMarkByte(descriptor) != MarkHolder::kNone;
}

}  // namespace platform
