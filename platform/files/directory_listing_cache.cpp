#include "platform/files/directory_listing_cache.h"

#include <dirent.h>
#include <sys/vfs.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/files/name_bytes.h"

namespace platform {
namespace {

// A listing read less than a margin after the directory's last change is read again on the next
// look-up: a change within the same timestamp tick would leave the time unchanged. The tick is
// the file system's: up to 2 s where times are kept in whole seconds or set by another machine's
// clock, a kernel clock tick (at most 10 ms) where a local file system keeps parts of a second.
constexpr std::int64_t kCoarseMarginNanoseconds = 2'000'000'000;
constexpr std::int64_t kFineMarginNanoseconds = 50'000'000;
// The cache starts afresh past this many directories.
constexpr std::size_t kMaxDirectories = 512;

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// File systems whose times come from another machine or from a user-space driver.
bool TimesAreRemote(const struct statfs& file_system) {
    constexpr std::array<std::int64_t, 8> kRemote{0x6969,       // NFS
                                                  0x517B,       // SMB
                                                  0xFF534D42,   // CIFS
                                                  0xFE534D42,   // SMB2
                                                  0x65735546,   // FUSE
                                                  0x6B414653,   // AFS
                                                  0x00C36400,   // Ceph
                                                  0x01021997};  // 9P
    return std::find(kRemote.begin(), kRemote.end(),
                     static_cast<std::int64_t>(file_system.f_type)) != kRemote.end();
}

std::int64_t RacyMargin(int directory_fd, const timespec& modified) {
    struct statfs file_system {};
    const bool fine = modified.tv_nsec != 0 && fstatfs(directory_fd, &file_system) == 0 &&
                      !TimesAreRemote(file_system);
    return fine ? kFineMarginNanoseconds : kCoarseMarginNanoseconds;
}

struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t listed_at_ns = 0;
    std::int64_t racy_margin_ns = kCoarseMarginNanoseconds;
    std::unordered_map<std::string, std::string> by_folded_name;

    bool IsCurrentFor(const struct stat& status) const {
        return device == status.st_dev && inode == status.st_ino &&
               modified_ns == Nanoseconds(status.st_mtim) &&
               listed_at_ns - modified_ns >= racy_margin_ns;
    }
};

std::mutex cache_mutex;
std::map<std::string, Listing, std::less<>> cache;

std::optional<Listing> ReadListing(const std::string& directory, const struct stat& status) {
    DIR* stream = opendir(directory.c_str());
    if (stream == nullptr)
        return std::nullopt;
    Listing listing;
    listing.device = status.st_dev;
    listing.inode = status.st_ino;
    listing.modified_ns = Nanoseconds(status.st_mtim);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    listing.listed_at_ns = Nanoseconds(now);
    listing.racy_margin_ns = RacyMargin(dirfd(stream), status.st_mtim);
    while (const dirent* entry = readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        auto [slot, inserted] = listing.by_folded_name.try_emplace(FoldDiskName(name), name);
        if (!inserted && name < slot->second)
            slot->second = name;
    }
    closedir(stream);
    return listing;
}

}  // namespace

std::optional<std::string> FindFoldedName(const std::string& directory,
                                          const struct stat& directory_status,
                                          std::initializer_list<std::string_view> folded_keys) {
    std::lock_guard lock(cache_mutex);
    auto slot = cache.find(directory);
    if (slot == cache.end() || !slot->second.IsCurrentFor(directory_status)) {
        std::optional<Listing> fresh = ReadListing(directory, directory_status);
        if (!fresh)
            return std::nullopt;
        if (slot == cache.end()) {
            if (cache.size() >= kMaxDirectories)
                cache.clear();
            slot = cache.emplace(directory, std::move(*fresh)).first;
        } else {
            slot->second = std::move(*fresh);
        }
    }
    for (const std::string_view key : folded_keys) {
        const auto found = slot->second.by_folded_name.find(std::string(key));
        if (found != slot->second.by_folded_name.end())
            return found->second;
    }
    return std::nullopt;
}

}  // namespace platform
