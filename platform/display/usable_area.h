#pragma once

#include "platform/x/screen/monitors.h"

namespace platform {

// The usable desktop of the window's display as it is now: the display without task bars and
// docks. On X it is asked of the server at each call, since the window system's own record keeps
// the display's size from the start while the screen may change since (RandR). Empty when the
// window system cannot tell.
DesktopArea ReadUsableArea();

// The client size a window filling the usable desktop of the window's display would get: the
// usable desktop less the window's title bar. 0 x 0 when the window system cannot tell.
void ReadFullScreenClientSize(int* width, int* height);

}  // namespace platform
