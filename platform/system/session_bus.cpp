#include "platform/system/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform {
namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

// An address of no transport: the D-Bus library refuses it without trying another.
constexpr const char* kNoBus = "disabled:";

// The bus a systemd user session runs, which the D-Bus library takes where no address is named.
bool RuntimeFolderHoldsABus() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || *folder != '/') {
        return false;
    }
    struct stat entry {};
    return stat((std::string(folder) + "/bus").c_str(), &entry) == 0 && S_ISSOCK(entry.st_mode) &&
           entry.st_uid == getuid();
}

}  // namespace

void KeepTheSessionBusUnlaunched() {
    const char* named = std::getenv(kAddressVariable);
    if ((named != nullptr && *named != '\0') || RuntimeFolderHoldsABus()) {
        return;
    }
    setenv(kAddressVariable, kNoBus, 1);
}

}  // namespace platform
