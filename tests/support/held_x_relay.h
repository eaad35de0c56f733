#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace test {

// A display of the test's own that relays an X server's to one client at a time, as a slow link
// does when asked: what the server sends may be held back and then handed over in one piece, so
// that a reply and the events that came after it reach the client in one read. It listens on an
// abstract socket alone, on the first free display from :4000, and ends with the object.
class HeldXRelay {
  public:
    // Relays the display `server` (":N", reached at its abstract socket).
    explicit HeldXRelay(const std::string& server);
    ~HeldXRelay();
    HeldXRelay(const HeldXRelay&) = delete;
    HeldXRelay& operator=(const HeldXRelay&) = delete;

    // ":N", or empty where the relay could not listen.
    const std::string& Display() const { return display_; }
    // From now on what the server sends is held.
    void Hold();
    // How many bytes of the server's are held.
    std::size_t Held() const;
    // Hands what is held over in one write, and relays what comes as it comes again.
    void Release();

  private:
    struct State;
    std::shared_ptr<State> state_;
    std::string display_;
};

}  // namespace test
