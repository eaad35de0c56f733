#pragma once

namespace platform {

// Where the environment names no D-Bus session bus and the user's runtime folder holds none, the
// D-Bus library SDL starts would launch one through the X server: a program that holds the
// server while it looks for a bus and a daemon left running after the game ends. The game has no
// use for a bus of its own (an input method's bus is one the desktop already runs), so the
// address is named as none: the connection fails at once and SDL goes on without it. A bus that
// is there is kept.
void KeepTheSessionBusUnlaunched();

}  // namespace platform
