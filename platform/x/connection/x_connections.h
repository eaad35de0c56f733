#pragma once

namespace platform {

// The name of a display whose connection, opened by any library of the program through Xlib,
// is broken now (the server gone, or the connection killed), or null. Makes no request and takes
// no lock: for a fault handler.
const char* BrokenXConnection();

// The connections the calling thread asked for through the program's own XOpenDisplay. A library
// that reaches the program's Xlib functions opens its connections through it; one that loaded
// libX11 for itself alone, out of the program's reach, through libX11's own.
unsigned XConnectionsAskedOnThisThread();

// For tests: the program's XOpenDisplay counts no connection asked for, as where the library that
// opens them reaches libX11's own.
void CountNoXConnectionsForTests(bool none);

}  // namespace platform
