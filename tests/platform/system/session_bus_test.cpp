#include "platform/system/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"

namespace platform {
namespace {

// Sets (or, with nullopt, unsets) the two variables the bus is found by, and puts back what was
// there.
class BusEnvironment {
  public:
    BusEnvironment(std::optional<std::string> address, std::optional<std::string> runtime) {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.emplace_back(value != nullptr ? std::optional<std::string>(value)
                                                 : std::nullopt);
        }
        Set(kNames[0], address);
        Set(kNames[1], runtime);
    }
    ~BusEnvironment() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            Set(kNames[i], saved_[i]);
        }
    }
    BusEnvironment(const BusEnvironment&) = delete;
    BusEnvironment& operator=(const BusEnvironment&) = delete;

  private:
    static constexpr const char* kNames[] = {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"};

    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::vector<std::optional<std::string>> saved_;
};

// A listening socket at `path`, as a user session's bus leaves it.
int ListenAt(const std::string& path) {
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(socket_fd, 1) != 0) {
        close(socket_fd);
        return -1;
    }
    return socket_fd;
}

// A bus the environment names or the runtime folder holds is kept; where neither is, none is to
// be launched: the address named is one the D-Bus library refuses at once.
TEST(SessionBus, OnlyWhereNoBusIsThereIsTheAddressNamedAsNone) {
    const test::TempTree tree;
    const std::string with_bus = tree.path("with-bus").string();
    const std::string with_file = tree.path("with-file").string();
    std::filesystem::create_directories(with_bus);
    tree.write("with-file/bus", "");
    const int bus = ListenAt(with_bus + "/bus");
    ASSERT_GE(bus, 0);
    const struct {
        const char* name;
        std::optional<std::string> address;
        std::optional<std::string> runtime;
        std::string address_after;
    } cases[] = {
        {"an address named", "unix:path=/run/user/1000/bus", std::nullopt,
         "unix:path=/run/user/1000/bus"},
        {"a bus in the runtime folder", std::nullopt, with_bus, ""},
        {"an empty address, a bus in the runtime folder", "", with_bus, ""},
        {"nothing", std::nullopt, std::nullopt, "disabled:"},
        {"an empty address", "", std::nullopt, "disabled:"},
        {"a runtime folder without a bus", std::nullopt, tree.root().string(), "disabled:"},
        {"a plain file where the bus would be", std::nullopt, with_file, "disabled:"},
        {"a relative runtime folder", std::nullopt, "with-bus", "disabled:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BusEnvironment environment(c.address, c.runtime);
        KeepTheSessionBusUnlaunched();
        const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_EQ(after != nullptr ? std::string(after) : std::string(), c.address_after);
    }
    close(bus);
}

}  // namespace
}  // namespace platform
