/*
 * Gives the stored client rectangle with its top lowered by the tool bar height, so the height
 * shrinks by that much.
 */
#include "layer/core/window/client_area.h"

#include "layer/core/window/window_menu.h"
#include "layer/core/window/window_state.h"

namespace layer {

void GetClientAreaRect(Rect* rect) {
    *rect = window_state.client_rect;
    rect->top += GetToolBarHeight();
}

}  // namespace layer
