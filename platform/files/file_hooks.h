#pragma once

#include <string>

namespace platform {

// Test hooks of the file layer (tests run as root, so real permission failures never happen).

// Makes the next `count` file opens (read, create, append) fail; 0 clears it.
void FailNextOpens(int count);

// Make the next `count` file writes, flushes to disk, or renames fail; 0 clears each.
void FailNextWrites(int count);
void FailNextFlushes(int count);
void FailNextRenames(int count);

// Makes the next `count` file writes (kNoBlocks), or creations of replacement files (kNoInodes),
// fail as on a full disk; 0 clears it.
enum class DiskFull { kNoBlocks, kNoInodes };
void FillDiskForTests(DiskFull what, int count);

// While set, files that are there cannot be opened for reading, as without read permission.
void DenyReads(bool denied);

// Makes the free-space query report `bytes`; a negative value returns to the disk's answer.
void SetFreeBytesForTests(long long bytes);

// Delays every File::Read by `milliseconds` of real time; 0 turns the delay off.
void SetReadDelayMilliseconds(int milliseconds);
// Delays every File::Flush by `milliseconds` of real time, as a busy disk does; 0 turns the
// delay off.
void SetFlushDelayMilliseconds(int milliseconds);

// While set, the file system answers as exFAT or FAT through FUSE do: no rename that refuses to
// replace (EINVAL) and no hard links (EPERM), only plain renames; and, as FAT through FUSE does,
// every rename gives the file renamed a new modification time.
void SetPlainRenamesOnly(bool only);

// While set, the file system has no rename that swaps two names (EINVAL), though it has the one
// that refuses to replace, as some FUSE mounts answer.
void SetNoRenameExchange(bool none);

// While set, the file system answers as one reached over SSH does: no rename that refuses to
// replace (EINVAL), and a hard link shows the file under a new number, as a new file would be
// (here it is one: a copy of the bytes, the mode and the times).
void SetLinksMakeNewFiles(bool make);

// While set, the file system answers as an rclone mount does: no rename that refuses to replace
// (EINVAL), and every hard link refused with an I/O error (EIO).
void SetLinksFailWithIoErrors(bool fail);

// While set, every removal of a listed file that was renamed to its going name is refused with an
// I/O error (EIO), the file still there, as an rclone mount of an SMB share without a cache of
// writes answers while the share still holds the file open after a read.
void SetRemovalsFailWithIoErrors(bool fail);

// While set, the file system makes no file by mknod (EPERM), as one that makes files only as it
// opens them.
void SetNoMknod(bool none);

// Calls `hook` with the disk path of every name about to be removed, renamed away or replaced
// (a replacement's commit), before it is; null clears it. For tests that run one writer's steps
// between another's.
using EntryChangeHook = void (*)(const std::string& disk_path, void* context);
void SetEntryChangeHook(EntryChangeHook hook, void* context);

// For the file layer: tells the hook, where one is set, of a name about to change.
void TellEntryChange(const std::string& disk_path);

// The steps of a removal's hold on a listed file between which another removal or another
// program's lock may come or go: its mark taken, before its flock; a lock of its refused, before
// it tells who holds the file; its end, its flock let go, before its mark is.
enum class HoldStep { kMarked, kRefused, kLettingGo };
// Calls `hook` at each of those steps; null clears it. For tests that run another removal, or take
// or let go another program's lock, between them.
using HoldStepHook = void (*)(HoldStep step, void* context);
void SetHoldStepHook(HoldStepHook hook, void* context);

// For the file layer: tells the hook, where one is set, of a step of a removal's hold.
void TellHoldStep(HoldStep step);

// Makes the next `count` marks of a removal fail as where no lock record can be had (ENOLCK: the
// kernel short of memory, a lock manager out of reach); 0 clears it.
void FailNextRemovalMarks(int count);

// For the file layer: true when a pending mark failure was taken, errno set.
bool TakeRemovalMarkFailure();

// While set, the locks of bytes a removal takes are never refused: one another open file's lock
// would refuse is answered as taken, though nothing holds it, as where a file system forwards
// locks to a holder of its own (bindfs --enable-lock-forwarding holds them all itself), and
// another's lock excludes none of the removal's.
void SetByteLocksNeverRefused(bool never);

// For the file layer: true while locks of bytes are never to be refused.
bool ByteLocksNeverRefused();

// For the file layer: true when a pending failure was taken and this open must fail, errno set.
bool TakeOpenFailure();

// For the file layer: true while the file system is to have plain renames only.
bool PlainRenamesOnly();

// For the file layer: true while a hard link is to make a new file (SetLinksMakeNewFiles).
bool LinksMakeNewFiles();
// For the file layer: true while hard links are to fail with EIO (SetLinksFailWithIoErrors).
bool LinksFailWithIoErrors();
// For the file layer: true while removals are to fail (SetRemovalsFailWithIoErrors).
bool RemovalsFailWithIoErrors();
// For the file layer: true while mknod is to fail (SetNoMknod).
bool NoMknod();
// For the file layer: true while renames are not to swap (SetNoRenameExchange).
bool NoRenameExchange();
// For the file layer: that link, never over anything (EEXIST where the name is taken): 0, or -1
// with errno set.
int LinkAsNewFile(const char* from, const char* to);

// For the file layer: after each rename onto `disk_path`. While the file system is to have plain
// renames only, gives the file there the time of now as its modification time (one nanosecond
// more where that is the time it had, so that the rename always changes it).
void TouchRenamedFile(const std::string& disk_path);

// For the file layer: true while reads are denied.
bool ReadsDenied();

// For the file layer: true when a pending failure of that kind was taken, errno set as the
// failure would set it.
bool TakeWriteFailure();
bool TakeFlushFailure();
bool TakeRenameFailure();
bool TakeDiskFull(DiskFull what);

// For the file layer: the free bytes a test set, or a negative value.
long long FreeBytesForTests();

// For the file layer: the read delay in force.
int ReadDelayMilliseconds();

// For the file layer: the flush delay in force.
int FlushDelayMilliseconds();

}  // namespace platform
