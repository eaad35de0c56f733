#include "platform/system/library_search_reach.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <system_error>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A folder held open only to be judged and walked from (no right to read it needed), closed with
// the object; not held when nothing is there or it is no folder. Links are followed.
class HeldFolder {
  public:
    HeldFolder() = default;
    HeldFolder(int from, const char* path)
        : descriptor_(openat(from, path, O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~HeldFolder() {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;
    HeldFolder& operator=(HeldFolder&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }

    bool held() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }

  private:
    int descriptor_ = -1;
};

// The level folders of glibc-hwcaps the loader knows, on every machine it runs on; it tries
// those the CPU has.
constexpr const char* kLevelFolders[] = {"x86-64-v4", "x86-64-v3", "x86-64-v2", "power10", "power9",
                                         "z16",       "z15",       "z14",       "z13"};

// The names of the older capability subfolders, nested up to four deep (tls/x86_64/x86_64,
// tls, x86_64, ...): "tls", the platform's name (the kernel's, or the loader's own for some
// CPUs: haswell, xeon_phi) and the capability names. Every order is taken, wider than any one
// machine's list.
const std::vector<std::string>& CapabilityFolders() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> found = {"tls", "x86_64", "haswell", "xeon_phi", "avx512_1"};
        const auto* platform = reinterpret_cast<const char*>(getauxval(AT_PLATFORM));
        if (platform != nullptr && std::find(found.begin(), found.end(), platform) == found.end())
            found.emplace_back(platform);
        return found;
    }();
    return names;
}
constexpr int kCapabilityFolderDepth = 4;

using FolderJudge = std::function<bool(int folder, const fs::path& path)>;

bool AnyLevelFolder(int folder, const fs::path& path, const FolderJudge& judge) {
    const HeldFolder levels(folder, "glibc-hwcaps");
    if (!levels.held())
        return false;
    return std::any_of(std::begin(kLevelFolders), std::end(kLevelFolders), [&](const char* name) {
        const HeldFolder level(levels.get(), name);
        return level.held() && judge(level.get(), path / "glibc-hwcaps" / name);
    });
}

bool AnyCapabilityFolder(int folder, const fs::path& path, int depth, const FolderJudge& judge) {
    for (const std::string& name : CapabilityFolders()) {
        const HeldFolder subfolder(folder, name.c_str());
        if (!subfolder.held())
            continue;
        if (judge(subfolder.get(), path / name) ||
            (depth < kCapabilityFolderDepth &&
             AnyCapabilityFolder(subfolder.get(), path / name, depth + 1, judge)))
            return true;
    }
    return false;
}

}  // namespace

std::optional<LibrarySearchReach> LibrarySearchReach::Into(const fs::path& folder) {
    const HeldFolder held(AT_FDCWD, folder.c_str());
    struct stat status;
    if (!held.held() || fstat(held.get(), &status) != 0)
        return std::nullopt;
    return LibrarySearchReach(Identity{status.st_dev, status.st_ino});
}

bool LibrarySearchReach::Reaches(const fs::path& searched,
                                 std::span<const std::string> file_names) {
    const HeldFolder folder(AT_FDCWD, searched.c_str());
    struct stat status;
    if (!folder.held() || fstat(folder.get(), &status) != 0)
        return false;
    const Identity identity{status.st_dev, status.st_ino};
    if (std::find(judged_.begin(), judged_.end(), identity) != judged_.end())
        return false;
    judged_.push_back(identity);
    const FolderJudge judge = [&](int held, const fs::path& path) {
        return ReachesFolder(held, path, file_names);
    };
    return judge(folder.get(), searched) || AnyLevelFolder(folder.get(), searched, judge) ||
           AnyCapabilityFolder(folder.get(), searched, 1, judge);
}

bool LibrarySearchReach::ReachesFolder(int folder, const fs::path& path,
                                       std::span<const std::string> file_names) {
    return HoldsFolder(folder) ||
           std::any_of(file_names.begin(), file_names.end(), [&](const std::string& name) {
               std::error_code error;
               const fs::path file = fs::canonical(path / name, error);
               if (error)
                   return false;
               const HeldFolder holding(AT_FDCWD, file.parent_path().c_str());
               return holding.held() && HoldsFolder(holding.get());
           });
}

// Walks the folder's parents ("..", as the file system has them, not as a path spells them) up
// to the root, which is its own parent. A walk that meets a folder known to lie outside ends
// there.
bool LibrarySearchReach::HoldsFolder(int folder) {
    std::vector<Identity> walked;
    HeldFolder current;
    for (struct stat status; fstat(current.held() ? current.get() : folder, &status) == 0;) {
        const Identity identity{status.st_dev, status.st_ino};
        if (identity == folder_)
            return true;
        if (std::find(outside_.begin(), outside_.end(), identity) != outside_.end() ||
            (!walked.empty() && identity == walked.back()))
            break;
        walked.push_back(identity);
        HeldFolder parent(current.held() ? current.get() : folder, "..");
        if (!parent.held())
            break;
        current = std::move(parent);
    }
    outside_.insert(outside_.end(), walked.begin(), walked.end());
    return false;
}

}  // namespace platform
