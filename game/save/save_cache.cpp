/*
 * Caches save slots by file path: the states read, the bytes written, the loaded and missing
 * flags, the last stamps seen and the digests of kept copies. All of these count against the
 * shared text bound. KeepForPath adds a name's cost to FlagBytes when a path is added and takes it
 * off when the path is removed. KeptBytes recounts everything into KeptTextBytes. When the total
 * passes the bound, CountKeptSaves drops every entry that is neither in use nor unwritten.
 * SaveInUse pins paths as a stack, and SavePath builds slot paths.
 */
#include "game/save/save_cache.h"

#include <algorithm>

#include "game/core/data_files/game_folder.h"
#include "game/core/data_files/string_bound.h"
#include "game/core/messages/format_text.h"
#include "game/core/state/held_texts.h"

namespace game {
namespace {

// About what a map keeps for one name beside its bytes: the node, the string and the allocations'
// own bookkeeping.
constexpr std::size_t kNameRecordBytes = 96;

// A 19-character path counts 19 + 96 = 115 bytes.
std::size_t NameBytes(const std::string& path) {
    return path.size() + kNameRecordBytes;
}

bool InUse(const std::string& path) {
    return std::find(TheSaveCache.InUse.begin(), TheSaveCache.InUse.end(), path) !=
           TheSaveCache.InUse.end();
}

// Pinned paths and paths holding unwritten changes never give way.
bool GivesWay(const std::string& path) {
    return !InUse(path) && !TheSaveCache.Unwritten.contains(path);
}

std::size_t StateTextBytes(const SaveState& state) {
    return state.variableStore.HeldTextTotal() + state.changeableDataBase.TextBytes();
}

// The null argument makes UnwrittenSaveTextBytes count every unwritten state.
bool PastTheBound() {
    return RunningGameTextBytes() + UnwrittenSaveTextBytes(nullptr) + TheSaveCache.KeptTextBytes >
           HeldTextBound;
}

template <typename Map>
void LetGoOfThoseThatGiveWay(Map& saves) {
    std::erase_if(saves, [](const auto& save) { return GivesWay(save.first); });
}

// Unwritten states are skipped here because UnwrittenSaveTextBytes counts them. A written file
// counts its whole byte size.
std::size_t KeptBytes() {
    std::size_t bytes = TheSaveCache.FlagBytes;
    for (const auto& [path, state] : TheSaveCache.States) {
        if (!TheSaveCache.Unwritten.contains(path))
            bytes += StateTextBytes(state) + NameBytes(path);
    }
    for (const auto& [path, file] : TheSaveCache.Written)
        bytes += file.size() + NameBytes(path);
    return bytes;
}

// Keeps a value for a path, or none, counting the name it keeps.
template <typename Map>
void KeepForPath(Map& map, const std::string& path,
                 const std::optional<typename Map::mapped_type>& value) {
    // FlagBytes changes only when a name is added or removed; replacing a path's value leaves it
    // as it is.
    if (!value) {
        if (map.erase(path) != 0)
            TheSaveCache.FlagBytes -= NameBytes(path);
    } else if (const auto [at, added] = map.insert_or_assign(path, *value); added) {
        TheSaveCache.FlagBytes += NameBytes(path);
    }
}

void SetFlag(std::map<std::string, bool>& flags, const std::string& path, bool value) {
    // False erases the path, so the flag maps hold only true values.
    KeepForPath(flags, path, value ? std::optional<bool>(true) : std::nullopt);
}

template <typename Map>
std::size_t NamesBytes(const Map& map) {
    std::size_t bytes = 0;
    for (const auto& [path, value] : map)
        bytes += NameBytes(path);
    return bytes;
}

// The names kept of what the cache knows of the files on disk.
std::size_t FileNamesBytes() {
    return NamesBytes(TheSaveCache.Seen) + NamesBytes(TheSaveCache.Copies) +
           NamesBytes(TheSaveCache.CopiesTold);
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
    // Loaded and Missing are now empty, so only the names of what the cache knows of the files on
    // disk remain counted.
    TheSaveCache.FlagBytes = FileNamesBytes();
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

// A zero result from GetFileStamp is taken to mean nothing is there.
std::optional<layer::FileStamp> FileStampNow(const std::string& path) {
    layer::FileStamp stamp;
    if (layer::GetFileStamp(path.c_str(), &stamp) == 0)
        return std::nullopt;
    return stamp;
}

void NoteFileSeen(const std::string& path, const std::optional<layer::FileStamp>& stamp,
                  const std::optional<ContentDigest>& bytes) {
    // A missing stamp erases the path's entry instead of storing an empty one.
    KeepForPath(TheSaveCache.Seen, path,
                stamp ? std::optional(SeenFile{*stamp, bytes}) : std::nullopt);
}

const SeenFile* FileSeen(const std::string& path) {
    const auto seen = TheSaveCache.Seen.find(path);
    return seen != TheSaveCache.Seen.end() ? &seen->second : nullptr;
}

std::optional<ContentDigest> KnownCopyBytes(const std::string& path,
                                            const layer::FileStamp& stamp) {
    const auto copy = TheSaveCache.Copies.find(path);
    // The digest counts only while the stamp is exactly the one noted with it.
    if (copy == TheSaveCache.Copies.end() || !(copy->second.stamp == stamp))
        return std::nullopt;
    return copy->second.bytes;
}

void NoteCopyBytes(const std::string& path, const layer::FileStamp& stamp,
                   const ContentDigest& bytes) {
    KeepForPath(TheSaveCache.Copies, path, std::optional(SeenFile{stamp, bytes}));
}

void NoteCopiesTold(const std::string& path, CopyNews news) {
    // Already told: the map is left alone. Otherwise the bits add up, so telling 1 and then 4
    // stores 5.
    if (CopiesTold(path, news))
        return;
    const auto told = TheSaveCache.CopiesTold.find(path);
    KeepForPath(TheSaveCache.CopiesTold, path,
                std::optional((told != TheSaveCache.CopiesTold.end() ? told->second : 0) | news));
}

bool CopiesTold(const std::string& path, CopyNews news) {
    const auto told = TheSaveCache.CopiesTold.find(path);
    return told != TheSaveCache.CopiesTold.end() && (told->second & news) != 0;
}

void CountKeptSaves() {
    TheSaveCache.KeptTextBytes = KeptBytes();
    // Under the bound after the recount, nothing is let go.
    if (!PastTheBound())
        return;
    // Unwritten, CopiesTold and InUse are never trimmed, so unwritten saves and saves told of
    // their copies stay.
    LetGoOfThoseThatGiveWay(TheSaveCache.States);
    LetGoOfThoseThatGiveWay(TheSaveCache.Written);
    LetGoOfThoseThatGiveWay(TheSaveCache.Loaded);
    LetGoOfThoseThatGiveWay(TheSaveCache.Missing);
    LetGoOfThoseThatGiveWay(TheSaveCache.Seen);
    LetGoOfThoseThatGiveWay(TheSaveCache.Copies);
    // Recounted from what is left, since erase_if bypasses KeepForPath's bookkeeping.
    TheSaveCache.FlagBytes =
        NamesBytes(TheSaveCache.Loaded) + NamesBytes(TheSaveCache.Missing) + FileNamesBytes();
    TheSaveCache.KeptTextBytes = KeptBytes();
}

std::size_t UnwrittenSaveTextBytes(const VariableStore* asking) {
    std::size_t bytes = 0;
    for (const std::string& path : TheSaveCache.Unwritten) {
        // Every unwritten path must have a state here, or at() throws.
        const SaveState& state = TheSaveCache.States.at(path);
        if (&state.variableStore != asking)
            bytes += StateTextBytes(state) + 2 * NameBytes(path);
    }
    return bytes;
}

void LetGoOfKeptSaves(std::size_t stayingBytes) {
    // Does nothing while nothing kept is counted.
    if (TheSaveCache.KeptTextBytes != 0 &&
        stayingBytes + TheSaveCache.KeptTextBytes > HeldTextBound)
        CountKeptSaves();
}

SaveInUse::SaveInUse(const std::string& path) {
    TheSaveCache.InUse.push_back(path);
}

SaveInUse::~SaveInUse() {
    // Pops the last path pushed, so guards must end in reverse order of creation, as scopes do.
    TheSaveCache.InUse.pop_back();
}

std::optional<std::string> SavePath(int slot, const std::string& prefix) {
    // Prefixes that would leave the game folder give none. Slot 0 with an empty prefix would name
    // the folder itself.
    if (LeavesGameFolder(prefix) || (slot == 0 && prefix.empty()))
        return std::nullopt;
    // The game folder keeps its final separator; one more would show doubled in messages.
    const std::string folder = GetExeDirectory().empty() ? "\\" : GetExeDirectory();
    if (slot == 0)
        return folder + prefix;
    // With folder "G\" and the default prefix, slot 3 gives "G\Save\SaveData03.sav" and slot 123
    // gives "SaveData123.sav" in the same place.
    return folder + FormatText("%s%.2i.sav", prefix.c_str(), slot);
}

std::string SaveNameInGameFolder(const std::string& path) {
    // A path outside GameFolder keeps everything but its leading separators.
    std::size_t start = path.starts_with(GameFolder) ? GameFolder.size() : 0;
    while (start < path.size() && (path[start] == '\\' || path[start] == '/'))
        ++start;
    return path.substr(start);
}

}  // namespace game
