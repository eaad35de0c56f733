#pragma once

namespace platform {

// SDL's X11 driver reaches the program's own Xlib functions where SDL is linked to libX11, as
// Debian's is, and libX11's own where SDL loads libX11 for itself, as SDL's own build does by
// default. There the X input method is SDL's own, out of the program's reach: a key the method
// takes reaches the game too, a long commit is lost, and a method's server that quits leaves SDL
// using the contexts it took with it, which ends the game at the next key. SDL is then kept to
// X's own method (dead keys and Compose), which runs in the program and never quits.

// Runs right after SDL's video started on the calling thread, given the connections that thread
// had asked for through the program's XOpenDisplay before the start: where SDL started on X
// without asking through it, says so in one line on stderr (once a run) and, unless XMODIFIERS
// names X's own method already, starts SDL's video again with XMODIFIERS naming it (and puts
// XMODIFIERS back after). False where that
// start failed: the video is not started then.
bool KeepSdlToXsOwnInputMethod(unsigned asked_before_start);

}  // namespace platform
