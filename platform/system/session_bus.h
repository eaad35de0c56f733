#pragma once

namespace platform {

// SDL reaches the D-Bus session bus by itself as the first of its parts starts, whichever that is
// (video, joypads, audio), and tries no more once that failed: its own input method would take
// the keys the program's takes, its screen-saver hold would go beside the program's, and the
// D-Bus library would launch a bus through the X server where none is named. The program speaks
// to the bus itself. Called before each start of a part of SDL, the first call starts SDL with no
// part while the session bus is named as none, so that SDL's D-Bus stays off for the run; the
// address the environment had is put back after. On the thread that starts SDL, before other
// threads read the environment.
void KeepSdlOffTheSessionBus();

}  // namespace platform
