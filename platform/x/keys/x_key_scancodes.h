#pragma once

#include "platform/key_holds/focus_hold.h"

// The X display connection, as Xlib names it.
struct _XDisplay;

namespace platform {

// SDL's scancode of each of the X server's key numbers, for a server that numbers its keys as
// the kernel's input codes plus 8, as current servers do (told by where it puts Escape, Home,
// Down and Delete); null for a server that numbers them otherwise, and without a display.
const FocusHold::KeyScancodes* ScancodesOfXKeys(_XDisplay* display);

}  // namespace platform
