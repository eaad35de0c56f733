/*
 * Reads the /proc/self/exe link to find the running program, then turns its parent folder into
 * game form.
 */
#include "platform/files/program_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/files/game_path.h"

namespace platform {

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // A failed read, or a bare name with no folder, gives empty.
    if (error || !program.has_parent_path())
        return std::string();
    return DiskPathToGamePath(program.parent_path().string());
}

}  // namespace platform
