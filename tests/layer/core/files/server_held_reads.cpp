/*
 * Intercepts pread and unlink through the next definition in lookup order. While holding is set,
 * each pread on a descriptor that fstat can read records that descriptor with its device and
 * inode. Any unlink, whatever its path, then fails with EIO while a recorded descriptor still
 * names the same file. SetReadsHoldFilesOnTheServer clears the records and sets the flag under the
 * same mutex that both intercepts use.
 */
#include "tests/layer/core/files/server_held_reads.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {

std::atomic<bool> holding{false};
std::mutex readsMutex;

// An open file read through while the stand-in holds: its number and the file it had open.
struct Read {
    int descriptor;
    dev_t device;
    ino_t inode;
};
std::vector<Read> reads;

// A record counts only while fstat succeeds and shows the same device and inode, so a number that
// was closed and then reused for another file no longer blocks deletion.
bool StillOpen(const Read& read) {
    struct stat status;
    return fstat(read.descriptor, &status) == 0 && status.st_dev == read.device &&
           status.st_ino == read.inode;
}

}  // namespace

namespace test {

void SetReadsHoldFilesOnTheServer(bool hold) {
    const std::lock_guard lock(readsMutex);
    reads.clear();
    holding.store(hold);
}

}  // namespace test

extern "C" ssize_t pread(int descriptor, void* buffer, size_t size, off_t offset) {
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    // Resolved once, on the first call, so every later read passes straight through to the
    // library's pread.
    static const auto real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
    struct stat status;
    if (holding.load() && fstat(descriptor, &status) == 0) {
        const std::lock_guard lock(readsMutex);
        reads.push_back({descriptor, status.st_dev, status.st_ino});
    }
    return real(descriptor, buffer, size, offset);
}

extern "C" int unlink(const char* path) {
    using Unlink = int (*)(const char*);
    static const auto real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
    if (holding.load()) {
        const std::lock_guard lock(readsMutex);
        // Records whose descriptor was closed or reused are dropped before deciding, so only reads
        // still open refuse the deletion.
        std::erase_if(reads, [](const Read& read) { return !StillOpen(read); });
        if (!reads.empty()) {
            errno = EIO;
            return -1;
        }
    }
    return real(path);
}
