#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// The X display connection, as Xlib names it.
struct _XDisplay;

namespace test {

// Destroys the windows that a process shows on an X server (found by the process id its client
// sets on them, top-level or inside a window manager's frame, once they are on the screen), as
// another client can: the
// windows go without a close request. The number of windows destroyed; 0 when the server cannot
// be reached.
int DestroyWindowsOfProcess(const std::string& display_name, pid_t process);

// The number of windows a process shows on an X server, found as DestroyWindowsOfProcess finds
// them; 0 when the server cannot be reached.
int CountWindowsOfProcess(const std::string& display_name, pid_t process);

// The windows shown at the top of an X server's screen, whoever made them: the root window's
// children that are viewable (a window manager's frames, and pop-ups no window manager frames).
// Empty when the server cannot be reached.
std::vector<unsigned long> TopLevelWindowsShown(const std::string& display_name);

// Asks the windows that a process shows on an X server to close, as a window's close button
// does (the window protocols' delete message). The number of windows asked; 0 when the server
// cannot be reached.
int AskWindowsOfProcessToClose(const std::string& display_name, pid_t process);

// Presses (`down`) or releases a key (an X key symbol) in the windows that a process shows on
// an X server, as events sent to the windows. A key held until the game shows it was taken is
// taken however slowly the game runs. The number of windows the key was sent to; 0 when the
// server cannot be reached.
int SendKeyToWindowsOfProcess(const std::string& display_name, pid_t process,
                              unsigned long key_symbol, bool down);

// Where the first window that a process shows on an X server lies on the screen: its place and
// size inside any frame. Nothing when no window is found.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
std::optional<WindowPlace> PlaceOfWindowOfProcess(const std::string& display_name, pid_t process);

// How the window that a process shows on an X server is shown, mapped or not: its place and size
// on the screen inside any frame, whether it is viewable, and whether a window manager keeps it
// iconic (minimised). Nothing when the process has no window.
struct WindowShowing {
    WindowPlace place;
    bool viewable = false;
    bool iconic = false;
};
std::optional<WindowShowing> ShowingOfWindowOfProcess(const std::string& display_name,
                                                      pid_t process);

// Asks for the window that a process shows to be minimised, as its frame's button does (the
// window manager is asked through WM_CHANGE_STATE). False when it has none or the server cannot be
// reached.
bool MinimiseWindowOfProcess(const std::string& display_name, pid_t process);

// Brings the window that a process shows back and gives it the input focus, as a task bar or
// Alt+Tab does: under a window manager it is asked through _NET_ACTIVE_WINDOW; on a bare server
// the window is mapped, raised and given the focus. False when it has none or the server cannot
// be reached.
bool ActivateWindowOfProcess(const std::string& display_name, pid_t process);

// Gives the input focus to a window (of the test's own), as a click on another program does. False
// when the server cannot be reached.
bool FocusWindow(const std::string& display_name, unsigned long window);

// Gives the X server's screen a new size (RandR), as a user changing the resolution does: the
// screen's output shows a mode of that size. False when the server refuses.
bool ResizeScreen(const std::string& display_name, int width, int height);

// Makes the screen a desktop of several monitors (RandR), each a rectangle of it, as a user who
// joins monitors does: the first is the primary one and shows the screen's output. False when the
// server refuses.
bool SplitScreenIntoMonitors(const std::string& display_name,
                             const std::vector<WindowPlace>& monitors);

// Moves the mouse pointer to a point of the screen. False when the server cannot be reached.
bool MovePointer(const std::string& display_name, int x, int y);

// A window of a client of the test's own, shown at a place of the screen until the object ends,
// as the game's window is. It carries no process id. Its id is 0 when the server cannot be
// reached or does not show it within a minute.
class ShownXWindow {
  public:
    ShownXWindow(const std::string& display_name, const WindowPlace& place);
    ~ShownXWindow();
    ShownXWindow(const ShownXWindow&) = delete;
    ShownXWindow& operator=(const ShownXWindow&) = delete;

    unsigned long Id() const { return window_; }

  private:
    _XDisplay* display_;
    unsigned long window_ = 0;
};

// Breaks the X connection of the client that shows a process's window, as a window killer does
// (the server closes it). The number of clients killed: 0 or 1.
int KillClientOfProcess(const std::string& display_name, pid_t process);

// The window that has the input focus: its name (UTF-8), the process id its client set on it,
// its place and size on the screen, and the window it names as the one it belongs to
// (WM_TRANSIENT_FOR; 0 for none). Nothing when the focus is on no window of a client.
struct FocusedWindow {
    std::string name;
    long process = -1;
    WindowPlace place;
    unsigned long owner = 0;
};
std::optional<FocusedWindow> WindowWithFocus(const std::string& display_name);

// True when a window manager manages the server's screen (it has named its check window).
bool IsWindowManaged(const std::string& display_name);

// True once a window manager puts a window mapped now into a frame of its own: it has ended its
// start and manages new windows as it goes on to (a window that comes while it starts may be
// given no focus). False when none does so within `patience`.
bool FramesNewWindows(const std::string& display_name, std::chrono::milliseconds patience);

// A window of another program comes up with the input focus, as a notice or a dialog does, and
// goes after `duration`, when the window manager gives the focus back where it was. False when
// the server cannot be reached.
bool TakeFocusFor(const std::string& display_name, std::chrono::milliseconds duration);

// The process id a client set on an X window, or -1.
long ProcessOfXWindow(_XDisplay* display, unsigned long window);

}  // namespace test
