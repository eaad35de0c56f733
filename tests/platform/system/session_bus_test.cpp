// SDL's own D-Bus stays off for the run once the program kept it off, whichever of SDL's parts
// starts after with a session bus named; the environment is as it was. A test bus of the test's
// own tells which connections it has: none of SDL's.
#include "platform/system/session_bus.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstdlib>
#include <string>

#include "tests/support/environment_settings.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_bus.h"

namespace platform {
namespace {

// The connections the bus has besides the one asking.
int OtherConnections(const std::string& address) {
    sd_bus* bus = nullptr;
    char** names = nullptr;
    int others = -1;
    if (sd_bus_new(&bus) >= 0 && sd_bus_set_address(bus, address.c_str()) >= 0 &&
        sd_bus_set_bus_client(bus, 1) >= 0 && sd_bus_start(bus) >= 0 &&
        sd_bus_list_names(bus, &names, nullptr) >= 0) {
        others = 0;
        for (char** name = names; *name != nullptr; ++name) {
            // Unique names, the bus's own and the asking one's aside.
            others += (*name)[0] == ':' ? 1 : 0;
            free(*name);
        }
        free(names);
        others -= 1;
    }
    sd_bus_flush_close_unref(bus);
    return others;
}

TEST(KeepSdlOffTheSessionBus, SdlReachesNoBusWhicheverPartStartsAfter) {
    const test::TempTree tree;
    const test::TestBus bus(tree.root().string(), "unix:dir=" + tree.root().string());
    ASSERT_FALSE(bus.Address().empty());
    test::EnvironmentSettings environment;
    environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    ASSERT_EQ(OtherConnections(bus.Address()), 0);

    KeepSdlOffTheSessionBus();
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK), 0);
    EXPECT_EQ(OtherConnections(bus.Address()), 0) << "SDL reached the bus";
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace platform
