/*
 * The single shared window state and the check of which thread may read window-system events.
 */
#include "layer/core/window/window_state.h"

namespace layer {

WindowState window_state;

bool IsMainThread() {
    return window_state.main_thread == std::thread::id() ||
           window_state.main_thread == std::this_thread::get_id();
}

}  // namespace layer
