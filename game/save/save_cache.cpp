#include "game/save/save_cache.h"

#include <algorithm>

#include "game/core/data_files/game_folder.h"
#include "game/core/data_files/string_bound.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/held_texts.h"

namespace game {
namespace {

bool InUse(const std::string& path) {
    return std::find(TheSaveCache.InUse.begin(), TheSaveCache.InUse.end(), path) !=
           TheSaveCache.InUse.end();
}

bool PastTheBound() {
    return RunningGameTextBytes() + TheSaveCache.KeptTextBytes > HeldTextBound;
}

template <typename Map>
void LetGoOfUnused(Map& saves) {
    std::erase_if(saves, [](const auto& save) { return !InUse(save.first); });
}

std::size_t KeptBytes() {
    std::size_t bytes = 0;
    for (const auto& [path, state] : TheSaveCache.States)
        bytes += state.variableStore.HeldTextTotal() + state.changeableDataBase.TextBytes();
    for (const auto& [path, file] : TheSaveCache.Written)
        bytes += file.size();
    return bytes;
}

}  // namespace

SaveCache TheSaveCache;

void ClearSaveCache() {
    TheSaveCache.States.clear();
    TheSaveCache.Written.clear();
    TheSaveCache.Loaded.clear();
    TheSaveCache.Missing.clear();
    TheSaveCache.KeptTextBytes = 0;
}

SaveState& CachedSaveState(const std::string& path) {
    auto found = TheSaveCache.States.find(path);
    if (found == TheSaveCache.States.end())
        found = TheSaveCache.States.try_emplace(path).first;
    return found->second;
}

void CountKeptSaves() {
    TheSaveCache.KeptTextBytes = KeptBytes();
    if (!PastTheBound())
        return;
    LetGoOfUnused(TheSaveCache.States);
    LetGoOfUnused(TheSaveCache.Written);
    TheSaveCache.KeptTextBytes = KeptBytes();
}

void LetGoOfSavesPastTheBound(std::size_t runningTextBytes) {
    if (TheSaveCache.KeptTextBytes != 0 &&
        runningTextBytes + TheSaveCache.KeptTextBytes > HeldTextBound)
        CountKeptSaves();
}

SaveInUse::SaveInUse(const std::string& path) {
    TheSaveCache.InUse.push_back(path);
}

SaveInUse::~SaveInUse() {
    TheSaveCache.InUse.pop_back();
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
