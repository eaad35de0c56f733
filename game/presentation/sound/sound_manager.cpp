/*
 * Keeps the sound manager's handles. Per kind, a map runs from entry number to layer sound handle,
 * and a file-wide map runs from file path to handle, which sound_files.cpp also fills.
 * LoadSoundByNumber loads listed entries when they are asked for. The release methods remove
 * handles and drop their paths from the path map, so that a later load reads the file again. The
 * two single-entry release calls leave the current music and background sound handles alone.
 */
#include "game/presentation/sound/sound_manager.h"

#include <algorithm>
#include <cstddef>

#include "game/core/data_files/data_file_loading.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"
#include "game/interpreter/running/main_interpreter.h"
#include "game/map/map_state/data_folder.h"
#include "game/presentation/sound/sound_entries.h"
#include "game/presentation/sound/sound_layer_calls.h"
#include "game/presentation/sound/sound_manager_texts.h"

namespace game {
namespace {

// Extra flags past the record count of a list, for entries a game adds while it runs.
constexpr std::size_t kExtraFlags = 20;
// Play buffers of a listed sound effect, so that up to five plays of it overlap.
constexpr int kEffectBuffers = 5;
// Load mode 0 is used for effects, and mode 2 for music and background sound.
constexpr int kWholeLoadMode = 0;
constexpr int kStreamLoadMode = 2;

// Looks for either spelling within the last five characters. A path shorter than five characters
// never matches, so "b.mid" is checked but ".mid" is not.
bool NameEndsWith(const std::string& path, const char* lower, const char* upper) {
    constexpr std::size_t kTail = 5;
    if (path.size() < kTail)
        return false;
    const std::size_t from = path.size() - kTail;
    return path.find(lower, from) != std::string::npos ||
           path.find(upper, from) != std::string::npos;
}

// A deleted handle's paths leave the name map, so that a later registration loads the file
// again; failed loads (0, -1) stay, so that they are not retried.
void ForgetFileHandle(int handle) {
    if (handle <= 0)
        return;
    // Removes every path that maps to the handle, not only the first one.
    std::erase_if(SoundFileHandles, [handle](const auto& entry) { return entry.second == handle; });
}

// The sound is halted before it is removed.
void RemoveHandle(int handle) {
    TheSoundLayerCalls.HaltSound(handle);
    TheSoundLayerCalls.RemoveSound(handle, 0);
    ForgetFileHandle(handle);
}

}  // namespace

// The name map comes first so that it outlives the global manager, whose destructor empties it.
NameHandleMap SoundFileHandles;
SoundManager TheSoundManager;

// Calls `visit`(kind, number) for every listed entry that holds a sound handle.
template <typename Visit>
void ForEachLoadedEntry(const SoundManager& soundManager, Visit visit) {
    // Numbers outside the listed range are skipped, so spare entries are neither counted nor
    // named.
    for (int kind = kMusicKind; kind <= kSoundEffectKind; ++kind) {
        const int listSize = SoundListSize(kind);
        for (const auto& [number, handle] : soundManager.Handles[static_cast<std::size_t>(kind)])
            if (number >= 0 && number < listSize && handle != 0)
                visit(kind, number);
    }
}

int CountLoadedSounds(const SoundManager& soundManager) {
    int count = 0;
    ForEachLoadedEntry(soundManager, [&count](int, int) { ++count; });
    return count;
}

std::vector<std::string> LoadedSoundNames(const SoundManager& soundManager) {
    std::vector<std::string> names;
    ForEachLoadedEntry(soundManager, [&names](int kind, int number) {
        names.push_back(SoundEntryName(kind, number));
    });
    // Paths with positive handles follow the listed names, sorted so that their order does not
    // depend on the map.
    std::vector<std::string> paths;
    for (const auto& [path, handle] : SoundFileHandles)
        if (handle > 0)
            paths.push_back(path);
    std::sort(paths.begin(), paths.end());
    names.insert(names.end(), paths.begin(), paths.end());
    return names;
}

int TempoDepth(int tempo) {
    // 100 gives 0, 150 gives 25, 50 gives -100 and 0 gives -200.
    return tempo >= 100 ? (tempo - 100) / 2 : 2 * tempo - 200;
}

bool IsMidiName(const std::string& path) {
    return NameEndsWith(path, ".mid", ".MID");
}

bool IsOggName(const std::string& path) {
    return NameEndsWith(path, ".ogg", ".OGG");
}

SoundManager::SoundManager() {
    // Construction empties the global path map.
    SoundFileHandles.clear();
}

SoundManager::~SoundManager() {
    SoundFileHandles.clear();
}

void SoundManager::ResetSoundFormatFlags() {
    // Each list gets its record count plus 20 zero flags.
    MidiFlags.assign(static_cast<std::size_t>(SoundListRecordCount(kMusicKind)) + kExtraFlags, 0);
    for (int kind = kMusicKind; kind <= kBgsKind; ++kind)
        OggFlags[static_cast<std::size_t>(kind)].assign(
            static_cast<std::size_t>(SoundListRecordCount(kind)) + kExtraFlags, 0);
}

// Returns -1000 when the current entry's Ogg flag is 1, and 0 otherwise, which includes numbers
// outside the flags.
int SoundManager::GetOggLengthAdjustment(int kind) const {
    if (kind != kMusicKind && kind != kBgsKind)
        return 0;
    const int number = kind == kMusicKind ? TheMainInterpreter.CurrentMusicNumber
                                          : TheMainInterpreter.CurrentBgsNumber;
    return -1000 * FlagAt(OggFlags[static_cast<std::size_t>(kind)], number);
}

// Returns early, in this order, for a disabled or invalid kind, for number -1, for MIDI-flagged
// music (already in a library list), for numbers outside the listed range, and after the load mode
// is set, for an entry that already holds a handle. Spare records are not loaded here.
void SoundManager::LoadSoundByNumber(int kind, int number) {
    if (kind < kMusicKind || kind > kSoundEffectKind || number == -1 || !SoundKindEnabled(kind))
        return;
    if (kind == kMusicKind && FlagAt(MidiFlags, number) == 1)
        return;
    if (number < 0 || number >= SoundListSize(kind))
        return;
    TheSoundLayerCalls.SetSoundLoadMode(kind == kSoundEffectKind ? kWholeLoadMode
                                                                 : kStreamLoadMode);
    // operator[] creates a 0 entry for a number not seen before.
    int& handle = Handles[static_cast<std::size_t>(kind)][number];
    if (handle != 0)
        return;
    const std::string name = SoundEntryName(kind, number);
    const std::string path = kDataFolder + name;
    const auto image = ReadSoundDataFile(path);
    if (!image) {
        // An entry with an empty name fails silently.
        if (!name.empty())
            ShowErrorBox(kSoundLoadCaption,
                         FormatText(kMissingListedSoundFormat, kind + 1, number, path.c_str()),
                         GetProcessingPointText());
        return;
    }
    const int size = static_cast<int>(image->size());
    // Effects load whole with five buffers, and the other kinds load as a single stream.
    handle = kind == kSoundEffectKind
                 ? TheSoundLayerCalls.LoadSoundFromMemory(image->data(), size, kEffectBuffers, -1)
                 : TheSoundLayerCalls.LoadSoundFromMemorySingle(image->data(), size, -1);
    // A negative handle stays stored and is not 0, so later calls do not try the load again.
    if (handle < 0)
        NameUndecodableSound(path, *image);
}

// Searches records below the full record count, spare ones included, and clears and removes only
// the first record that holds the handle.
void SoundManager::ReleaseSoundHandle(int kind, int handle) {
    if (kind < kMusicKind || kind > kSoundEffectKind || handle == 0 ||
        (kind == kMusicKind && handle == MusicHandle) || (kind == kBgsKind && handle == BgsHandle))
        return;
    NumberHandleMap& handles = Handles[static_cast<std::size_t>(kind)];
    const int count = SoundListRecordCount(kind);
    for (auto& [number, held] : handles) {
        if (number >= 0 && number < count && held == handle) {
            held = 0;
            RemoveHandle(handle);
            return;
        }
    }
}

void SoundManager::ReleaseSoundByNumber(int kind, int number) {
    if (kind < kMusicKind || kind > kSoundEffectKind || number < 0)
        return;
    int& handle = Handles[static_cast<std::size_t>(kind)][number];
    // A handle equal to either current handle is left alone, whatever the kind.
    if (handle == 0 || handle == MusicHandle || handle == BgsHandle)
        return;
    const int released = handle;
    handle = 0;
    TheSoundLayerCalls.HaltSound(released);
    TheSoundLayerCalls.RemoveSound(released, 0);
    // A spare record stores the full path, which is the map's key, so its name erases that path
    // directly; ForgetFileHandle then drops any other path with this handle.
    if (number >= SoundListSize(kind))
        SoundFileHandles.erase(SoundEntryName(kind, number));
    ForgetFileHandle(released);
}

// Unless releaseAll is set, playing handles and effects held in the effect queue are kept. The
// path map is emptied either way, so a later registration reloads even a file that was kept.
void SoundManager::ReleaseUnusedSounds(bool releaseAll) {
    const std::vector<int>& kept = EffectQueue.QueuedHandle;
    for (int kind = kMusicKind; kind <= kSoundEffectKind; ++kind) {
        const int count = SoundListRecordCount(kind);
        for (auto& [number, handle] : Handles[static_cast<std::size_t>(kind)]) {
            if (number < 0 || number >= count || handle == 0)
                continue;
            if (!releaseAll && (TheSoundLayerCalls.IsSoundPlaying(handle) > 0 ||
                                (kind == kSoundEffectKind &&
                                 std::find(kept.begin(), kept.end(), handle) != kept.end())))
                continue;
            TheSoundLayerCalls.RemoveSound(handle, 0);
            handle = 0;
        }
    }
    SoundFileHandles.clear();
    if (releaseAll)
        TheSoundLayerCalls.RemoveAllSounds(0);
}

}  // namespace game
