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
    given_keys_ = false;
    Tell(asks_member, asks);
    if (focused_) {
        Tell("FocusIn");
    }
    if (cursor_) {
        SetCursor(cursor_->x, cursor_->y, cursor_->width, cursor_->height);
    }
}

bool BusInputContext::Lose() {
    if (path_.empty()) {
        return false;
    }
    path_.clear();
    return true;
}

bool BusInputContext::IsSignalOfTyping(sd_bus_message* message, const char* member) const {
    const char* path = sd_bus_message_get_path(message);
    return given_keys_ && !path_.empty() && path != nullptr && path_ == path &&
           sd_bus_message_is_signal(message, interface_, member) > 0;
}

bool BusInputContext::Tell(const char* member, const BusConnection::Arguments& arguments) {
    return !path_.empty() &&
           connection_.Tell(service_, path_.c_str(), interface_, member, arguments);
}

void BusInputContext::SetFocus(bool focused) {
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    Tell(focused ? "FocusIn" : "FocusOut");
}

void BusInputContext::SetCursor(int x, int y, int width, int height) {
    cursor_ = Rect{x, y, width, height};
    Tell(cursor_member_, [&](sd_bus_message* call) {
        return sd_bus_message_append(call, "iiii", x, y, width, height);
    });
}

void BusInputContext::ProcessKey(const BusConnection::Arguments& key, WaitingKeys::Number number,
                                 MethodListener& listener) {
    const bool sent =
        IsMade() && connection_.Call(
                        service_, path_.c_str(), interface_, "ProcessKeyEvent", key,
                        [this, number, &listener](sd_bus_message* reply) {
                            int handled = 0;
                            const char* error = ErrorNameOf(reply);
                            const bool answered =
                                error == nullptr && sd_bus_message_read(reply, "b", &handled) > 0;
                            silent_ = silent_ || (error != nullptr &&
                                                  std::strcmp(error, SD_BUS_ERROR_NO_REPLY) == 0);
                            listener.OnKeyAnswer(number, answered && handled != 0);
                        },
                        kKeyAnswerPatienceUs);
    given_keys_ = given_keys_ || sent;
    if (!sent) {
        listener.OnKeyAnswer(number, false);
    }
}

}  // namespace platform
