#pragma once

#include <string>

#include "game/core/data_files/game_folder.h"
#include "layer/core/layer_api.h"

namespace test {

// The call log of an installed stand-in outside library, read through `logEntry`
// by a second reference to the library.
inline std::string OutsideLibraryLog(const char* library, const char* logEntry) {
    const int handle = layer::LoadOutsideLibrary(game::GameFolder.c_str(), library);
    using LogEntry = const char* (*)();
    const auto log = reinterpret_cast<LogEntry>(layer::FindOutsideLibraryEntry(handle, logEntry));
    const std::string text = log != nullptr ? log() : "";
    layer::FreeOutsideLibrary(handle);
    return text;
}

// Empties that call log through `clearEntry`: the system keeps the library loaded between the
// tests of one process, and its log with it.
inline void ClearOutsideLibraryLog(const char* library, const char* clearEntry) {
    const int handle = layer::LoadOutsideLibrary(game::GameFolder.c_str(), library);
    using ClearEntry = void (*)();
    const auto clear =
        reinterpret_cast<ClearEntry>(layer::FindOutsideLibraryEntry(handle, clearEntry));
    if (clear != nullptr) {
        clear();
    }
    layer::FreeOutsideLibrary(handle);
}

}  // namespace test
