#include "platform/system/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/system/instance_lock_texts.h"
#include "platform/text/visible_text.h"

namespace platform {
namespace {

// FNV-1a: any bytes (CP932 class names included) give a short, file-name-safe name.
std::uint64_t HashName(std::string_view name) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char byte : name) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 1099511628211u;
    }
    return hash;
}

std::string LockFileName(std::string_view class_name) {
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(HashName(class_name)));
    return std::string("instance-") + hash + ".lock";
}

// $XDG_RUNTIME_DIR is private to the user; empty when it is unset.
std::string RuntimeLockPath(std::string_view class_name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0')
        return {};
    return std::string(runtime) + "/qvarn-" + LockFileName(class_name);
}

// Without a runtime folder the lock lies in a folder of the user's own in the shared temporary
// folder: its name there is known to every user, so another could make it first.
std::string PrivateTemporaryFolder() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    return (folder / ("qvarn-" + std::to_string(getuid()))).string();
}

// The user's own lock folder, made when missing; a folder of someone else's, a link or anything
// but a folder there is not taken (`unsafe`), since its owner could hold or replace the lock.
// One of the user's that others may use is narrowed to the user alone. An open folder, or -1.
int OpenPrivateFolder(const std::string& path, bool& unsafe) {
    unsafe = false;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return -1;
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
        unsafe = errno == ELOOP || errno == ENOTDIR;
        return -1;
    }
    struct stat status;
    if (fstat(folder, &status) == 0 && status.st_uid == getuid() &&
        ((status.st_mode & 077) == 0 || fchmod(folder, 0700) == 0))
        return folder;
    unsafe = true;
    close(folder);
    return -1;
}

int OpenLockFile(int folder, const std::string& name) {
    return openat(folder, name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// A lock file another user left in the folder before it was narrowed is theirs to hold.
bool IsOwnFile(int descriptor) {
    struct stat status;
    return fstat(descriptor, &status) == 0 && status.st_uid == getuid();
}

void SayLockFileFails(const std::string& path, int error) {
    std::fprintf(stderr, "instance lock %s: %s\n", VisibleUtf8(path).c_str(), std::strerror(error));
}

// The lock file in the user's own temporary folder, its path to `path`; -1 after one line on
// stderr saying why not.
int OpenTemporaryLockFile(std::string_view class_name, std::string& path) {
    const std::string folder_path = PrivateTemporaryFolder();
    bool unsafe = false;
    const int folder = OpenPrivateFolder(folder_path, unsafe);
    if (folder < 0) {
        if (unsafe)
            std::fprintf(stderr, kLockFolderNotOwnFormat, VisibleUtf8(folder_path).c_str());
        else
            SayLockFileFails(folder_path, errno);
        return -1;
    }
    path = folder_path + "/" + LockFileName(class_name);
    const int descriptor = OpenLockFile(folder, LockFileName(class_name));
    const int error = errno;
    close(folder);
    if (descriptor < 0) {
        SayLockFileFails(path, error);
        return -1;
    }
    if (!IsOwnFile(descriptor)) {
        close(descriptor);
        std::fprintf(stderr, kLockFileNotOwnFormat, VisibleUtf8(path).c_str());
        return -1;
    }
    return descriptor;
}

}  // namespace

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        Release();
        descriptor_ = other.descriptor_;
        other.descriptor_ = -1;
    }
    return *this;
}

bool InstanceLock::Acquire(std::string_view class_name) {
    Release();
    // A runtime folder that is missing, unwritable or no folder (left over from another login
    // or after su) is passed over as an unset one is.
    std::string path = RuntimeLockPath(class_name);
    int descriptor = path.empty() ? -1 : OpenLockFile(AT_FDCWD, path);
    if (descriptor < 0)
        descriptor = OpenTemporaryLockFile(class_name, path);
    if (descriptor < 0)
        return false;
    // The file stays behind on release: unlinking a locked file would let two holders lock
    // different files of the same name.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            std::fprintf(stderr, kAnotherGameRunningFormat, VisibleUtf8(path).c_str());
        } else {
            SayLockFileFails(path, errno);
        }
        close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    return true;
}

void InstanceLock::Release() {
    if (descriptor_ < 0)
        return;
    close(descriptor_);
    descriptor_ = -1;
}

}  // namespace platform
