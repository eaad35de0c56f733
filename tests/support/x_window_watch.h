#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The X display connection and an event, as Xlib names them.
struct _XDisplay;
union _XEvent;
struct SDL_Window;

namespace test {

// The X window behind an SDL window; 0 off X.
unsigned long XWindowOfSdlWindow(SDL_Window* window);

// What an X server tells of one window, from a connection of the watch's own while it lives:
// every size the window is given and every change of the state a window manager keeps on it
// (_NET_WM_STATE), in order, as they come.
class XWindowWatch {
  public:
    struct Size {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
        // As a test's message shows it: "640 x 480".
        friend void PrintTo(const Size& size, std::ostream* out);
    };
    struct Seen {
        std::vector<Size> sizes;
        int state_changes = 0;
        // False when a window manager that runs did not answer within a minute.
        bool complete = true;
    };

    XWindowWatch(const std::string& display_name, unsigned long window);
    ~XWindowWatch();
    XWindowWatch(const XWindowWatch&) = delete;
    XWindowWatch& operator=(const XWindowWatch&) = delete;

    // False when the server could not be reached.
    bool IsOpen() const { return display_ != nullptr; }

    // What was told since the watch began or since the last Take, once everything asked of the
    // server and of a window manager before the call has been done: a window manager that runs
    // is asked a question of its own after them and answers it in turn.
    Seen Take();

    // The window as it is now: its size, and whether a window manager holds it full screen.
    Size CurrentSize() const;
    bool IsHeldFullScreen() const;

  private:
    bool WindowManagerAnswers();
    void Note(const _XEvent& event);

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    // A window of the watch's own, never shown, whose frame the window manager is asked about.
    unsigned long question_window_ = 0;
    Seen seen_;
};

}  // namespace test
