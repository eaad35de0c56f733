#pragma once

namespace platform {

// The name of a display whose connection, opened by any library of the program through Xlib,
// is broken now (the server gone, or the connection killed), or null. Makes no request and takes
// no lock: for a fault handler.
const char* BrokenXConnection();

}  // namespace platform
