// Outside libraries loaded at run time: the MIDI and speech libraries. They are taken from where
// the system keeps libraries, never from the game folder: a library there is native code that
// came with the game's data.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/text_format.h"
#include "layer/media/midi/builtin_midi_player.h"
#include "layer/run/system/outside_library_texts.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"
#include "platform/system/outside_library.h"

namespace layer {
namespace {

struct LoadedLibrary {
    void* handle = nullptr;
    bool built_in = false;
    bool live = false;
};

std::vector<LoadedLibrary> libraries;

// The file names a library goes by: "<name>.so", else "lib<name>.so".
std::array<std::string, 2> LibraryFileNames(const char* name) {
    return {std::string(name) + ".so", "lib" + std::string(name) + ".so"};
}

// The first of the file names that names a regular file in the game folder.
std::optional<std::string> FileInGameFolder(const char* folder, const char* name) {
    for (const std::string& file : LibraryFileNames(name)) {
        if (platform::IsRegularFile(std::string(folder) + "\\" + file))
            return file;
    }
    return std::nullopt;
}

bool SearchReachesGameFolder(const char* folder, const char* name) {
    const std::optional<std::string> disk_folder = platform::ResolveGamePath(folder);
    return disk_folder && platform::LibrarySearchReaches(*disk_folder, LibraryFileNames(name));
}

void PrintLine(const char* format, const char* first, const char* second) {
    char line[512];
    FormatText(line, sizeof line, format, first, second);
    PrintConsoleText(line);
}

int Store(LoadedLibrary library) {
    library.live = true;
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        if (!libraries[i].live) {
            libraries[i] = library;
            return static_cast<int>(i);
        }
    }
    libraries.push_back(library);
    return static_cast<int>(libraries.size() - 1);
}

// Without an installed library the MIDI library is the layer's own player.
int NotInstalled(const char* name) {
    if (std::string(name) == kBuiltInMidiLibrary)
        return Store({nullptr, true});
    return WriteLogFormat(kOutsideLibraryMissingText, name);
}

LoadedLibrary* Find(int library) {
    if (library < 0 || static_cast<std::size_t>(library) >= libraries.size() ||
        !libraries[static_cast<std::size_t>(library)].live) {
        return nullptr;
    }
    return &libraries[static_cast<std::size_t>(library)];
}

}  // namespace

int LoadOutsideLibrary(const char* folder, const char* name) {
    if (folder == nullptr || name == nullptr) {
        return -1;
    }
    // Were the loader's search to reach into the game folder, the file it found could be one
    // there, and loading it runs its code: nothing is loaded then.
    if (SearchReachesGameFolder(folder, name)) {
        PrintLine(kSearchPathInGameFolderFormat, name, name);
        return NotInstalled(name);
    }
    if (const std::optional<std::string> shipped = FileInGameFolder(folder, name)) {
        PrintLine(kLibraryInGameFolderFormat, shipped->c_str(), name);
    }
    // The reason a library file that is installed would not load, when one would not.
    std::optional<std::string> failure;
    for (const std::string& file : LibraryFileNames(name)) {
        std::string error;
        if (void* handle = platform::OpenSharedLibrary(file, &error)) {
            return Store({handle, false});
        }
        if (!failure && platform::IsInLibrarySearchFolders(file)) {
            failure = error;
        }
    }
    if (failure) {
        return WriteLogFormat(kOutsideLibraryLoadFailedText, name, failure->c_str());
    }
    return NotInstalled(name);
}

void* FindOutsideLibraryEntry(int library, const char* entry) {
    const LoadedLibrary* loaded = Find(library);
    if (loaded == nullptr || entry == nullptr) {
        return nullptr;
    }
    return loaded->built_in ? FindBuiltInMidiEntry(entry)
                            : platform::FindSharedLibraryEntry(loaded->handle, entry);
}

int FreeOutsideLibrary(int library) {
    LoadedLibrary* loaded = Find(library);
    if (loaded == nullptr) {
        return -1;
    }
    platform::CloseSharedLibrary(loaded->handle);
    *loaded = LoadedLibrary{};
    return 0;
}

}  // namespace layer
