#pragma once

#include "platform/x/screen/monitors.h"

// The X display connection, as Xlib names it.
struct _XDisplay;

namespace platform {

// Where a message box is shown: centred on a monitor, and as the window of its owner.
struct BoxPlace {
    DesktopArea monitor;
    // The game's window, where the server still has it; 0 for none.
    unsigned long owner = 0;
};

// The box's monitor is the one that holds the middle of the game's X window `owner`; with no
// owner (0), or one the server no longer has, the one that holds the pointer; else the primary
// one.
BoxPlace PlaceForBox(_XDisplay* display, unsigned long owner);

}  // namespace platform
