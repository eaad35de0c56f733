// The layer started headless for a benchmark: SDL's dummy drivers, a folder of the benchmark's
// own in the temporary folder, no log, a window.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "layer/core/layer_api.h"
#include "layer/core/window/window_state.h"
#include "platform/files/file_system.h"
#include "platform/files/game_path.h"

namespace bench {

// The folder, to be removed after the benchmark; none, the benchmark told why, when the layer
// does not start.
inline std::optional<std::filesystem::path> StartHeadlessLayer(benchmark::State& state,
                                                               const char* folder_name) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folder_name;
    std::filesystem::create_directories(folder);
    platform::SetCurrentFolder(platform::DiskPathToGamePath(folder.string()));
    layer::SetLogEnabled(0);
    layer::window_state.window_mode = 1;
    if (layer::InitializeLayer() != 0) {
        state.SkipWithError("the layer did not start");
        return std::nullopt;
    }
    return folder;
}

}  // namespace bench
