/*
 * Tests three lookups of D-Bus addresses. The first finds the session bus, trying the
 * environment's address, then a socket in the runtime folder, then what X published. The second
 * finds ibus's daemon through an address file picked by machine prefix and display. The third
 * drops every address entry that is not a socket. Environments are built with With() from the
 * member pointers below, and the files and sockets live in temporary trees.
 */
#include "platform/dbus_methods/bus_addresses.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "tests/platform/dbus_methods/method_environment_with.h"
#include "tests/support/temp_tree.h"

namespace platform {
namespace {

// A listening socket at `path`, as a user session's bus leaves it.
int ListenAt(const std::string& path) {
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most sizeof - 1 bytes into the zero-initialised address leaves its last byte NUL,
    // so sun_path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    // The socket must be bound and listening to count as a bus; the plain file written at
    // with-file/bus is passed over by the lookup.
    if (bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(socket_fd, 1) != 0) {
        close(socket_fd);
        // Each failure gives -1, which the caller's ASSERT_GE turns into a failed test before any
        // case runs.
        return -1;
    }
    return socket_fd;
}

// Pointers to MethodEnvironment's string members, paired with values in the With lists below.
constexpr auto kDisplay = &MethodEnvironment::display;
constexpr auto kWayland = &MethodEnvironment::wayland_display;
constexpr auto kConfig = &MethodEnvironment::config_home;
constexpr auto kHome = &MethodEnvironment::home;
constexpr auto kAddress = &MethodEnvironment::ibus_address;
constexpr auto kAddressFile = &MethodEnvironment::ibus_address_file;

// The session bus the environment names, else the runtime folder's, else the one X's autolaunch
// published; never one launched.
TEST(SessionBusAddress, FoundAsTheBusClientsFindIt) {
    const test::TempTree tree;
    // The space in the folder's name checks the escaping: EscapedAddressValue writes it as %20, as
    // the check a few lines down expects.
    const std::string with_bus = tree.path("with bus").string();
    const std::string with_file = tree.path("with-file").string();
    std::filesystem::create_directories(with_bus);
    // An empty regular file where the bus would be, so that folder holds something at the bus path
    // that is not a socket.
    tree.write("with-file/bus", "");
    const int bus = ListenAt(with_bus + "/bus");
    ASSERT_GE(bus, 0);
    // What X's autolaunch would hand back; the cases return it through the callback, and nullopt
    // stands for nothing published.
    const std::string on_x = "unix:path=/tmp/dbus-published,guid=0123";
    const std::string in_folder = "unix:path=" + EscapedAddressValue(with_bus + "/bus");
    EXPECT_NE(in_folder.find("with%20bus/bus"), std::string::npos) << in_folder;
    const struct {
        const char* name;
        std::string address;
        std::string runtime;
        std::optional<std::string> published;
        std::optional<std::string> found;
    } cases[] = {
        {"an address named", "unix:path=/run/user/1000/bus", with_bus, on_x,
         "unix:path=/run/user/1000/bus"},
        {"a bus in the runtime folder", "", with_bus, on_x, in_folder},
        {"published on X alone", "", "", on_x, on_x},
        {"nothing", "", "", std::nullopt, std::nullopt},
        {"a runtime folder without a bus", "", tree.root().string(), std::nullopt, std::nullopt},
        {"a plain file where the bus would be", "", with_file, on_x, on_x},
        {"a relative runtime folder", "", "with bus", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MethodEnvironment environment;
        environment.session_bus_address = c.address;
        // A relative runtime folder such as "with bus" gives no address, with nothing published to
        // fall back on.
        environment.runtime_folder = c.runtime;
        EXPECT_EQ(SessionBusAddress(environment, [&] { return c.published; }), c.found);
    }
    // The listening socket is closed only after the loop, since the runtime-folder cases need it
    // to exist while they run.
    close(bus);
}

// ibus's daemon writes its address in a file of the user's configuration folder named for the
// machine and the display; a file whose daemon is gone names no bus.
TEST(IbusAddress, TheFileOfTheRunningDaemonForThisMachineAndDisplay) {
    const test::TempTree tree;
    const std::string config = tree.path("config").string();
    const std::string home = tree.path("home").string();
    // The daemon's pid is the test's own, so the file names a running process and its address
    // counts.
    const std::string running = "IBUS_ADDRESS=unix:abstract=/tmp/ibus-1,guid=9\nIBUS_DAEMON_PID=" +
                                std::to_string(getpid()) + "\n";
    // The leading comment line in the file is skipped when IBUS_ADDRESS is read.
    tree.write("config/ibus/bus/0123-unix-7", "# written by the daemon\n" + running);
    // Found only through home/.config, the folder used when config_home is unset or relative.
    tree.write("home/.config/ibus/bus/0123-unix-3", running);
    tree.write("config/ibus/bus/0123-far-2", running);
    tree.write("config/ibus/bus/0123-unix-wayland-1", running);
    // Outside any configuration folder, this file is reached only when ibus_address_file names it.
    tree.write("other/address", running);
    // The child exits at once and waitpid reaps it, so its pid names no running daemon for the
    // display-9 file.
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    tree.write("config/ibus/bus/0123-unix-9",
               "IBUS_ADDRESS=unix:path=/tmp/old\nIBUS_DAEMON_PID=" + std::to_string(gone) + "\n");
    const std::string address = "unix:abstract=/tmp/ibus-1,guid=9";
    const struct {
        const char* name;
        MethodEnvironment environment;
        std::optional<std::string> found;
    } cases[] = {
        {"the display's file", With({{kDisplay, ":7"}, {kConfig, config}}), address},
        {"a screen of the display", With({{kDisplay, ":7.1"}, {kConfig, config}}), address},
        {"a host's display", With({{kDisplay, "far:2"}, {kConfig, config}}), address},
        {"a Wayland display", With({{kDisplay, ":7"}, {kWayland, "wayland-1"}, {kConfig, config}}),
         address},
        {"the home's configuration", With({{kDisplay, ":3"}, {kHome, home}}), address},
        {"a relative configuration folder",
         With({{kDisplay, ":3"}, {kConfig, "config"}, {kHome, home}}), address},
        {"another display", With({{kDisplay, ":8"}, {kConfig, config}}), std::nullopt},
        {"a daemon gone", With({{kDisplay, ":9"}, {kConfig, config}}), std::nullopt},
        {"the file named",
         With({{kDisplay, ":8"}, {kAddressFile, tree.path("other/address").string()}}), address},
        {"the address named",
         With({{kDisplay, ":8"}, {kAddress, "unix:path=/tmp/named"}, {kConfig, config}}),
         "unix:path=/tmp/named"},
    };
    for (const auto& c : cases) {
        // File names are "<prefix>-<host>-<display number>", with "unix" for a local display. For
        // example, ":7.1" drops its screen and reads 0123-unix-7, "far:2" reads 0123-far-2, and a
        // Wayland display replaces the number with its name, as in 0123-unix-wayland-1.
        EXPECT_EQ(IbusAddress(c.environment, "0123"), c.found) << c.name;
    }
}

// An address is connected to only where it names a socket: entries that would have the connection
// run a program are left out, from the environment, ibus's file and what X published alike.
TEST(SocketEntriesOf, KeepsTheSocketsAlone) {
    // SocketEntriesOf splits at ';' and keeps unix: and tcp: entries in their order, rejoined with
    // ';'. It drops unixexec: and x-machine-unix:, and gives nullopt when nothing is left, so ""
    // and ";" give nullopt.
    const struct {
        const char* address;
        std::optional<std::string> kept;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
        {"unix:abstract=/tmp/dbus-1,guid=9", "unix:abstract=/tmp/dbus-1,guid=9"},
        {"tcp:host=localhost,port=4000", "tcp:host=localhost,port=4000"},
        {"unixexec:path=/bin/touch,argv1=/tmp/ran", std::nullopt},
        {"x-machine-unix:machine=box", std::nullopt},
        {"unixexec:path=/bin/true;unix:path=/tmp/bus", "unix:path=/tmp/bus"},
        {"unix:path=/tmp/a;unixexec:path=/bin/true;tcp:host=h,port=1",
         "unix:path=/tmp/a;tcp:host=h,port=1"},
        {"", std::nullopt},
        {";", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SocketEntriesOf(c.address), c.kept) << c.address;
    }
    // The same program-running address is fed through each source in turn: the session bus
    // variable, X's published address, ibus_address, and an ibus file whose daemon is alive. Each
    // yields nullopt.
    const std::string runs = "unixexec:path=/bin/touch,argv1=/tmp/ran";
    MethodEnvironment named;
    named.session_bus_address = runs;
    // Here no callback is given for X's published address, so the named address is the only
    // source.
    EXPECT_EQ(SessionBusAddress(named, nullptr), std::nullopt);
    EXPECT_EQ(SessionBusAddress(MethodEnvironment(), [&] { return runs; }), std::nullopt);
    EXPECT_EQ(IbusAddress(With({{kDisplay, ":1"}, {kAddress, runs}}), "0123"), std::nullopt);
    const test::TempTree tree;
    tree.write("address",
               "IBUS_ADDRESS=" + runs + "\nIBUS_DAEMON_PID=" + std::to_string(getpid()) + "\n");
    EXPECT_EQ(IbusAddress(With({{kDisplay, ":1"}, {kAddressFile, tree.path("address").string()}}),
                          "0123"),
              std::nullopt);
}

}  // namespace
}  // namespace platform
