#pragma once

namespace platform {
struct Window;
}

namespace layer {

// Takes the lock that lets one game run at a time, named by the window's class, and reaches the
// display: 0, or -1 (the quit flag set for a second copy) after a line on stderr, the lock let go.
int ClaimWindowSystem();
// Lets go of the lock when the start fails before the window holds it.
void ReleaseInstanceLock();
// Opens the main window in the current mode, once ClaimWindowSystem succeeded: GL-capable unless
// the software route was chosen. 0, or -1 (with the quit flag set) when it cannot be made.
int CreateMainWindow();
// Closes the window through its own close message and waits until it is gone. Returns 0.
int CloseMainWindow();
// Destroys the window at once and delivers its destroy notice; the other copies of the game
// may start from now on, once the writes handed over to the background have landed.
void DestroyMainWindow();
void BringWindowToFront(platform::Window* window, int topmost);

}  // namespace layer
