#pragma once

#include <signal.h>

namespace platform {

// The GL library reads the replies to some of its requests without looking whether they came,
// and faults when the connection to the X server broke while it starts on the window: in SDL's
// making of the window and of its GL context. While a ConnectionLossFaults lives, a fault met
// once a connection to the X server is broken ends the process as the connection's loss does
// (EndOnConnectionLoss); any other fault is met again as it would have been. One lives at a time.
class ConnectionLossFaults {
  public:
    ConnectionLossFaults();
    ~ConnectionLossFaults();
    ConnectionLossFaults(const ConnectionLossFaults&) = delete;
    ConnectionLossFaults& operator=(const ConnectionLossFaults&) = delete;
};

}  // namespace platform
