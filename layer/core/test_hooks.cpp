// The test tooling's settings: read once, so that a run sees one set of values throughout
// unless a test replaces them for itself.
#include <cstdlib>
#include <cstring>

#include "layer/core/layer_api.h"

namespace layer {
namespace {

// A count the variable gives, 0 or more; -1 when it is unset or gives none.
long ReadCount(const char* variable) {
    const char* text = std::getenv(variable);
    if (text == nullptr)
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end != text && value >= 0 ? value : -1;
}

TestHooks ReadTestHooks() {
    TestHooks hooks;
    hooks.exit_after_frames = ReadCount("QVARN_EXIT_AFTER_FRAMES");
    hooks.mode_change_wait = ReadCount("QVARN_MODE_CHANGE_WAIT");
    if (const char* path = std::getenv("QVARN_DUMP_FRAME"); path != nullptr)
        hooks.dump_frame_path = path;
    const char* confirm = std::getenv("QVARN_AUTO_CONFIRM");
    hooks.auto_confirm = confirm != nullptr && std::strcmp(confirm, "1") == 0 ? 1 : 0;
    return hooks;
}

TestHooks& CurrentTestHooks() {
    static TestHooks hooks = ReadTestHooks();
    return hooks;
}

}  // namespace

const TestHooks& GetTestHooks() {
    return CurrentTestHooks();
}

TestHooks SetTestHooks(const TestHooks& hooks) {
    const TestHooks previous = CurrentTestHooks();
    CurrentTestHooks() = hooks;
    return previous;
}

}  // namespace layer
