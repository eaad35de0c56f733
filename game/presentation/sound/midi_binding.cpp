/*
 * Binds the MIDI wrappers to entries of an outside library that the layer loads at the first
 * GGSSetDevice. The library handle and the table of found entries are file-wide state:
 * LoadMidiLibrary fills both, and GGSFree empties both. Every other wrapper only checks its own
 * entry for null and returns -1 or 0 when it is absent. Only GGSSetDevice loads, so the device
 * must be set before lists are read or played; until then each wrapper returns its default.
 */
#include "game/presentation/sound/midi_binding.h"

#include <cstdint>
#include <string>

#include "game/core/data_files/game_folder.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/system_message_box.h"
#include "game/presentation/sound/midi_binding_texts.h"
#include "layer/core/layer_api.h"

namespace game {
namespace {

constexpr char kMidiLibraryName[] = "GuruGuruSMF";
// The loader's failure value, which also marks that nothing is loaded yet.
constexpr int kNoLibrary = -1;

using SetDeviceEntry = std::int32_t (*)(std::int32_t, std::int32_t);
using ReadListEntry = std::int32_t (*)(const void*, std::int32_t, std::int32_t, std::int32_t);
using PlayEntry = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);
using ValueEntry = std::int32_t (*)(std::int32_t);
using PlainEntry = std::int32_t (*)();

// Each member stays null until it is found. A name the library lacks leaves only its own member
// null, so only that wrapper falls back to its default.
struct MidiEntries {
    SetDeviceEntry setDevice = nullptr;
    ReadListEntry readList = nullptr;
    ValueEntry deleteList = nullptr;
    PlayEntry play = nullptr;
    PlainEntry stop = nullptr;
    PlainEntry pause = nullptr;
    ValueEntry masterVolume = nullptr;
    ValueEntry tempoDepth = nullptr;
    PlainEntry free = nullptr;
};

int midiLibrary = kNoLibrary;
MidiEntries entries;

// Casts the layer's untyped entry address to the wrapper's signature, so the aliases above must
// match the library's own signatures.
template <typename Entry>
Entry Find(const char* name) {
    return reinterpret_cast<Entry>(layer::FindOutsideLibraryEntry(midiLibrary, name));
}

// On failure the handle stays -1, so each later GGSSetDevice tries the load again and shows the
// message again.
void LoadMidiLibrary() {
    midiLibrary = layer::LoadOutsideLibrary(GameFolder.c_str(), kMidiLibraryName);
    if (midiLibrary == kNoLibrary) {
        // An installed library that would not load, found by the loader under this name.
        const std::string file = std::string("lib") + kMidiLibraryName + ".so";
        ShowSystemMessageBox(FormatText(kMidiLibraryLoadFailedFormat, file.c_str()),
                             kMidiLibraryCaption);
        return;
    }
    // The entries are listed in the struct's member order, which aggregate assignment needs.
    entries = {Find<SetDeviceEntry>("GGSSetDevice"), Find<ReadListEntry>("GGSReadList"),
               Find<ValueEntry>("GGSDeleteList"),    Find<PlayEntry>("GGSPlay"),
               Find<PlainEntry>("GGSStop"),          Find<PlainEntry>("GGSPause"),
               Find<ValueEntry>("GGSMasterVolume"),  Find<ValueEntry>("GGSTempoDepth"),
               Find<PlainEntry>("GGSFree")};
}

}  // namespace

int GGSSetDevice(int device, int flags) {
    if (midiLibrary == kNoLibrary)
        LoadMidiLibrary();
    // Returns -1 when the entry is absent, which includes every call after a failed load.
    return entries.setDevice != nullptr ? entries.setDevice(device, flags) : -1;
}

int GGSReadList(const void* image, int size, int option, int list) {
    return entries.readList != nullptr ? entries.readList(image, size, option, list) : -1;
}

int GGSDeleteList(int list) {
    return entries.deleteList != nullptr ? entries.deleteList(list) : 0;
}

int GGSPlay(int option, int list, int startMs) {
    return entries.play != nullptr ? entries.play(option, list, startMs) : -1;
}

int GGSStop() {
    return entries.stop != nullptr ? entries.stop() : 0;
}

int GGSPause() {
    return entries.pause != nullptr ? entries.pause() : 0;
}

int GGSMasterVolume(int volume) {
    return entries.masterVolume != nullptr ? entries.masterVolume(volume) : 0;
}

int GGSTempoDepth(int depth) {
    return entries.tempoDepth != nullptr ? entries.tempoDepth(depth) : 0;
}

// Does nothing when no library is loaded. Otherwise the library's own free entry runs before the
// library is unloaded. The table is then reset, so that no wrapper calls into the unloaded
// library.
void GGSFree() {
    if (midiLibrary == kNoLibrary)
        return;
    if (entries.free != nullptr)
        entries.free();
    layer::FreeOutsideLibrary(midiLibrary);
    midiLibrary = kNoLibrary;
    entries = MidiEntries();
}

}  // namespace game
