#include "platform/system/session_bus.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// An address of no transport: the D-Bus library refuses it without trying another.
constexpr const char* kNoBus = "disabled:";

}  // namespace

void KeepSdlOffTheSessionBus() {
    static bool kept = false;
    if (kept) {
        return;
    }
    kept = true;
    std::optional<std::string> address;
    if (const char* named = std::getenv(kAddressVariable)) {
        address = named;
    }
    setenv(kAddressVariable, kNoBus, 1);
    // SDL tries its D-Bus at every start, a start of no part among them.
    SDL_InitSubSystem(0);
    if (address) {
        setenv(kAddressVariable, address->c_str(), 1);
    } else {
        unsetenv(kAddressVariable);
    }
}

}  // namespace platform
