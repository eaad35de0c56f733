// Folders and font files for the game's start-up and shutdown.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "platform/files/directory_search.h"
#include "platform/files/display_name.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "platform/files/program_folder.h"
#include "platform/fonts/font_config.h"

namespace layer {
namespace {

// Copies the text and its NUL only when both fit and returns the bytes written; otherwise returns
// -1 and leaves the buffer untouched. A 4-character path needs capacity 5 and returns 5.
int CopyOut(const std::string& text, char* buffer, int capacity) {
    if (buffer == nullptr || capacity <= 0 || text.size() + 1 > static_cast<std::size_t>(capacity))
        return -1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size() + 1);
}

int CopyFolderOut(std::string path, char* buffer, int capacity) {
    if (path.size() > 1 && EndsWithPathSeparator(path.c_str()) == 1)
        path.pop_back();
    return CopyOut(path, buffer, capacity);
}

}  // namespace

int GetCurrentFolderPath(char* buffer, int capacity) {
    return CopyFolderOut(platform::GetCurrentFolder(), buffer, capacity);
}

int GetProgramFolderPath(char* buffer, int capacity) {
    const std::string folder = platform::ProgramFolder();
    // An empty program folder counts as a failure, not an empty answer.
    return folder.empty() ? -1 : CopyFolderOut(folder, buffer, capacity);
}

int GetPathInSystemForm(const char* path, char* buffer, int capacity) {
    return path == nullptr ? -1 : CopyOut(platform::GamePathInSystemForm(path), buffer, capacity);
}

int GetSystemPathInGameForm(const char* path, char* buffer, int capacity) {
    return path == nullptr ? -1 : CopyOut(platform::DisplayPath(path), buffer, capacity);
}

int AddFontResourceFile(const char* path) {
    // Only a platform answer of 1 counts as success, and it is returned as 0.
    return path != nullptr && platform::AddFontFile(path) == 1 ? 0 : -1;
}

int RemoveFontResourceFile(const char* path) {
    return path != nullptr && platform::RemoveFontFile(path) == 1 ? 0 : -1;
}

int ForEachMatchingFile(const char* pattern, void (*visit)(const char* name, void* context),
                        void* context) {
    if (pattern == nullptr || visit == nullptr)
        return -1;
    const std::optional<std::vector<platform::DirectoryEntry>> entries =
        platform::SearchDirectory(pattern);
    if (!entries)
        return -1;
    int count = 0;
    for (const platform::DirectoryEntry& entry : *entries) {
        // Folders are skipped and not counted. Files are visited unsorted, in the order the search
        // returns them, and the count is the number of visits.
        if (entry.is_folder)
            continue;
        visit(entry.name.c_str(), context);
        ++count;
    }
    return count;
}

}  // namespace layer
