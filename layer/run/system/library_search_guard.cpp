// The start's check of the dynamic loader's search: were it to reach into the game folder,
// every library loaded from then on (those the window and sound systems load by name, the
// outside libraries) could be a file there, native code that came with the game's data.
#include <cstdio>
#include <optional>
#include <string>

#include "layer/core/layer_api.h"
#include "layer/run/system/outside_library_texts.h"
#include "platform/files/game_path.h"
#include "platform/system/outside_library.h"
#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"

namespace layer {

int CheckLibrarySearchOutsideFolder(const char* game_folder) {
    // A folder that is not there holds no library.
    const std::optional<std::string> folder =
        game_folder != nullptr ? platform::ResolveGamePath(game_folder) : std::nullopt;
    const std::optional<std::string> entry =
        folder ? platform::LibrarySearchEntryInto(*folder) : std::nullopt;
    if (!entry)
        return 0;
    const std::string format = platform::Cp932ToUtf8(kSearchEntryInGameFolderFormat);
    std::fprintf(stderr, format.c_str(), platform::VisibleUtf8(*entry).c_str(),
                 platform::VisibleUtf8(*folder).c_str());
    std::fflush(stderr);
    return -1;
}

}  // namespace layer
