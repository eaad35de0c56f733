#pragma once

namespace layer {

// Dispatches the main window's waiting messages and services what runs without a thread of its
// own. While the window is inactive (and the layer does not run inactive) it returns only once
// the window is active again or must close, unless it is nested (nested_pump.h); meanwhile it
// waits for the window system, a posted message, a quit signal or the next service a playing
// sound needs. 0, or -1 once the window is gone or a close waits for the outer pump.
int RunMessagePump();
// The gate of drawing and input: while a full-screen window is inactive (or any window, when the
// layer does not run inactive) it waits and pumps as above, then restores what the display lost;
// a nested call returns at once. Returns 0.
int WaitWhileInactive();

}  // namespace layer
