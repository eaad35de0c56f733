// The game folder confines the layer's writes; the platform judges each one, and a refused one
// is named here on standard error, with why, as is a file not of its own that a write replaced.
#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "layer/core/files/confined_writes_texts.h"
#include "layer/core/layer_api.h"
#include "platform/files/write_confinement.h"
#include "platform/text/text_encoding.h"
#include "platform/text/visible_text.h"

namespace layer {
namespace {

std::mutex named_mutex;
std::set<std::string> named_paths;

const char* FormatOf(platform::WriteRefusal why) {
    switch (why) {
        case platform::WriteRefusal::kOutsideFolder:
            return kWriteOutsideGameFolderFormat;
        case platform::WriteRefusal::kNotOwnPlainFile:
            return kWriteNotOwnPlainFileFormat;
        case platform::WriteRefusal::kNotOwnPlainFileReplaced:
            break;
    }
    return kWriteReplacedNotOwnPlainFileFormat;
}

// Each path once: the log and Game.ini are written again and again.
void NameRefusedWrite(std::string_view game_path, std::string_view disk_path,
                      platform::WriteRefusal why) {
    {
        std::lock_guard lock(named_mutex);
        if (!named_paths.emplace(game_path).second)
            return;
    }
    const std::string format = platform::Cp932ToUtf8(FormatOf(why));
    const std::string shown_path = platform::VisibleUtf8(platform::Cp932ToUtf8(game_path));
    const std::string shown_target = platform::VisibleUtf8(disk_path);
    std::fprintf(stderr, format.c_str(), shown_path.c_str(), shown_target.c_str());
    std::fflush(stderr);
}

}  // namespace

int ConfineWritesToFolder(const char* folder) {
    return folder != nullptr && platform::ConfineWritesTo(folder, &NameRefusedWrite) ? 0 : -1;
}

}  // namespace layer
