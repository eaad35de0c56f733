// SDL stays off the session bus for the whole run, however the desktop names its input method:
// its own input method would take the keys the program's takes, and its screen-saver hold would
// go beside the program's. The window started as the program starts it, on an X server and a
// session bus of the test's own, with ibus and fcitx5 standing by and the desktop's screen saver
// on the bus: the screen saver is held once, by the program, and only the program's own input
// method (where one is named for the program) reaches a method. SDL keeps what its first start in
// a process made of its D-Bus for the run, and it is the program's first start that is checked:
// each case runs in a process of its own, whatever cases ran before it.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbus_methods/bus_addresses.h"
#include "platform/dbus_methods/bus_method.h"
#include "platform/dbus_methods/method_environment.h"
#include "platform/system/machine_id.h"
#include "platform/window/joypads.h"
#include "platform/window/window.h"
#include "tests/platform/dbus_methods/method_environment_with.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/case_own_process.h"
#include "tests/support/environment_settings.h"
#include "tests/support/fake_bus_service.h"
#include "tests/support/fake_ibus.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_bus.h"
#include "tests/support/virtual_screen.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

enum class Reached { kNone, kIbus, kFcitx5 };

struct Desktop {
    const char* name;
    // The input method the desktop names for programs (XMODIFIERS).
    const char* modifiers;
    // The method the program's own services reach.
    Reached reached;
    // SDL's joypads start before its video.
    bool joypads_first = false;
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

class WindowOnTheSessionBus : public testing::TestWithParam<Desktop> {
  protected:
    void SetUp() override {
        if (std::getenv("QVARN_XVFB") == nullptr) {
            GTEST_SKIP() << "no X server: QVARN_XVFB names none";
        }
        if (!test::IsTheCasesOwnProcess()) {
            return;
        }
        screen_.emplace();
        ASSERT_FALSE(screen_->Display().empty()) << "Xvfb did not start";
        platform::UnsetMethodVariables(environment_);
        environment_.Set("DISPLAY", screen_->Display());
        environment_.Set("SDL_VIDEODRIVER", "x11");
        environment_.Set("XDG_CONFIG_HOME", tree_.path("config").string());
        environment_.Set("XMODIFIERS", GetParam().modifiers);
    }

    test::TempTree tree_;
    test::EnvironmentSettings environment_;
    std::optional<test::VirtualScreen> screen_;
};

TEST_P(WindowOnTheSessionBus, OnlyTheProgramReachesTheBus) {
    if (!test::IsTheCasesOwnProcess()) {
        test::RunCaseInItsOwnProcess();
        return;
    }
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    test::FakeBusService screen_saver(bus.Address(), "org.freedesktop.ScreenSaver");
    screen_saver.Answer(
        "Inhibit", [](sd_bus_message* call) { return sd_bus_reply_method_return(call, "u", 1u); });
    test::FakeBusService fcitx5(bus.Address(), "org.fcitx.Fcitx5");
    fcitx5.Answer("CreateInputContext", [](sd_bus_message* call) {
        return sd_bus_reply_method_return(call, "o", "/org/freedesktop/portal/inputcontext/1");
    });
    test::FakeIbus ibus(tree_.root().string());
    const std::string ibus_file = platform::IbusAddressFile(
        platform::ReadMethodEnvironment(), platform::LocalMachineId().value_or("machine-id"));
    tree_.write(std::filesystem::relative(ibus_file, tree_.root()).string(), ibus.AddressFile());

    if (GetParam().joypads_first) {
        ASSERT_TRUE(platform::StartJoypads());
    }
    // As the program opens its window: the screen saver not allowed meanwhile.
    platform::SetScreenSaverAllowed(false);
    platform::WindowRequest request;
    request.gl = false;
    platform::Window* window = platform::OpenWindow(request);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(test::WaitUntil(
        [&] { return screen_saver.Calls() == std::vector<std::string>{"Inhibit qvarn-player"}; },
        kPatience))
        << testing::PrintToString(screen_saver.Calls());
    const Reached reached = GetParam().reached;
    if (reached != Reached::kNone) {
        EXPECT_TRUE(test::WaitUntil(platform::IsBusMethodReached, kPatience));
    }
    // SDL asks as its video starts, and waits for the answers: all it asked is there by now.
    EXPECT_EQ(ibus.Connections(), reached == Reached::kIbus ? 1 : 0);
    const std::vector<std::string> fcitx5_calls = fcitx5.Calls();
    EXPECT_EQ(std::count(fcitx5_calls.begin(), fcitx5_calls.end(), "CreateInputContext"),
              reached == Reached::kFcitx5 ? 1 : 0)
        << testing::PrintToString(fcitx5_calls);
    platform::CloseWindow(window);
    platform::SetScreenSaverAllowed(true);
    if (GetParam().joypads_first) {
        platform::EndJoypads();
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowOnTheSessionBus,
                         testing::Values(Desktop{"NoMethodNamed", "", Reached::kIbus},
                                         Desktop{"AnotherMethod", "@im=none", Reached::kNone},
                                         Desktop{"Fcitx", "@im=fcitx", Reached::kFcitx5},
                                         Desktop{"JoypadsFirst", "@im=none", Reached::kNone, true}),
                         [](const testing::TestParamInfo<Desktop>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
