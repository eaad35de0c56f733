#include "platform/system/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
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

// The shared temporary folder needs the uid in the name so that users never meet.
std::string TemporaryLockPath(std::string_view class_name) {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    return (folder / ("qvarn-" + std::to_string(getuid()) + "-" + LockFileName(class_name)))
        .string();
}

int OpenLockFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
    int descriptor = path.empty() ? -1 : OpenLockFile(path);
    if (descriptor < 0) {
        path = TemporaryLockPath(class_name);
        descriptor = OpenLockFile(path);
    }
    if (descriptor < 0) {
        std::fprintf(stderr, "instance lock %s: %s\n", VisibleUtf8(path).c_str(),
                     std::strerror(errno));
        return false;
    }
    // The file stays behind on release: unlinking a locked file would let two holders lock
    // different files of the same name.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            std::fprintf(stderr, kAnotherGameRunningFormat, VisibleUtf8(path).c_str());
        } else {
            std::fprintf(stderr, "instance lock %s: %s\n", VisibleUtf8(path).c_str(),
                         std::strerror(errno));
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
