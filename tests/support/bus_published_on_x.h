#pragma once

#include <cstdint>
#include <string>

struct xcb_connection_t;

namespace test {

// A bus address published on an X display as D-Bus's X launcher publishes it: a window of the
// test's own connection owns the selection named for the user and the machine, and holds the
// address in its _DBUS_SESSION_BUS_ADDRESS property. The selection is given up with the object.
// A server that ended meanwhile is no fault of the test's: the connection is XCB's, which leaves
// the process be.
class BusPublishedOnX {
  public:
    BusPublishedOnX(const std::string& display, const std::string& address);
    ~BusPublishedOnX();
    BusPublishedOnX(const BusPublishedOnX&) = delete;
    BusPublishedOnX& operator=(const BusPublishedOnX&) = delete;

    bool IsPublished() const { return window_ != 0; }

  private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
};

}  // namespace test
