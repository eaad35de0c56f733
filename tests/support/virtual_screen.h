#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/golden.h"

namespace test {

// An X server of the test's own, 1280 x 1024 (or the size asked for) at 24 bits (or the depth
// asked for): the Xvfb that QVARN_XVFB names, on the first free display, which it writes to a
// pipe once it takes clients, on its abstract socket alone. It does not reset when its last client
// leaves (a client connecting during a reset is refused). Given an authority file (`auth`), it lets
// in only the clients that show a cookie the file holds. Asked for, the window manager that
// QVARN_WINDOW_MANAGER names runs on it, from when it manages the screen and frames the windows
// that come. The server's extensions named in `extensions_off` are left out (XFIXES, say). Both
// end with the object.
class VirtualScreen {
  public:
    enum class Desktop { kBare, kWithWindowManager };

    explicit VirtualScreen(Desktop desktop = Desktop::kBare, int width = 1280, int height = 1024,
                           int depth = 24, const std::filesystem::path& auth = {},
                           const std::vector<std::string>& extensions_off = {});
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Display() const { return display_; }
    // The server's process.
    pid_t Server() const { return server_; }

    // What the screen shows in the rectangle, through the screen grabber QVARN_IMPORT names.
    std::optional<RgbaImage> Grab(int left, int top, int width, int height,
                                  const std::filesystem::path& file) const;

  private:
    void StartWindowManager();

    pid_t server_ = -1;
    pid_t window_manager_ = -1;
    std::string display_;
};

}  // namespace test
