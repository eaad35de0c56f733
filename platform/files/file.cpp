/*
 * Wraps a POSIX file descriptor in a move-only owner that closes it on destruction. Reads and
 * writes loop until the full count is done, retrying interrupted calls. Read, Write and Flush
 * first consult hooks from file_hooks.h that can delay or fail them. A closed file or a failed
 * call gives -1, nullopt or false.
 */
#include "platform/files/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/files/file_hooks.h"

namespace platform {

FileIdentity IdentityOf(const struct ::stat& status) {
    // The modification time is kept in nanoseconds, so two changes within one second give
    // different identities where the file system keeps fractions of a second.
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size),
            static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

File::~File() {
    Close();
}

// The moved-from file is left at -1, so its destructor closes nothing.
File::File(File&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // This file's own descriptor is closed first so it is not leaked by the overwrite.
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

std::int64_t File::Read(void* buffer, std::size_t size) {
    if (!IsOpen())
        return -1;
    // Real time on purpose: the hook stands in for a slow disk even under a fake clock.
    if (const int delay = ReadDelayMilliseconds(); delay > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    }
    char* out = static_cast<char*>(buffer);
    std::size_t total = 0;
    // The loop stops early only at end of file, so a count below size means the file ended; an
    // error after some bytes were read still gives -1, dropping that count.
    while (total < size) {
        const ssize_t count = read(descriptor_, out + total, size - total);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        total += static_cast<std::size_t>(count);
    }
    return static_cast<std::int64_t>(total);
}

std::int64_t File::Write(const void* data, std::size_t size) {
    // The hooks are checked before any byte is written, so a failure they raise writes nothing.
    if (!IsOpen() || TakeWriteFailure() || TakeDiskFull(DiskFull::kNoBlocks))
        return -1;
    const char* in = static_cast<const char*>(data);
    std::size_t total = 0;
    while (total < size) {
        const ssize_t count = write(descriptor_, in + total, size - total);
        if (count < 0 && errno == EINTR)
            continue;
        // A zero count also fails, since the loop would otherwise repeat without progress.
        if (count <= 0)
            return -1;
        total += static_cast<std::size_t>(count);
    }
    return static_cast<std::int64_t>(total);
}

std::int64_t File::Seek(std::int64_t offset, SeekOrigin origin) {
    if (!IsOpen())
        return -1;
    // kWhence is indexed by the enum's value, so SeekOrigin's order must stay set, current, end.
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    return lseek(descriptor_, offset, kWhence[static_cast<int>(origin)]);
}

std::int64_t File::Tell() const {
    if (!IsOpen())
        return -1;
    return lseek(descriptor_, 0, SEEK_CUR);
}

std::int64_t File::Size() const {
    struct stat status;
    if (!IsOpen() || fstat(descriptor_, &status) != 0)
        return -1;
    return status.st_size;
}

std::optional<FileIdentity> File::Identity() const {
    struct stat status;
    if (!IsOpen() || fstat(descriptor_, &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}

bool File::Flush() {
    // The delay runs before the open check, so it applies to a closed file as well.
    if (const int delay = FlushDelayMilliseconds(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    // Success needs fsync to have brought the data to the disk, not just a completed write.
    return IsOpen() && !TakeFlushFailure() && fsync(descriptor_) == 0;
}

bool File::Close() {
    if (!IsOpen())
        return false;
    // The descriptor is marked closed before close's result is known, so a failed close is never
    // retried on it.
    const int result = close(std::exchange(descriptor_, -1));
    return result == 0;
}

}  // namespace platform
