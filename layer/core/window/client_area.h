#pragma once

#include "layer/core/routines/rect.h"

namespace layer {

// The client area on the desktop, below the tool bar.
void GetClientAreaRect(Rect* rect);

}  // namespace layer
