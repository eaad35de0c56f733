#pragma once

namespace platform {

// Readies the X input method as the video starts, on its thread, before SDL opens its method: the
// locale of characters (LC_CTYPE) the environment names is made the process's for the run, where
// Xlib supports it (else it is "C"), and a method that ends is awaited to come back
// (x_method_return.h). Xlib opens a method in the process's locale of characters as it reads it
// (setlocale, never a thread's own), and SDL opens its method in the environment's: a method that
// comes back is opened anew in that locale with no change of the process's locale while the
// program's other threads run. Set only where the environment names another locale than at the
// last start.
void PrepareXInputMethod();

}  // namespace platform
