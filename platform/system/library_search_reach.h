#pragma once

// Whether the dynamic loader, searching a folder, can find a library in a given folder (the game
// folder). The loader tries more than the folder it is given: the folders in its glibc-hwcaps
// folder for the CPU's levels (x86-64-v2 and up) and the older capability subfolders (x86_64,
// tls, tls/x86_64/x86_64, ...). Folders are judged as the file system knows them (device and
// inode), so a link or a bind mount that shows a folder under another path is that folder.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

class LibrarySearchReach {
  public:
    // Nothing when `folder` names no folder, which no search can reach.
    static std::optional<LibrarySearchReach> Into(const std::filesystem::path& folder);

    // Whether the loader's search of `searched` (relative to the working folder, as the loader
    // takes it) tries a folder that is the folder or lies in it, or finds one of `file_names` as
    // a link to a file there. A folder judged before, under any path, is not judged again.
    bool Reaches(const std::filesystem::path& searched,
                 std::span<const std::string> file_names = {});

  private:
    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity&) const = default;
    };

    explicit LibrarySearchReach(Identity folder) : folder_(folder) {}
    bool ReachesFolder(int folder, const std::filesystem::path& path,
                       std::span<const std::string> file_names);
    bool HoldsFolder(int folder);

    Identity folder_;
    // Folders whose parents up to the root are not the folder, and search folders judged.
    std::vector<Identity> outside_;
    std::vector<Identity> judged_;
};

}  // namespace platform
