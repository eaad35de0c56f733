/*
 * Defines the one console instance and reports its shown flag.
 */
#include "layer/core/log/log_console.h"

#include "layer/core/layer_api.h"

namespace layer {

LogConsole log_console;

int IsLogConsoleVisible() {
    return log_console.shown;
}

}  // namespace layer
