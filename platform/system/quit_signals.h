#pragma once

namespace platform {

// SIGINT, SIGTERM and SIGHUP (the terminal closed, a logout) ask the program to quit as closing
// its window does: the first signal is kept until the event pump takes it as a close request.
// SIGHUP ignored when the program started (nohup) stays ignored. Quit signals after the first
// belong to the same request (a closed terminal's hang-up comes from the kernel and again from
// the shell; a logout sends SIGTERM and then SIGHUP; signals sent together arrive in any order),
// but for a second interrupt: the user's own Ctrl+C again exits at once with 128 + the first
// signal's number. So does a program still running after `grace_seconds` of its own processor
// time since the first signal (a frame that never ends), or after `wait_seconds` of its own run
// (a wait that never ends), counted in seconds it sees: a time it spends stopped or held up
// counts as one second. No handler interrupts another. SIGPIPE is ignored: a write into a
// closed pipe or socket fails instead. Only the first call installs; later ones do nothing.
void CatchQuitSignals(unsigned grace_seconds, unsigned wait_seconds);

// True once for a caught quit signal not yet taken.
bool TakeQuitSignal();
// True while a caught quit signal waits to be taken; it stays waiting.
bool IsQuitSignalWaiting();
// True from the first caught quit signal on, taken or not: the program is ending.
bool HasQuitSignalCome();

// The program has finished its own end: a first signal's grace no longer ends it at once, so
// that the runtime's exit work (a sanitizer's leak check) is not cut short. A second
// interrupt still does.
void EndQuitGrace();

}  // namespace platform
