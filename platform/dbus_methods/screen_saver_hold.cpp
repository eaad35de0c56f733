#include "platform/dbus_methods/screen_saver_hold.h"

#include <cstring>
#include <string>
#include <utility>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kProgramName = "qvarn-player";
constexpr const char* kReason = "Playing a game";
constexpr const char* kBusService = "org.freedesktop.DBus";
// The screen saver answers at once; one that does not is taken as holding nothing.
constexpr std::uint64_t kAnswerPatienceUs = 25'000'000;

}  // namespace

ScreenSaverHold::~ScreenSaverHold() {
    LetGo();
}

void ScreenSaverHold::Want(bool wanted) {
    if (wanted == wanted_) {
        return;
    }
    wanted_ = wanted;
    if (wanted_) {
        Inhibit();
    } else {
        LetGo();
    }
}

void ScreenSaverHold::Reach(const std::optional<std::string>& address) {
    if (!NeedsBus() || !address) {
        return;
    }
    connection_ = BusConnection::Open(*address);
    // Asked before the hold is: a screen saver that comes after the hold's answer is told.
    const std::string owner_changes = std::string("type='signal',sender='") + kBusService +
                                      "',interface='" + kBusService +
                                      "',member='NameOwnerChanged',arg0='" + kService + "'";
    if (connection_ && !(connection_->Listen([this](sd_bus_message* message) {
            TakeOwnerChange(message);
        }) && connection_->Match(owner_changes))) {
        connection_.reset();
    }
    Inhibit();
}

void ScreenSaverHold::Process() {
    if (connection_ && !connection_->Process()) {
        connection_.reset();
        cookie_.reset();
        asked_ = false;
    }
}

// The screen saver came, went or was replaced: a hold granted went with the one that granted it,
// and one that comes is asked for the hold.
void ScreenSaverHold::TakeOwnerChange(sd_bus_message* message) {
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    if (sd_bus_message_is_signal(message, kBusService, "NameOwnerChanged") <= 0 ||
        sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) <= 0 ||
        std::strcmp(name, kService) != 0) {
        return;
    }
    ++owner_changes_;
    cookie_.reset();
    if (wanted_ && *new_owner != '\0') {
        Inhibit();
    }
}

// Asked once a connection, and again as the screen saver comes; the answer is a number to let the
// hold go by.
void ScreenSaverHold::Inhibit() {
    if (!connection_ || asked_ || cookie_) {
        return;
    }
    asked_ = connection_->Call(
        kService, kPath, kService, "Inhibit",
        [](sd_bus_message* call) {
            return sd_bus_message_append(call, "ss", kProgramName, kReason);
        },
        [this, owner = owner_changes_](sd_bus_message* reply) {
            asked_ = false;
            std::uint32_t cookie = 0;
            if (ErrorNameOf(reply) != nullptr || sd_bus_message_read(reply, "u", &cookie) <= 0) {
                // Refused by a screen saver since gone or replaced, or by none: the one there now
                // is asked.
                if (owner != owner_changes_ && wanted_) {
                    Inhibit();
                }
                return;
            }
            cookie_ = cookie;
            // Allowed again while the answer came: let go at once.
            if (!wanted_) {
                LetGo();
            }
        },
        kAnswerPatienceUs);
}

void ScreenSaverHold::LetGo() {
    if (!connection_ || !cookie_) {
        return;
    }
    const std::uint32_t cookie = *std::exchange(cookie_, std::nullopt);
    connection_->Tell(kService, kPath, kService, "UnInhibit", [cookie](sd_bus_message* call) {
        return sd_bus_message_append(call, "u", cookie);
    });
}

}  // namespace platform
