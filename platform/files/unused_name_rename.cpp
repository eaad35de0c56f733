#include "platform/files/unused_name_rename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file.h"
#include "platform/files/file_hooks.h"
#include "platform/files/game_path.h"

namespace platform {
namespace {

// The answers of a file system without the no-replace rename.
bool NoReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The no-replace rename of a file system that has it.
int RenameNoReplace(const char* from, const char* to) {
    if (PlainRenamesOnly() || LinksMakeNewFiles() || LinksFailWithIoErrors()) {
        errno = EINVAL;
        return -1;
    }
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int HardLink(const char* from, const char* to) {
    if (PlainRenamesOnly() || LinksFailWithIoErrors()) {
        errno = PlainRenamesOnly() ? EPERM : EIO;
        return -1;
    }
    if (LinksMakeNewFiles())
        return LinkAsNewFile(from, to);
    return link(from, to);
}

// The answers of a file system that makes no file by mknod.
bool MknodUnsupported(int error) {
    return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// Makes an empty file at a name where nothing is (EEXIST where the name is taken), open for
// writing at no time once anything may be renamed onto it: a file system that writes a file out
// as it closes (an rclone mount without a cache of writes, even after close() returns) would write
// it, empty, over the file renamed there. So it is made by mknod, which opens nothing; where the
// file system makes no file so, by an exclusive create closed at once.
int MakeEmptyFile(const char* name) {
    if (!NoMknod() && mknod(name, S_IFREG | 0600, 0) == 0)
        return 0;
    if (!NoMknod() && !MknodUnsupported(errno))
        return -1;
    const int made = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (made < 0)
        return -1;
    close(made);
    return 0;
}

// Whether the name still holds the empty file made there, held at `descriptor` (a path handle, so
// that no other file can take its number), with no other name and no bytes.
bool HoldsOwnPlaceholder(const char* name, int descriptor) {
    struct stat made;
    struct stat there;
    return fstat(descriptor, &made) == 0 && S_ISREG(made.st_mode) && made.st_nlink == 1 &&
           made.st_size == 0 && lstat(name, &there) == 0 && SameFile(made, there);
}

// The new name taken by an empty file made there, then a plain rename onto that file, checked just
// before to be still at the name, empty: a file another program put there, or bytes it wrote into
// that file, before the check are seen and kept. A file it puts there between the check and the
// rename is replaced, and lost: the file system has no rename that refuses to replace; and so is
// an empty file it puts there in the moment after the name was taken, before it is held. A crash
// between the making and the rename leaves the empty file under the new name.
UnusedNameRename RenameOntoOwnPlaceholder(const char* from, const char* to) {
    if (MakeEmptyFile(to) != 0)
        return errno == EEXIST ? UnusedNameRename::kNameTaken : UnusedNameRename::kFailed;
    const int descriptor = open(to, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? UnusedNameRename::kNameTaken : UnusedNameRename::kFailed;
    const File placeholder(descriptor);
    TellEntryChange(to);
    if (!HoldsOwnPlaceholder(to, descriptor))
        return UnusedNameRename::kNameTaken;
    if (rename(from, to) == 0) {
        TouchRenamedFile(to);
        return UnusedNameRename::kRenamed;
    }
    if (HoldsOwnPlaceholder(to, descriptor))
        unlink(to);
    return UnusedNameRename::kFailed;
}

UnusedNameRename Rename(const char* from, const char* to) {
    if (RenameNoReplace(from, to) == 0)
        return UnusedNameRename::kRenamed;
    if (errno == EEXIST)
        return UnusedNameRename::kNameTaken;
    if (!NoReplaceUnsupported(errno))
        return UnusedNameRename::kFailed;
    // A file system without the no-replace rename: a hard link refuses a taken name too.
    if (HardLink(from, to) == 0) {
        unlink(from);
        return UnusedNameRename::kRenamed;
    }
    if (errno == EEXIST)
        return UnusedNameRename::kNameTaken;
    // A link refused otherwise: none on the file system (exFAT or FAT through FUSE), or an I/O
    // error where the file system has no way to make one (an rclone mount).
    return RenameOntoOwnPlaceholder(from, to);
}

}  // namespace

void FlushFolder(const std::string& disk_folder) {
    const int descriptor = open(disk_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

UnusedNameRename RenameDiskEntryToUnusedName(const std::string& from, const std::string& to) {
    struct stat status;
    if (lstat(from.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return UnusedNameRename::kFailed;
    TellEntryChange(from);
    if (TakeRenameFailure())
        return UnusedNameRename::kFailed;
    const UnusedNameRename renamed = Rename(from.c_str(), to.c_str());
    if (renamed == UnusedNameRename::kRenamed)
        FlushFolder(DiskFolderOf(to));
    return renamed;
}

}  // namespace platform
