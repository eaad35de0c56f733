#pragma once

namespace platform {

// True on a thread while the program's own XGetGeometry asks Xlib's: a failed read seen then is
// one whose outputs the program's read sets.
bool IsOwnGeometryReadAsking();

}  // namespace platform
