#pragma once

#include <optional>
#include <string>

namespace platform {

// SDL reaches the input methods of the session bus by itself as it starts (and would have the
// D-Bus library launch a bus through the X server where none is named): it waits a fixed time for
// each key's answer and then takes the key as no method's, and nothing of the program can reach
// it. The program speaks to those methods itself. While this lives, the session bus is named as
// none, so that SDL's connection fails at once and SDL does not try again; the address the
// environment had is put back after. Make one around SDL's first start, on the thread that starts
// it, before other threads read the environment.
class SessionBusHiddenFromSdl {
  public:
    SessionBusHiddenFromSdl();
    ~SessionBusHiddenFromSdl();
    SessionBusHiddenFromSdl(const SessionBusHiddenFromSdl&) = delete;
    SessionBusHiddenFromSdl& operator=(const SessionBusHiddenFromSdl&) = delete;

  private:
    std::optional<std::string> address_;
};

}  // namespace platform
