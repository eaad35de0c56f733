/*
 * Start-up and shutdown of the file side: both reading the directory at start-up and restoring it
 * at shutdown go through the operation table in force, not the disk directly.
 */
#include "layer/core/files/file_lifecycle.h"

#include "layer/core/archives/archive_state.h"
#include "layer/core/files/file_operation_table.h"

namespace layer {

int ResetFileSystem() {
    ClearArchiveState();
    return InstallFileOperations(nullptr);
}

std::string ReadStartupDirectory() {
    std::string directory;
    DispatchGetCurrentDir(&directory);
    return directory;
}

int EndFileSystem(const std::string& startup_directory) {
    DispatchSetCurrentDir(startup_directory.c_str());
    CloseCachedArchives();
    return 0;
}

}  // namespace layer
