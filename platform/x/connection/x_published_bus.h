#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace platform {

// The D-Bus session bus that X's autolaunch published on the display for this user on this
// machine: the one a program of the session started through the X server, where nothing else
// names a bus. D-Bus's X launcher owns a selection named for the user and the machine while its
// bus runs, and keeps the bus's address in a property of the window that owns it.
//
// The watch has a connection of its own to the display, made once, on which the X server tells
// when that selection's owner changes (XFixes): the address is read again only then, and nothing
// is asked of the server meanwhile. A server without XFixes tells nothing: there the address is
// read at each ask. Only read: nothing is ever launched, and the server is never grabbed. Made,
// used and ended on one thread.
class PublishedBusWatch {
  public:
    // Nothing is watched where the display cannot be reached.
    PublishedBusWatch(const std::string& display_name, const std::string& machine_id);
    ~PublishedBusWatch();
    PublishedBusWatch(const PublishedBusWatch&) = delete;
    PublishedBusWatch& operator=(const PublishedBusWatch&) = delete;

    // To wait on for reading; -1 where nothing is watched.
    int Descriptor() const;
    // A notice came with the replies of a read and waits in the connection's queue, where the
    // descriptor does not tell of it: to be taken as if the descriptor were readable.
    bool NoticeQueued() const { return notice_queued_; }
    // Takes what the X server told, without waiting: true where the owner changed since.
    bool TakeNotices();
    // The address published now (read after each change, or at each ask where the server tells
    // no change): none where no bus is published.
    std::optional<std::string> Address();

  private:
    std::optional<std::string> ReadAddress();
    void TakeQueuedNotices();
    void Forget();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t selection_ = 0;
    std::uint32_t address_property_ = 0;
    std::uint8_t first_event_ = 0;
    // The server tells when the owner changes (it has XFixes).
    bool tells_changes_ = false;
    bool notice_queued_ = false;
    bool read_ = false;
    std::optional<std::string> address_;
};

}  // namespace platform
