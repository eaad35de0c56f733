/*
 * Holds the program's input context at one method's D-Bus service: its object path and the focus
 * and cursor last told. State set while no context exists is kept and replayed by Take when the
 * method makes one. Keys go out as async calls; awaited_ counts those whose answer has not come,
 * and the cookies of timed-out calls are kept in late_ until TakeLateAnswer sees their replies.
 * IsSignalOfTyping uses the path, given_keys_ and muted_ to decide which signals belong to the
 * program's typing.
 */
#include "platform/dbus_methods/bus_input_context.h"

#include <cstring>

namespace platform {

BusInputContext::BusInputContext(BusConnection& connection, const char* service,
                                 const char* interface, const char* cursor_member)
    : connection_(connection),
      service_(service),
      interface_(interface),
      cursor_member_(cursor_member) {}

void BusInputContext::Take(const char* path, const char* asks_member,
                           const BusConnection::Arguments& asks) {
    path_ = path;
    // Reset so that signals the new context sends before its first key are ignored.
    given_keys_ = false;
    // What the program asks is told first, so focus and cursor reach a context that is already set
    // up.
    Tell(asks_member, asks);
    if (focused_) {
        Tell("FocusIn");
    }
    if (cursor_) {
        SetCursor(cursor_->x, cursor_->y, cursor_->width, cursor_->height);
    }
}

bool BusInputContext::Lose() {
    // Timed-out cookies are forgotten with the context, but awaited_ is left as it is and falls
    // only as answers arrive.
    late_.clear();
    if (path_.empty()) {
        return false;
    }
    path_.clear();
    return true;
}

bool BusInputContext::TakeLateAnswer(sd_bus_message* message) {
    std::uint8_t type = 0;
    std::uint64_t cookie = 0;
    if (sd_bus_message_get_type(message, &type) < 0 ||
        (type != SD_BUS_MESSAGE_METHOD_RETURN && type != SD_BUS_MESSAGE_METHOD_ERROR) ||
        sd_bus_message_get_reply_cookie(message, &cookie) < 0) {
        return false;
    }
    // Returns true for any method return or error carrying a reply cookie, erasing that cookie
    // when it was one of the late ones.
    late_.erase(cookie);
    return true;
}

bool BusInputContext::IsSignalOfTyping(sd_bus_message* message, const char* member) const {
    const char* path = sd_bus_message_get_path(message);
    return given_keys_ && !muted_ && !path_.empty() && path != nullptr && path_ == path &&
           sd_bus_message_is_signal(message, interface_, member) > 0;
}

// The method let the key go unanswered past its patience: it is taken as gone, and its answer,
// should it come, is awaited still.
void BusInputContext::NoteLate(sd_bus_message* timed_out) {
    // Silence is recorded even when the context is already gone; only the cookie depends on there
    // still being one.
    silent_ = true;
    std::uint64_t cookie = 0;
    if (IsMade() && sd_bus_message_get_reply_cookie(timed_out, &cookie) >= 0) {
        late_.insert(cookie);
    }
}

// Without a path nothing is sent and the result is false, so the focus and cursor setters just
// record their values until Take.
bool BusInputContext::Tell(const char* member, const BusConnection::Arguments& arguments) {
    return !path_.empty() &&
           connection_.Tell(service_, path_.c_str(), interface_, member, arguments);
}

void BusInputContext::SetFocus(bool focused) {
    // Repeated focus changes to the same value send nothing.
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    Tell(focused ? "FocusIn" : "FocusOut");
}

void BusInputContext::SetCursor(int x, int y, int width, int height) {
    // Stored before sending, so a context made later gets the last cursor from Take.
    cursor_ = Rect{x, y, width, height};
    Tell(cursor_member_, [&](sd_bus_message* call) {
        return sd_bus_message_append(call, "iiii", x, y, width, height);
    });
}

void BusInputContext::ProcessKey(const BusConnection::Arguments& key, WaitingKeys::Number number,
                                 MethodListener& listener) {
    // The reply callback captures this and listener by reference, so both must outlive any call
    // still pending on the connection.
    const bool sent =
        IsMade() &&
        connection_.Call(
            service_, path_.c_str(), interface_, "ProcessKeyEvent", key,
            [this, number, &listener](sd_bus_message* reply) {
                // Every answer lowers the count, whether it is a reply, an error or a timeout.
                --awaited_;
                int handled = 0;
                const char* error = ErrorNameOf(reply);
                const bool answered =
                    error == nullptr && sd_bus_message_read(reply, "b", &handled) > 0;
                // A timeout delivers a NoReply error, so this key's cookie joins late_ and the
                // context becomes silent.
                if (error != nullptr && std::strcmp(error, SD_BUS_ERROR_NO_REPLY) == 0) {
                    NoteLate(reply);
                }
                listener.OnKeyAnswer(number, answered && handled != 0);
            },
            kKeyAnswerPatienceUs);
    given_keys_ = given_keys_ || sent;
    // A key that could not be sent is not counted and is answered at once as not handled.
    awaited_ += sent ? 1 : 0;
    if (!sent) {
        listener.OnKeyAnswer(number, false);
    }
}

}  // namespace platform
