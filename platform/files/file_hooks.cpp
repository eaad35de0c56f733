/*
 * Holds the process-wide switches, counters, delays and hooks that tests set and the file layer
 * reads, each an atomic so that any thread may set or read it. Counted failures are set through
 * SetPending and consumed one at a time by TakePending, which sets errno to the error the failing
 * call would give. Flags and delays are stored and loaded as they are. LinkAsNewFile and
 * TouchRenamedFile imitate file systems that lack hard links or change times at a rename.
 */
#include "platform/files/file_hooks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <ctime>

namespace platform {
namespace {

// Each counter is how many of the next calls of its kind fail; TakePending lowers it by one per
// failure.
std::atomic<int> pending_open_failures{0};
std::atomic<int> pending_write_failures{0};
std::atomic<int> pending_flush_failures{0};
std::atomic<int> pending_rename_failures{0};
// Indexed by the DiskFull value cast to int: kNoBlocks at 0, kNoInodes at 1.
std::atomic<int> pending_disk_full[2] = {0, 0};
std::atomic<int> read_delay_milliseconds{0};
std::atomic<int> flush_delay_milliseconds{0};
std::atomic<bool> reads_denied{false};
std::atomic<bool> plain_renames_only{false};
std::atomic<bool> links_make_new_files{false};
std::atomic<bool> links_fail_with_io_errors{false};
std::atomic<bool> removals_fail_with_io_errors{false};
std::atomic<bool> no_mknod{false};
std::atomic<bool> no_rename_exchange{false};
// A value of -1 means no test value is set, so the disk is asked.
std::atomic<long long> free_bytes_for_tests{-1};
std::atomic<EntryChangeHook> entry_change_hook{nullptr};
std::atomic<void*> entry_change_context{nullptr};
std::atomic<HoldStepHook> hold_step_hook{nullptr};
std::atomic<void*> hold_step_context{nullptr};
std::atomic<int> pending_mark_failures{0};
std::atomic<bool> byte_locks_never_refused{false};

// A negative count is stored as 0, so FailNextWrites(-3) clears pending failures just as
// FailNextWrites(0) does.
void SetPending(std::atomic<int>& pending, int count) {
    pending.store(count > 0 ? count : 0);
}

// Takes one pending failure, setting errno as the failing call would.
bool TakePending(std::atomic<int>& pending, int error) {
    // On a lost race, compare_exchange_weak reloads `left` and the loop tries again. So with one
    // failure pending and two threads calling at once, exactly one of them gets true. errno is
    // touched only when a failure is taken.
    int left = pending.load();
    while (left > 0) {
        if (pending.compare_exchange_weak(left, left - 1)) {
            errno = error;
            return true;
        }
    }
    return false;
}

}  // namespace

void FailNextOpens(int count) {
    SetPending(pending_open_failures, count);
}

void FailNextWrites(int count) {
    SetPending(pending_write_failures, count);
}

void FailNextFlushes(int count) {
    SetPending(pending_flush_failures, count);
}

void FailNextRenames(int count) {
    SetPending(pending_rename_failures, count);
}

void FillDiskForTests(DiskFull what, int count) {
    SetPending(pending_disk_full[static_cast<int>(what)], count);
}

void SetFreeBytesForTests(long long bytes) {
    free_bytes_for_tests.store(bytes < 0 ? -1 : bytes);
}

void SetReadDelayMilliseconds(int milliseconds) {
    read_delay_milliseconds.store(milliseconds > 0 ? milliseconds : 0);
}

void SetFlushDelayMilliseconds(int milliseconds) {
    flush_delay_milliseconds.store(milliseconds > 0 ? milliseconds : 0);
}

void DenyReads(bool denied) {
    reads_denied.store(denied);
}

void SetPlainRenamesOnly(bool only) {
    plain_renames_only.store(only);
}

bool PlainRenamesOnly() {
    return plain_renames_only.load();
}

void SetLinksMakeNewFiles(bool make) {
    links_make_new_files.store(make);
}

bool LinksMakeNewFiles() {
    return links_make_new_files.load();
}

void SetLinksFailWithIoErrors(bool fail) {
    links_fail_with_io_errors.store(fail);
}

bool LinksFailWithIoErrors() {
    return links_fail_with_io_errors.load();
}

void SetRemovalsFailWithIoErrors(bool fail) {
    removals_fail_with_io_errors.store(fail);
}

bool RemovalsFailWithIoErrors() {
    return removals_fail_with_io_errors.load();
}

void SetNoMknod(bool none) {
    no_mknod.store(none);
}

bool NoMknod() {
    return no_mknod.load();
}

void SetNoRenameExchange(bool none) {
    no_rename_exchange.store(none);
}

bool NoRenameExchange() {
    return no_rename_exchange.load();
}

namespace {

// Copies in 64 KiB chunks until read returns 0. A 100000-byte file takes a read of 65536, then one
// of 34464, then 0. A read error or a short write gives false.
bool CopyBytes(int from, int to) {
    char bytes[65536];
    for (;;) {
        const ssize_t read_bytes = read(from, bytes, sizeof bytes);
        if (read_bytes <= 0)
            return read_bytes == 0;
        if (write(to, bytes, static_cast<std::size_t>(read_bytes)) != read_bytes)
            return false;
    }
}

}  // namespace

// Makes `to` a separate file with the mode, bytes and times of `from`. O_EXCL makes a taken name
// fail with EEXIST, and O_NOFOLLOW refuses links at either name.
int LinkAsNewFile(const char* from, const char* to) {
    const int source = open(from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return -1;
    struct stat status;
    const int made =
        fstat(source, &status) == 0
            ? open(to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 07777)
            : -1;
    // Saved so that the close below cannot change the errno the caller sees.
    const int error = errno;
    if (made < 0) {
        close(source);
        errno = error;
        return -1;
    }
    // The times are set after the bytes, since writing the bytes would change the modification
    // time.
    const timespec times[2] = {status.st_atim, status.st_mtim};
    const bool copied = CopyBytes(source, made) && futimens(made, times) == 0;
    close(source);
    close(made);
    if (copied)
        return 0;
    // A partial copy is removed, and whatever failed is reported as EIO.
    unlink(to);
    errno = EIO;
    return -1;
}

void TouchRenamedFile(const std::string& disk_path) {
    struct stat status;
    if (!plain_renames_only.load() || lstat(disk_path.c_str(), &status) != 0)
        return;
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // Raises the nanosecond by one where now equals the old time, so that the rename always shows
    // a changed time.
    if (now.tv_sec == status.st_mtim.tv_sec && now.tv_nsec == status.st_mtim.tv_nsec)
        now.tv_nsec = (now.tv_nsec + 1) % 1000000000;
    // UTIME_OMIT leaves the access time as it is; only the modification time is set.
    const timespec times[2] = {{0, UTIME_OMIT}, now};
    utimensat(AT_FDCWD, disk_path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

void SetEntryChangeHook(EntryChangeHook hook, void* context) {
    // The context is stored before the hook, so a caller that loads the new hook also loads that
    // hook's context.
    entry_change_context.store(context);
    entry_change_hook.store(hook);
}

void TellEntryChange(const std::string& disk_path) {
    if (const EntryChangeHook hook = entry_change_hook.load())
        hook(disk_path, entry_change_context.load());
}

void SetHoldStepHook(HoldStepHook hook, void* context) {
    hold_step_context.store(context);
    hold_step_hook.store(hook);
}

void TellHoldStep(HoldStep step) {
    if (const HoldStepHook hook = hold_step_hook.load())
        hook(step, hold_step_context.load());
}

void FailNextRemovalMarks(int count) {
    SetPending(pending_mark_failures, count);
}

bool TakeRemovalMarkFailure() {
    // ENOLCK is the error given where no lock record can be had.
    return TakePending(pending_mark_failures, ENOLCK);
}

void SetByteLocksNeverRefused(bool never) {
    byte_locks_never_refused.store(never);
}

bool ByteLocksNeverRefused() {
    return byte_locks_never_refused.load();
}

bool ReadsDenied() {
    return reads_denied.load();
}

// EACCES is the error of an open refused for want of permission.
bool TakeOpenFailure() {
    return TakePending(pending_open_failures, EACCES);
}

bool TakeWriteFailure() {
    return TakePending(pending_write_failures, EIO);
}

bool TakeFlushFailure() {
    return TakePending(pending_flush_failures, EIO);
}

bool TakeRenameFailure() {
    return TakePending(pending_rename_failures, EIO);
}

bool TakeDiskFull(DiskFull what) {
    return TakePending(pending_disk_full[static_cast<int>(what)], ENOSPC);
}

long long FreeBytesForTests() {
    return free_bytes_for_tests.load();
}

int ReadDelayMilliseconds() {
    return read_delay_milliseconds.load();
}

int FlushDelayMilliseconds() {
    return flush_delay_milliseconds.load();
}

}  // namespace platform
