#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace platform {

// A connection to an X server that the server refused: a wrong or missing cookie, a host its
// access control does not let in.
struct XConnectionRefusal {
    std::string display;  // the display's name as the connection was asked for
    std::string reason;   // the server's words, as it sent them, without their line end
};

// While one lives, the program's XOpenDisplay keeps aside what a connection that fails writes to
// stderr (libxcb writes there the words of a server that refuses it), so that the program says
// the refusal in its own line: the words of a connection that opens reach stderr as they would
// have. What another thread writes to stderr meanwhile is kept aside with them. One lives at a
// time, on the thread that starts the video.
class XConnectionRefusalWatch {
  public:
    XConnectionRefusalWatch();
    ~XConnectionRefusalWatch();
    XConnectionRefusalWatch(const XConnectionRefusalWatch&) = delete;
    XConnectionRefusalWatch& operator=(const XConnectionRefusalWatch&) = delete;

    // The refusal met by the last connection asked for while the watch lives: nothing when that
    // one opened, when none was asked for, or when it failed without a server's words (no
    // server answered).
    std::optional<XConnectionRefusal> Refusal() const;
};

// Xlib's XOpenDisplay (`open`) on `name`, its failure's words kept by the watch that lives.
Display* OpenWatchingRefusal(Display* (*open)(const char*), const char* name);

}  // namespace platform
