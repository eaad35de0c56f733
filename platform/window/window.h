#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program's one top-level window on the window system. Positions are of the client
// area on the desktop; sizes are client sizes. Call only on the thread that created it.
struct Window;

struct WindowRequest {
    std::string title;  // CP932
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
    bool full_screen = false;  // covers the desktop without changing the display mode
    int icon_id = 0;
    // GL-capable where the window system offers GL. Making such a window loads the GL driver
    // and has it make a context; a plain window loads no GL library.
    bool gl = true;
};

// Reaches the display the window opens on: true, or false after one line on stderr (no display
// found, the display's X server refused the connection, the video driver failed), or after
// SayDisplayColoursNotDrawn (a line and a box) when the display shows colours the game cannot
// draw in. OpenWindow reaches it itself when it was not; closing the window lets it go. Loads no
// GL library.
bool StartWindowSystem();
// Opens and shows the window; null when a window is open, when no display is found, which one
// line on stderr says, and when the window system refuses the window, which SayWindowRefused
// says (a line on stderr and a box).
Window* OpenWindow(const WindowRequest& request);
// Closes the window and drops the messages still queued for it.
void CloseWindow(Window* window);

void SetWindowTitle(Window* window, std::string_view title);
// Icon 101 is the program's own; other ids leave the icon as it is.
void SetWindowIcon(Window* window, int icon_id);

void GetClientOrigin(Window* window, int* x, int* y);
void GetClientSize(Window* window, int* width, int* height);
void SetClientOrigin(Window* window, int x, int y);
void SetClientSize(Window* window, int width, int height);

// The frame around the client area (0 where the window system does not tell).
struct FrameBorders {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
FrameBorders GetFrameBorders(Window* window);

void SetFullScreen(Window* window, bool full_screen);
void SetAlwaysOnTop(Window* window, bool on_top);
void ShowWindow(Window* window);
void RaiseWindow(Window* window);
bool IsWindowMinimized(Window* window);

// Whether the screen saver may start; applied to the window system now and at every
// window opening.
void SetScreenSaverAllowed(bool allowed);
// Text-input (IME) events on or off.
void SetTextInputEnabled(bool enabled);
// Where the input method shows its candidates: under this rectangle of the window's surface.
// Each call messages the input method.
void SetTextInputRect(int x, int y, int width, int height);
// The window took the focus back with text input on. The input methods drop the composition
// typed before the focus left, each in its own time, and give no way to set it again: the method
// starts anew, so that its next key acts on no composition it lost.
void StartInputMethodAnew();
void ShowCursor(bool shown);
// Moves the mouse cursor to a client position.
void WarpMouse(Window* window, int x, int y);
// The mouse cursor's client position; outside the window, from the desktop position where the
// window system tells it, else as last seen inside.
void ReadMouse(Window* window, int* x, int* y);

}  // namespace platform
