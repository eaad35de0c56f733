/*
 * Stores the shutdown routine that start-up sets, and runs the fatal path. That path logs, shuts
 * down on the main thread, resets the API lock and flushes stdio. It ends with _exit, so no atexit
 * handlers or static destructors run.
 */
#include "layer/core/lifecycle/fatal_stop.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "layer/core/lifecycle/api_lock.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/text_format.h"
#include "layer/core/window/window_state.h"

namespace layer {
namespace {

constexpr std::size_t kFormatBufferSize = 1024;

int (*layer_shutdown)() = nullptr;

}  // namespace

void SetFatalStopShutdown(int (*shutdown)()) {
    layer_shutdown = shutdown;
}

void AbortWithError(const char* text) {
    WriteLog(text);
    WriteLog("\n");
    if (IsMainThread() && layer_shutdown != nullptr) {
        layer_shutdown();
    }
    api_lock.Destroy();
    std::fflush(nullptr);
    _exit(kFatalExitCode);
}

void AbortWithFormat(const char* format, ...) {
    char text[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    // FormatTextV bounds the text to the 1024-byte stack buffer.
    FormatTextV(text, sizeof text, format, arguments);
    va_end(arguments);
    AbortWithError(text);
}

}  // namespace layer
