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

bool GivesWay(const std::string& path) {
    return !InUse(path) && !TheSaveCache.Unwritten.contains(path);
}

std::size_t StateTextBytes(const SaveState& state) {
    return state.variableStore.HeldTextTotal() + state.changeableDataBase.TextBytes();
}

bool PastTheBound() {
    return RunningGameTextBytes() + UnwrittenSaveTextBytes(nullptr) + TheSaveCache.KeptTextBytes >
           HeldTextBound;
}

template <typename Map>
void LetGoOfThoseThatGiveWay(Map& saves) {
    std::erase_if(saves, [](const auto& save) { return GivesWay(save.first); });
}

std::size_t KeptBytes() {
    std::size_t bytes = 0;
    for (const auto& [path, state] : TheSaveCache.States) {
        if (!TheSaveCache.Unwritten.contains(path))
            bytes += StateTextBytes(state);
    }
    for (const auto& [path, file] : TheSaveCache.Written)
        bytes += file.size();
    return bytes;
}

template <typename Flags>
void SetFlag(Flags& flags, const std::string& path, bool value) {
    if (value)
        flags.try_emplace(path, true);
    else
        flags.erase(path);
}

}  // namespace

SaveCache TheSaveCache;

void ClearSaveCache() {
    TheSaveCache.States.clear();
    TheSaveCache.Written.clear();
    TheSaveCache.Loaded.clear();
    TheSaveCache.Missing.clear();
    TheSaveCache.Unwritten.clear();
    TheSaveCache.KeptTextBytes = 0;
}

SaveState& CachedSaveState(const std::string& path) {
    auto found = TheSaveCache.States.find(path);
    if (found == TheSaveCache.States.end())
        found = TheSaveCache.States.try_emplace(path).first;
    return found->second;
}

bool IsLoaded(const std::string& path) {
    return TheSaveCache.Loaded.contains(path);
}

void SetLoaded(const std::string& path, bool loaded) {
    SetFlag(TheSaveCache.Loaded, path, loaded);
}

bool IsMissing(const std::string& path) {
    return TheSaveCache.Missing.contains(path);
}

void SetMissing(const std::string& path, bool missing) {
    SetFlag(TheSaveCache.Missing, path, missing);
}

void CountKeptSaves() {
    TheSaveCache.KeptTextBytes = KeptBytes();
    if (!PastTheBound())
        return;
    LetGoOfThoseThatGiveWay(TheSaveCache.States);
    LetGoOfThoseThatGiveWay(TheSaveCache.Written);
    TheSaveCache.KeptTextBytes = KeptBytes();
}

std::size_t UnwrittenSaveTextBytes(const VariableStore* asking) {
    std::size_t bytes = 0;
    for (const std::string& path : TheSaveCache.Unwritten) {
        const SaveState& state = TheSaveCache.States.at(path);
        if (&state.variableStore != asking)
            bytes += StateTextBytes(state);
    }
    return bytes;
}

void LetGoOfKeptSaves(std::size_t stayingBytes) {
    if (TheSaveCache.KeptTextBytes != 0 &&
        stayingBytes + TheSaveCache.KeptTextBytes > HeldTextBound)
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
