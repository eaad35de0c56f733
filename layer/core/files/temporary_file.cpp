/*
 * Creates a unique temporary file. The game's temporary folder is resolved to a disk path, and
 * mkstemp opens a file named from a template there. The descriptor is wrapped in a platform::File,
 * and the disk name is turned back into a game path for the caller.
 */
#include "layer/core/files/temporary_file.h"

#include <stdlib.h>

#include "platform/files/file_system.h"
#include "platform/files/game_path.h"

namespace layer {

std::optional<platform::File> CreateTemporaryFile(std::string* path) {
    const std::optional<std::string> folder =
        platform::ResolveGamePath(platform::TemporaryFolder());
    if (!folder) {
        return std::nullopt;
    }
    std::string name = platform::JoinDiskPath(*folder, "tmpXXXXXX");
    // mkstemp rewrites the trailing XXXXXX of the buffer in place, so name holds the real file
    // name afterwards.
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        return std::nullopt;
    }
    if (path != nullptr) {
        *path = platform::DiskPathToGamePath(name);
    }
    return platform::File(descriptor);
}

}  // namespace layer
