#pragma once

#include <sys/types.h>

#include <string>

namespace test {

// A D-Bus session bus of the test's own: a daemon listening where `listen` says (a D-Bus listen
// address, such as "unix:path=/run/.../bus" or "unix:dir=FOLDER"), that starts no service on
// demand, so that nothing asked for on it is started beside the test's own. It ends with the
// object.
class TestBus {
  public:
    // The daemon's configuration is written into `folder`.
    TestBus(const std::string& folder, const std::string& listen);
    ~TestBus();
    TestBus(const TestBus&) = delete;
    TestBus& operator=(const TestBus&) = delete;

    // Empty where the daemon did not start.
    const std::string& Address() const { return address_; }

    // The configuration of such a bus, for a daemon another program starts (D-Bus's X launcher).
    static std::string Configuration(const std::string& listen);

  private:
    pid_t daemon_ = -1;
    std::string address_;
};

}  // namespace test
