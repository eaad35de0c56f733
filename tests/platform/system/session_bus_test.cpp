#include "platform/system/session_bus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {
namespace {

constexpr const char* kAddress = "DBUS_SESSION_BUS_ADDRESS";

std::optional<std::string> Address() {
    const char* value = std::getenv(kAddress);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void SetAddress(const std::optional<std::string>& value) {
    if (value) {
        setenv(kAddress, value->c_str(), 1);
    } else {
        unsetenv(kAddress);
    }
}

// While SDL starts, the session bus is named as none, an address the D-Bus library refuses at
// once without launching anything; after, the environment is as it was, an address named or none.
TEST(SessionBusHiddenFromSdl, NamedAsNoneWhileSdlStartsAndAsBeforeAfter) {
    const std::optional<std::string> saved = Address();
    for (const std::optional<std::string>& before :
         {std::optional<std::string>("unix:path=/run/user/1000/bus"),
          std::optional<std::string>(""), std::optional<std::string>()}) {
        SCOPED_TRACE(before.value_or("(unset)"));
        SetAddress(before);
        {
            const SessionBusHiddenFromSdl hidden;
            EXPECT_EQ(Address(), "disabled:");
        }
        EXPECT_EQ(Address(), before);
    }
    SetAddress(saved);
}

}  // namespace
}  // namespace platform
