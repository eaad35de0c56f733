#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dbus_methods/bus_connection.h"

namespace platform {

// The desktop's screen saver held off over the session bus while the game asks it
// (org.freedesktop.ScreenSaver's Inhibit), as the desktops that take the hold only over D-Bus
// want it; let go (UnInhibit) when the game allows the screen saver again and at the end. The
// hold has a connection of its own to the session bus while it is wanted. A hold the screen saver
// refused or left unanswered is asked again when the screen saver comes on the bus (another owner
// of its name), never on a timer. Made, used and ended on the thread of the program's D-Bus
// services.
class ScreenSaverHold {
  public:
    ScreenSaverHold() = default;
    ~ScreenSaverHold();
    ScreenSaverHold(const ScreenSaverHold&) = delete;
    ScreenSaverHold& operator=(const ScreenSaverHold&) = delete;

    void Want(bool wanted);
    bool IsWanted() const { return wanted_; }
    // Wanted, and no session bus reached for it: `address` is the session bus found now, if any.
    bool NeedsBus() const { return wanted_ && !connection_; }
    void Reach(const std::optional<std::string>& address);

    // The connection to wait on, while there is one.
    BusConnection* Connection() { return connection_.get(); }
    // Processes what came; the connection is let go when the bus ends.
    void Process();

  private:
    void Inhibit();
    void LetGo();
    void TakeOwnerChange(sd_bus_message* message);

    bool wanted_ = false;
    std::unique_ptr<BusConnection> connection_;
    // The screen saver's number for the hold it granted; asked: an answer is awaited.
    std::optional<std::uint32_t> cookie_;
    bool asked_ = false;
    // How many times the screen saver's name changed owner: a refusal of one since gone or
    // replaced is asked again of the one there now.
    unsigned owner_changes_ = 0;
};

}  // namespace platform
