#pragma once

#include <SDL.h>

// The X display connection, as Xlib names it.
struct _XDisplay;

namespace platform {

// A window on an X server can be destroyed by another client rather than asked to close. The
// watch turns that into a close request: the server's notice of the destruction, or an error
// the server or the GLX extension reports for a request on the destroyed window, marks the
// window lost; what follows the loss is its aftermath and is ignored instead of ending the
// program: until the window is closed, the errors that say a window is gone; after, the errors
// naming the lost window. Other window systems have no such loss: there the calls
// do nothing.
void WatchWindowLoss(SDL_Window* window);

// Before the window is made: it can be destroyed while SDL still makes it, and the errors that
// follow are held until WatchWindowLoss is given the window made (or null when none was).
void PrepareWindowLossWatch();

// SDL may replace the X window behind its window (when it changes the window's kind), and
// destroys the old one itself: the watch takes the current one before each pump of events.
void FollowWatchedWindow();

// True once for a lost window not yet taken.
bool TakeWindowLoss();
// True while a lost window waits to be taken; it stays waiting.
bool IsWindowLossWaiting();

// Takes the watched window as lost, for the server's notice of its destruction read off the
// X event queue before SDL takes it in.
void MarkWindowLost();

// True once the watched window is lost: nothing may be drawn into it, shown or destroyed.
bool IsWindowLost();

// Asks the X server whether the watched window is still there (one round trip), so that a
// window destroyed since the last pump of events is known lost before a request whose failure
// cannot be survived. True off X.
bool ConfirmWindowThere();
// The X window behind the watched window, as SDL's record has it now (no request is made); 0
// when none is watched or it is lost.
unsigned long WatchedXWindow();

// Before the window system shuts down: the errors still on their way are taken while the watch
// holds them, then the watch ends. Errors naming a window that was lost are still ignored.
void EndWindowLossWatch();

// When the connection to the X server breaks (the client killed, the server gone), Xlib would
// end the process with status 1 at once. Instead `before_end` runs with the display's name (it
// may make no call to the window system: none can be made again), and the process then ends
// with `exit_status`. A second thread that meets the broken connection waits for that end.
void EndOnConnectionLoss(void (*before_end)(const char* display_name), int exit_status);

// Ends the process as a broken connection ends it (EndOnConnectionLoss), for code that met the
// broken connection of the display named outside Xlib.
[[noreturn]] void EndForConnectionLoss(const char* display_name);

// True once the connection to the X server broke: nothing can be shown again.
bool IsConnectionLost();

// The program's own XGetGeometry gives a lost window no size; a library that reads the
// window's size past it (one loaded with RTLD_DEEPBIND finds Xlib's first) keeps whatever its
// outputs held, and goes on with it. When such a read of the watched window fails, the window
// is gone: the process ends there as at the window's close, `before_end` first (it may make no
// call to the window system), with `exit_status`.
void EndOnWindowReadPastTheProgram(void (*before_end)(), int exit_status);

}  // namespace platform
