// A file that cannot be read is called missing by the game's own messages: the cause is told
// beside them, so that a FIFO or an unreadable file is not searched for in vain.
#include "layer/core/files/unreadable_file.h"

#include <mutex>
#include <set>
#include <string>

#include "layer/core/files/unreadable_file_texts.h"
#include "layer/core/layer_api.h"
#include "platform/files/file_system.h"

namespace layer {
namespace {

std::mutex named_mutex;
std::set<std::string> named_paths;

const char* CauseText(platform::ReadRefusal refusal) {
    switch (refusal) {
        case platform::ReadRefusal::kNotARegularFile:
            return kNotARegularFileText;
        case platform::ReadRefusal::kPermissionDenied:
            return kPermissionDeniedText;
        case platform::ReadRefusal::kNone:
            break;
    }
    return nullptr;
}

}  // namespace

void NameUnreadableFile(const char* path) {
    const char* cause = CauseText(platform::WhyNotReadable(path));
    if (cause == nullptr)
        return;
    {
        std::lock_guard lock(named_mutex);
        if (!named_paths.insert(path).second)
            return;
    }
    PrintConsoleText((std::string(path) + ": " + cause + "\n").c_str());
}

}  // namespace layer
