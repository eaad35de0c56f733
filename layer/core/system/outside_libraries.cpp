// Outside libraries in the game folder, loaded at run time: the MIDI and speech libraries.
#include <optional>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/system/outside_library_texts.h"
#include "layer/media/midi/builtin_midi_player.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "platform/system/outside_library.h"

namespace layer {
namespace {

// A slot of the library table. The handle is the opened shared library, or null for the layer's
// own MIDI player, which has built_in set. Live marks a slot in use, and a freed slot is reset to
// the defaults.
struct LoadedLibrary {
    void* handle = nullptr;
    bool built_in = false;
    bool live = false;
};

// Indexed by the numbers handed to the game. Freed slots are reused before the table grows, so a
// number can come back for a later load.
std::vector<LoadedLibrary> libraries;

// The disk path of "<name>.so", else "lib<name>.so", in the folder. Anything there but a
// regular file (a FIFO would block the load) counts as missing.
std::optional<std::string> FindLibraryFile(const char* folder, const char* name) {
    const std::string base = std::string(folder) + "\\";
    // The bare name is tried first: "foo" tries "foo.so", then "libfoo.so".
    for (const std::string& file : {std::string(name) + ".so", "lib" + std::string(name) + ".so"}) {
        if (!platform::IsRegularFile(base + file)) {
            continue;
        }
        // A regular file that the game path cannot resolve to disk lets the next candidate be
        // tried.
        if (std::optional<std::string> disk = platform::ResolveGamePath(base + file)) {
            return disk;
        }
    }
    return std::nullopt;
}

int Store(LoadedLibrary library) {
    library.live = true;
    // The first free slot wins. With slots 0 and 2 live and slot 1 freed, the next load gets 1.
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        if (!libraries[i].live) {
            libraries[i] = library;
            return static_cast<int>(i);
        }
    }
    libraries.push_back(library);
    return static_cast<int>(libraries.size() - 1);
}

// Null for negative, out-of-range or freed numbers, so a second free of the same number returns
// -1.
LoadedLibrary* Find(int library) {
    if (library < 0 || static_cast<std::size_t>(library) >= libraries.size() ||
        !libraries[static_cast<std::size_t>(library)].live) {
        return nullptr;
    }
    return &libraries[static_cast<std::size_t>(library)];
}

}  // namespace

int IsOutsideLibraryPresent(const char* folder, const char* name) {
    return folder != nullptr && name != nullptr && FindLibraryFile(folder, name) ? 1 : 0;
}

int LoadOutsideLibrary(const char* folder, const char* name) {
    if (folder == nullptr || name == nullptr) {
        return -1;
    }
    const std::optional<std::string> file = FindLibraryFile(folder, name);
    if (!file) {
        // Only when no file is found does the built-in MIDI name fall back to the player inside
        // the layer; a file on disk takes precedence.
        if (std::string(name) == kBuiltInMidiLibrary) {
            return Store({nullptr, true});
        }
        // The result is WriteLogFormat's, not the -1 given for null arguments.
        return WriteLogFormat(kOutsideLibraryMissingText, name);
    }
    std::string error;
    void* handle = platform::OpenSharedLibrary(*file, &error);
    if (handle == nullptr) {
        return WriteLogFormat(kOutsideLibraryLoadFailedText, name, error.c_str());
    }
    return Store({handle, false});
}

void* FindOutsideLibraryEntry(int library, const char* entry) {
    const LoadedLibrary* loaded = Find(library);
    if (loaded == nullptr || entry == nullptr) {
        return nullptr;
    }
    // Entries of a built-in slot are looked up by name in the layer's MIDI player rather than in a
    // shared library.
    return loaded->built_in ? FindBuiltInMidiEntry(entry)
                            : platform::FindSharedLibraryEntry(loaded->handle, entry);
}

int FreeOutsideLibrary(int library) {
    LoadedLibrary* loaded = Find(library);
    if (loaded == nullptr) {
        return -1;
    }
    // A built-in slot reaches this with a null handle.
    platform::CloseSharedLibrary(loaded->handle);
    *loaded = LoadedLibrary{};
    return 0;
}

}  // namespace layer
