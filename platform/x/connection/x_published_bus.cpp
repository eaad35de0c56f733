#include "platform/x/connection/x_published_bus.h"

#include <pwd.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace platform {
namespace {

// In 32-bit units, as the server counts a property's length.
constexpr std::uint32_t kLongestAddress = 256;

std::optional<std::string> UserName() {
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_name == nullptr) {
        return std::nullopt;
    }
    return std::string(found->pw_name);
}

// A reply of the server's, freed with it.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// A request's error comes back with its reply, here, not among the events.
class ErrorOut {
  public:
    ErrorOut() = default;
    ~ErrorOut() { std::free(error_); }
    ErrorOut(const ErrorOut&) = delete;
    ErrorOut& operator=(const ErrorOut&) = delete;
    xcb_generic_error_t** Out() { return &error_; }

  private:
    xcb_generic_error_t* error_ = nullptr;
};

xcb_atom_t AtomNamed(xcb_connection_t* connection, const std::string& name) {
    ErrorOut error;
    const auto reply = Own(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        error.Out()));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// `first_event`: XFixes's first event code, 0 where the server has none.
bool IsSelectionNotice(const xcb_generic_event_t* event, std::uint8_t first_event) {
    return first_event != 0 &&
           (event->response_type & 0x7f) == first_event + XCB_XFIXES_SELECTION_NOTIFY;
}

}  // namespace

PublishedBusWatch::PublishedBusWatch(const std::string& display_name,
                                     const std::string& machine_id) {
    const std::optional<std::string> user = UserName();
    if (!user || display_name.empty()) {
        return;
    }
    int screen_number = 0;
    connection_ = xcb_connect(display_name.c_str(), &screen_number);
    if (xcb_connection_has_error(connection_) != 0) {
        Forget();
        return;
    }
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (fixes != nullptr && fixes->present != 0) {
        ErrorOut version_error;
        const auto version = Own(xcb_xfixes_query_version_reply(
            connection_, xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, 0),
            version_error.Out()));
        tells_changes_ = version != nullptr;
        first_event_ = tells_changes_ ? fixes->first_event : 0;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    // The selection's name is made an atom if it is none yet, so that its first owner is told.
    selection_ = AtomNamed(connection_, "_DBUS_SESSION_BUS_SELECTION_" + *user + "_" + machine_id);
    address_property_ = AtomNamed(connection_, "_DBUS_SESSION_BUS_ADDRESS");
    if (screens.rem == 0 || selection_ == XCB_ATOM_NONE || address_property_ == XCB_ATOM_NONE) {
        Forget();
        return;
    }
    root_ = screens.data->root;
    if (!tells_changes_) {
        return;
    }
    // Asked before the first read: a change after it is told.
    xcb_xfixes_select_selection_input(connection_, root_, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection_);
}

PublishedBusWatch::~PublishedBusWatch() {
    Forget();
}

void PublishedBusWatch::Forget() {
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
    address_.reset();
    notice_queued_ = false;
    read_ = true;
}

int PublishedBusWatch::Descriptor() const {
    return connection_ != nullptr ? xcb_get_file_descriptor(connection_) : -1;
}

bool PublishedBusWatch::TakeNotices() {
    if (connection_ == nullptr) {
        return false;
    }
    bool changed = std::exchange(notice_queued_, false);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        changed = changed || IsSelectionNotice(event, first_event_);
        std::free(event);
    }
    // The server went: nothing more is published there.
    if (xcb_connection_has_error(connection_) != 0) {
        Forget();
        return true;
    }
    if (changed) {
        read_ = false;
    }
    return changed;
}

std::optional<std::string> PublishedBusWatch::Address() {
    if (connection_ != nullptr && (!read_ || !tells_changes_)) {
        address_ = ReadAddress();
        read_ = true;
        TakeQueuedNotices();
    }
    return address_;
}

// The replies are read with whatever came before them: a notice among them waits in XCB's queue,
// where the descriptor no longer tells of it.
void PublishedBusWatch::TakeQueuedNotices() {
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        if (IsSelectionNotice(event, first_event_)) {
            notice_queued_ = true;
            read_ = false;
        }
        std::free(event);
    }
}

// An owner that goes between the two reads leaves its property unread (an error, in the reply)
// and is told as a change, after which the address is read again.
std::optional<std::string> PublishedBusWatch::ReadAddress() {
    ErrorOut owner_error;
    const auto owner = Own(xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), owner_error.Out()));
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    ErrorOut property_error;
    const auto property =
        Own(xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, owner->owner, address_property_,
                                                    XCB_ATOM_STRING, 0, kLongestAddress),
                                   property_error.Out()));
    if (!property || property->type != XCB_ATOM_STRING || property->format != 8 ||
        property->bytes_after != 0) {
        return std::nullopt;
    }
    const int length = xcb_get_property_value_length(property.get());
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
    std::string address(bytes, static_cast<std::size_t>(length));
    if (address.empty() || address.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return address;
}

}  // namespace platform
