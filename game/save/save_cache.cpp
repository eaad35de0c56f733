#include "game/save/save_cache.h"

#include "game/core/data_files/game_folder.h"
#include "game/core/messages/format_text.h"

namespace game {

SaveCache TheSaveCache;

void ClearSaveCache() {
    TheSaveCache.States.clear();
    TheSaveCache.Loaded.clear();
    TheSaveCache.Missing.clear();
}

SaveState& CachedSaveState(const std::string& path) {
    auto found = TheSaveCache.States.find(path);
    if (found == TheSaveCache.States.end())
        found = TheSaveCache.States.try_emplace(path).first;
    return found->second;
}

std::optional<std::string> SavePath(int slot, const std::string& prefix) {
    if (LeavesGameFolder(prefix) || (slot == 0 && prefix.empty()))
        return std::nullopt;
    // The game folder keeps its final separator; one more would show doubled in messages.
    const std::string folder = GetExeDirectory().empty() ? "\\" : GetExeDirectory();
    if (slot == 0)
        return folder + prefix;
    return folder + FormatText("%s%.2i.sav", prefix.c_str(), slot);
}

std::string SaveNameInGameFolder(const std::string& path) {
    std::size_t start = path.starts_with(GameFolder) ? GameFolder.size() : 0;
    while (start < path.size() && (path[start] == '\\' || path[start] == '/'))
        ++start;
    return path.substr(start);
}

}  // namespace game
