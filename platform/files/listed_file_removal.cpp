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

// A removal claims the file it holds with a lock for writing of one byte far past the end of any
// file, its open file's own (F_OFD_SETLK), which one removal alone can hold. Its flock is taken
// after the claim and let go before it, so that a removal that holds a flock holds its claim too:
// a flock another holds while this removal holds the claim is another program's (a backup or sync
// tool), and so is any lock of the file's bytes. A claim refused is told by the lock that refused
// it: a removal's covers its byte alone.
constexpr off_t kRemovalClaimByte = off_t{1} << 62;
// How often a claim is tried again where the lock that refused it was let go before it was told.
constexpr int kMostClaimTries = 8;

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

// The claim taken; refused by another removal's, or by another program's lock; or not taken: the
// file system keeps no locks of bytes for the file (none at all, or none for a file open for
// reading only), or no lock record could be had.
enum class Claim { kTaken, kAnotherRemoval, kAnotherProgram, kNoByteLocks, kNoLockRecord };
Claim ClaimForRemoval(int descriptor) {
    for (int tried = 0; tried < kMostClaimTries; ++tried) {
        struct flock claim = LockRange(F_WRLCK, kRemovalClaimByte, 1);
        if (!TakeRemovalClaimFailure() && fcntl(descriptor, F_OFD_SETLK, &claim) == 0)
            return Claim::kTaken;
        if (errno == ENOLCK)
            return Claim::kNoLockRecord;
        if (errno != EAGAIN && errno != EACCES)
            return Claim::kNoByteLocks;
        TellHoldStep(HoldStep::kRefused);
        struct flock holder = LockRange(F_WRLCK, kRemovalClaimByte, 1);
        // A holder that cannot be told is left to it, as where a file system keeps no such locks.
        if (fcntl(descriptor, F_OFD_GETLK, &holder) != 0)
            return Claim::kAnotherRemoval;
        if (holder.l_type == F_UNLCK)
            continue;
        const bool removals = holder.l_start == kRemovalClaimByte && holder.l_len == 1;
        return removals && !LockedElsewhere(descriptor, 0, kRemovalClaimByte)
                   ? Claim::kAnotherRemoval
                   : Claim::kAnotherProgram;
    }
    return Claim::kAnotherRemoval;
}

// The listed file held open for the time of its removal, and let go of in the reverse order of its
// locks: its flock first, then its claim (a close alone lets the locks of bytes go first). Held for
// reading at first; for the claim, the same open file again for writing, opened through the held
// one, so that it is that file and nothing put under its name since.
class HeldFile {
  public:
    HeldFile() = default;
    ~HeldFile() {
        if (!file_)
            return;
        if (flocked_)
            flock(descriptor_, LOCK_UN);
        TellHoldStep(HoldStep::kLettingGo);
        if (claimed_) {
            struct flock claim = LockRange(F_UNLCK, kRemovalClaimByte, 1);
            fcntl(descriptor_, F_OFD_SETLK, &claim);
        }
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    void Hold(int descriptor) {
        file_.emplace(descriptor);
        descriptor_ = descriptor;
    }
    // Where it can be written (and was opened for reading: a path handle takes no locks).
    void OpenForWriting() {
        if (ReadsDenied())
            return;
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor_);
        const int descriptor = open(self.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0)
            Hold(descriptor);
    }
    void NoteClaimed() { claimed_ = true; }
    void NoteFlocked() { flocked_ = true; }
    int descriptor() const { return descriptor_; }

  private:
    std::optional<File> file_;
    int descriptor_ = -1;
    bool claimed_ = false;
    bool flocked_ = false;
};

// Takes the listed file under its name, held open for the time of its removal: claimed and
// locked (flock), so that no other removal takes it meanwhile; claimed by the flock alone where
// the file system keeps no locks of bytes for it (there another removal's flock cannot be told
// from another program's, and the file is left to its holder); open only where it cannot be
// locked at all (a path handle, no lock record to be had), the removal going on. Otherwise it
// stays under its name: another removal holds it (or a holder that cannot be told), another
// program holds it locked (flock, or a lock of its bytes), or it cannot be opened; or the name
// holds nothing, or another file.
enum class Hold {
    kHeld,
    kHeldByAnotherRemoval,
    kLockedByAnotherProgram,
    kCannotOpen,
    kNameEmpty,
    kAnotherFile
};
Hold HoldListed(const std::string& path, const FileIdentity& listed, HeldFile& held) {
    // Judged before the open too, since the open itself may act on a device put there.
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? Hold::kNameEmpty : Hold::kCannotOpen;
    if (!IsListedFile(status, listed))
        return Hold::kAnotherFile;
    const int descriptor = OpenListed(path);
    if (descriptor < 0)
        return errno == ENOENT ? Hold::kNameEmpty : Hold::kCannotOpen;
    held.Hold(descriptor);
    if (fstat(descriptor, &status) != 0)
        return Hold::kCannotOpen;
    if (!IsListedFile(status, listed))
        return Hold::kAnotherFile;
    held.OpenForWriting();
    const Claim claim = ClaimForRemoval(held.descriptor());
    switch (claim) {
        case Claim::kAnotherRemoval:
            return Hold::kHeldByAnotherRemoval;
        case Claim::kAnotherProgram:
            return Hold::kLockedByAnotherProgram;
        case Claim::kNoLockRecord:
            // No flock without the claim: another removal would take it for another program's.
            return Hold::kHeld;
        case Claim::kTaken:
            held.NoteClaimed();
            TellHoldStep(HoldStep::kClaimed);
            break;
        case Claim::kNoByteLocks:
            break;
    }
    if (flock(held.descriptor(), LOCK_EX | LOCK_NB) == 0) {
        held.NoteFlocked();
    } else if (errno == EWOULDBLOCK) {
        TellHoldStep(HoldStep::kRefused);
        return claim == Claim::kTaken ? Hold::kLockedByAnotherProgram : Hold::kHeldByAnotherRemoval;
    }
    if (LockedElsewhere(held.descriptor(), 0, kRemovalClaimByte))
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
