#pragma once

#include <sys/types.h>

#include <string>

// The X display connection, as Xlib names it.
struct _XDisplay;

namespace test {

// Takes a window manager's part on an X server that has none: the windows' requests to be shown
// come to this client instead of being carried out. A process's window is destroyed at a chosen
// moment: as soon as it carries the process's id (while its client still makes it), when its
// client asks for it to be shown, or as it is shown, in the same breath. Other windows are shown
// as asked.
class WithheldShowing {
  public:
    enum class Moment { kWhenMade, kWhenShowingIsAsked, kAsItIsShown };

    explicit WithheldShowing(const std::string& display_name);
    ~WithheldShowing();
    WithheldShowing(const WithheldShowing&) = delete;
    WithheldShowing& operator=(const WithheldShowing&) = delete;

    // False when the server cannot be reached or another client already takes the requests.
    bool Taken() const { return taken_; }

    // Takes in what the server told since the last call, without waiting; true once the first
    // window of `process` was destroyed at `moment`.
    bool Destroy(pid_t process, Moment moment);

  private:
    void DestroyIfOfProcess(unsigned long window, pid_t process);

    _XDisplay* display_ = nullptr;
    bool taken_ = false;
    bool destroyed_ = false;
};

}  // namespace test
