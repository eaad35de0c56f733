#include "platform/dbus_methods/screen_saver_hold.h"

#include <utility>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kProgramName = "qvarn-player";
constexpr const char* kReason = "Playing a game";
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
    Inhibit();
}

void ScreenSaverHold::Process() {
    if (connection_ && !connection_->Process()) {
        connection_.reset();
        cookie_.reset();
        asked_ = false;
    }
}

// Asked once a connection; the answer is a number to let the hold go by.
void ScreenSaverHold::Inhibit() {
    if (!connection_ || asked_ || cookie_) {
        return;
    }
    asked_ = connection_->Call(
        kService, kPath, kService, "Inhibit",
        [](sd_bus_message* call) {
            return sd_bus_message_append(call, "ss", kProgramName, kReason);
        },
        [this](sd_bus_message* reply) {
            asked_ = false;
            std::uint32_t cookie = 0;
            if (ErrorNameOf(reply) != nullptr || sd_bus_message_read(reply, "u", &cookie) <= 0) {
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
