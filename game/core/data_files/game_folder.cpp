/*
 * Keeps the game folder and derives paths from it: the folder with a trailing separator, a test
 * for names that leave it, and the system form of a path from the layer.
 */
#include "game/core/data_files/game_folder.h"

#include "layer/core/layer_api.h"

namespace game {

std::string GameFolder;

std::string GetExeDirectory() {
    // An empty folder stays empty.
    if (GameFolder.empty() || layer::EndsWithPathSeparator(GameFolder.c_str()) == 1)
        return GameFolder;
    return GameFolder + "\\";
}

bool LeavesGameFolder(const std::string& name) {
    return name.find(':') != std::string::npos || name.find("..") != std::string::npos ||
           name.starts_with('\\') || name.starts_with('/');
}

std::string PathInSystemForm(const std::string& path) {
    std::string written(path.size() + 1, '\0');
    const int length =
        layer::GetPathInSystemForm(path.c_str(), written.data(), static_cast<int>(written.size()));
    // The layer's length counts the terminator; 0 or less gives an empty text.
    written.resize(length > 0 ? static_cast<std::size_t>(length - 1) : 0);
    return written;
}

}  // namespace game
