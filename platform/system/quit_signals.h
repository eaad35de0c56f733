#pragma once

namespace platform {

// SIGINT, SIGTERM and SIGHUP (the terminal closed, a logout) ask the program to quit as closing
// its window does: the first signal is kept until the event pump takes it as a close request.
// SIGHUP ignored when the program started (nohup) stays ignored. A second signal, or the program
// still running `grace_seconds` after the first (a frame that never ends), exits at once
// with 128 + the first signal's number. SIGPIPE is ignored: a write into a closed pipe or socket
// fails instead. Only the first call installs; later ones do nothing.
void CatchQuitSignals(unsigned grace_seconds);

// True once for a caught quit signal not yet taken.
bool TakeQuitSignal();
// True while a caught quit signal waits to be taken; it stays waiting.
bool IsQuitSignalWaiting();

// The program has finished its own end: a first signal's grace no longer ends it at once, so
// that the runtime's exit work (a sanitizer's leak check) is not cut short. A second signal
// still does.
void EndQuitGrace();

}  // namespace platform
