#include "platform/system/session_bus.h"

#include <cstdlib>

namespace platform {
namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// An address of no transport: the D-Bus library refuses it without trying another.
constexpr const char* kNoBus = "disabled:";

}  // namespace

SessionBusHiddenFromSdl::SessionBusHiddenFromSdl() {
    if (const char* named = std::getenv(kAddressVariable)) {
        address_ = named;
    }
    setenv(kAddressVariable, kNoBus, 1);
}

SessionBusHiddenFromSdl::~SessionBusHiddenFromSdl() {
    if (address_) {
        setenv(kAddressVariable, address_->c_str(), 1);
    } else {
        unsetenv(kAddressVariable);
    }
}

}  // namespace platform
