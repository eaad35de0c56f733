// The thread of the program's D-Bus services waits on events: where no method runs it does not
// wake while nothing changes (with a session bus and no method on it, with a bus that refuses the
// program, with no bus at all, with an address published on X where nothing answers), and a
// method or a bus that comes later, or a method that quits and starts again, is reached as it
// comes, also where inotify is used up (on an X server without XFixes, the bus published on it at
// the start and at each sign). fcitx5 slow to make the program's context is reached with the
// context it makes, and a context made and not taken is destroyed. The screen saver is held off
// over the session bus while the game asks, by the one that comes on the bus after a hold was
// refused too.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include "platform/dbus_methods/bus_method.h"

#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dbus_methods/bus_addresses.h"
#include "platform/dbus_methods/bus_method_client.h"
#include "platform/dbus_methods/method_environment.h"
#include "platform/system/machine_id.h"
#include "tests/platform/dbus_methods/method_environment_with.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/bus_published_on_x.h"
#include "tests/support/environment_settings.h"
#include "tests/support/fake_bus_service.h"
#include "tests/support/fake_ibus.h"
#include "tests/support/inotify_limit.h"
#include "tests/support/temp_tree.h"
#include "tests/support/test_bus.h"
#include "tests/support/thread_wait.h"
#include "tests/support/virtual_screen.h"

namespace platform {
namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

constexpr auto kPatience = std::chrono::seconds(60);
constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";

// A service on a bus that answers `member` as `answerer` says: its name is taken once the answer
// is set, so that no call reaches it before.
std::unique_ptr<test::FakeBusService> ServiceOn(const std::string& address, const std::string& name,
                                                const std::string& member,
                                                test::FakeBusService::Answerer answerer) {
    auto service = std::make_unique<test::FakeBusService>(address, name, false);
    service->Answer(member, std::move(answerer));
    service->TakeName();
    return service;
}

// The number of the calls of `member` a service was made.
int CallsOf(const test::FakeBusService& service, const std::string& member) {
    int count = 0;
    for (const std::string& call : service.Calls()) {
        count += call == member || call.rfind(member + " ", 0) == 0 ? 1 : 0;
    }
    return count;
}

// A context made as fcitx5 makes it, answering `call`.
int ReplyWithContext(sd_bus_message* call, const std::string& path) {
    sd_bus_message* reply = nullptr;
    const std::uint8_t uuid[16] = {};
    int r = sd_bus_message_new_method_return(call, &reply);
    r = r < 0 ? r : sd_bus_message_append(reply, "o", path.c_str());
    r = r < 0 ? r : sd_bus_message_append_array(reply, 'y', uuid, sizeof uuid);
    r = r < 0 ? r : sd_bus_send(nullptr, reply, nullptr);
    sd_bus_message_unref(reply);
    return r;
}

// fcitx5 on a bus, as the program asks it for its context: it refuses the first `refusals`
// asks, then makes one.
std::unique_ptr<test::FakeBusService> Fcitx5On(const std::string& address, int refusals = 0) {
    auto left = std::make_shared<int>(refusals);
    return ServiceOn(
        address, "org.fcitx.Fcitx5", "CreateInputContext", [left](sd_bus_message* call) {
            if ((*left)-- > 0) {
                return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_FAILED, "not now");
            }
            return ReplyWithContext(call, "/org/freedesktop/portal/inputcontext/1");
        });
}

// The desktop's screen saver, granting each hold the number 7.
std::unique_ptr<test::FakeBusService> ScreenSaverOn(const std::string& address) {
    return ServiceOn(address, kScreenSaver, "Inhibit", [](sd_bus_message* call) {
        return sd_bus_reply_method_return(call, "u", 7u);
    });
}

class BusServicesTest : public testing::Test {
  protected:
    void SetUp() override {
        UnsetMethodVariables(environment_);
        std::filesystem::create_directories(tree_.path("run"));
        environment_.Set("XDG_RUNTIME_DIR", tree_.path("run").string());
        environment_.Set("XDG_CONFIG_HOME", tree_.path("config").string());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    }

    void TearDown() override {
        EndBusMethod();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // As the window starts the services, with the screen saver held.
    static void Start() {
        StartBusMethod();
        HoldScreenSaverOverBus(true);
    }

    // The services' thread wakes no more once its start is over: its count of switches stays
    // still over a second, and then over three more. Where inotify is used up, a run of these
    // cases under its limit, the thread looks at the paths it cannot watch every few seconds:
    // there its coming to rest is asked, not its sleep.
    static testing::AssertionResult StaysAsleep() {
        pid_t thread = -1;
        if (!test::WaitUntil([&] { return (thread = test::ThreadNamed("qvarn-dbus")) > 0; },
                             kPatience)) {
            return testing::AssertionFailure() << "no thread of the services";
        }
        const auto still_over = [thread](std::chrono::milliseconds span) {
            const long before = test::ThreadSwitches(thread);
            std::this_thread::sleep_for(span);
            return test::ThreadSwitches(thread) - before;
        };
        if (!test::WaitUntil([&] { return still_over(1s) == 0; }, kPatience)) {
            return testing::AssertionFailure() << "the thread never stayed still for a second";
        }
        if (!test::InotifyLimitInForce().empty()) {
            return testing::AssertionSuccess();
        }
        const long woken = still_over(3s);
        if (woken != 0) {
            return testing::AssertionFailure() << woken << " wake-ups in 3 s with nothing changed";
        }
        return testing::AssertionSuccess();
    }

    static bool CallsBecome(const test::FakeBusService& service,
                            const std::vector<std::string>& calls) {
        return test::WaitUntil([&] { return service.Calls() == calls; }, kPatience);
    }

    test::TempTree tree_;
    test::EnvironmentSettings environment_;
};

// Held while the game asks, let go when it allows the screen saver again, and at the end.
TEST_F(BusServicesTest, TheScreenSaverIsHeldOverTheSessionBusWhileTheGameAsks) {
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    const auto screen_saver = ScreenSaverOn(bus.Address());
    ASSERT_TRUE(screen_saver->IsUp());

    Start();
    ASSERT_TRUE(CallsBecome(*screen_saver, {"Inhibit qvarn-player"}));
    HoldScreenSaverOverBus(false);
    ASSERT_TRUE(CallsBecome(*screen_saver, {"Inhibit qvarn-player", "UnInhibit 7"}));
    HoldScreenSaverOverBus(true);
    ASSERT_TRUE(CallsBecome(*screen_saver,
                            {"Inhibit qvarn-player", "UnInhibit 7", "Inhibit qvarn-player"}));
    // Let go by name where the screen saver's answer came before the end, else by the
    // connection's end, which lets its holds go.
    EndBusMethod();
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            const std::vector<std::string> calls = screen_saver->Calls();
            return calls.size() >= 4 && calls.back() == "Gone" &&
                   (calls.size() == 4 || (calls.size() == 5 && calls[3] == "UnInhibit 7"));
        },
        kPatience))
        << testing::PrintToString(screen_saver->Calls());
}

// A session bus that comes in the runtime folder after the hold was asked for is asked then.
TEST_F(BusServicesTest, TheHoldReachesASessionBusThatComesLater) {
    Start();
    const std::string staged = tree_.path("staged/bus").string();
    std::filesystem::create_directories(tree_.path("staged"));
    const test::TestBus bus(tree_.root().string(), "unix:path=" + staged);
    ASSERT_FALSE(bus.Address().empty());
    const auto screen_saver = ScreenSaverOn(bus.Address());
    ASSERT_TRUE(screen_saver->IsUp());
    std::filesystem::rename(staged, tree_.path("run/bus"));
    EXPECT_TRUE(CallsBecome(*screen_saver, {"Inhibit qvarn-player"}));
}

// fcitx5 that cannot make the program's context at first is asked again while it is on the bus.
TEST_F(BusServicesTest, Fcitx5ThatRefusesTheFirstContextIsAskedAgain) {
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    environment_.Set("SDL_IM_MODULE", "fcitx");
    const auto fcitx5 = Fcitx5On(bus.Address(), 2);
    ASSERT_TRUE(fcitx5->IsUp());
    Start();
    EXPECT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
}

// ibus that quits and starts again later, writing its address file anew: the look its
// connection's end brings finds the old file's dead socket, and the new file is told as it comes.
TEST_F(BusServicesTest, IbusThatQuitsAndStartsAgainLaterIsReachedAgain) {
    environment_.Set("SDL_IM_MODULE", "ibus");
    environment_.Set("IBUS_ADDRESS_FILE", tree_.path("ibus-address").string());
    std::optional<test::FakeIbus> method(std::in_place, tree_.root().string());
    tree_.write("ibus-address", method->AddressFile());
    Start();
    ASSERT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
    method->Close();
    ASSERT_TRUE(test::WaitUntil([] { return !IsBusMethodReached(); }, kPatience));
    method.reset();
    ASSERT_TRUE(StaysAsleep()) << "the old file's socket is dead";
    std::filesystem::create_directories(tree_.path("again"));
    test::FakeIbus again(tree_.path("again").string());
    tree_.write("ibus-address", again.AddressFile());
    EXPECT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
}

// A screen saver that refused the hold and left: the one that comes on the bus after is asked.
TEST_F(BusServicesTest, AScreenSaverThatComesAfterTheHoldWasRefusedIsAsked) {
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    auto refusing = ServiceOn(bus.Address(), kScreenSaver, "Inhibit", [](sd_bus_message* call) {
        return sd_bus_reply_method_errorf(call, SD_BUS_ERROR_FAILED, "not now");
    });
    ASSERT_TRUE(refusing->IsUp());
    Start();
    ASSERT_TRUE(CallsBecome(*refusing, {"Inhibit qvarn-player"}));
    refusing.reset();
    const auto screen_saver = ScreenSaverOn(bus.Address());
    ASSERT_TRUE(screen_saver->IsUp());
    EXPECT_TRUE(CallsBecome(*screen_saver, {"Inhibit qvarn-player"}));
}

// fcitx5 that makes the program's context past the time the program gives it: the context is
// taken as it comes, and fcitx5 is not asked for another meanwhile.
TEST_F(BusServicesTest, Fcitx5SlowToMakeTheContextIsReachedWithTheContextItMakes) {
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    environment_.Set("SDL_IM_MODULE", "fcitx");
    const auto fcitx5 = ServiceOn(
        bus.Address(), "org.fcitx.Fcitx5", "CreateInputContext", [](sd_bus_message* call) {
            std::this_thread::sleep_for(std::chrono::microseconds(kContextPatienceUs) + 1s);
            return ReplyWithContext(call, "/org/freedesktop/portal/inputcontext/1");
        });
    ASSERT_TRUE(fcitx5->IsUp());
    Start();
    EXPECT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
    EXPECT_EQ(CallsOf(*fcitx5, "CreateInputContext"), 1);
    EXPECT_EQ(CallsOf(*fcitx5, "DestroyIC"), 0);
}

// A context made by an fcitx5 that gave its name up meanwhile is destroyed at it, and the context
// of the fcitx5 on the bus now is the one taken.
TEST_F(BusServicesTest, AContextMadeByAnFcitx5ThatLeftItsNameIsDestroyed) {
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    environment_.Set("SDL_IM_MODULE", "fcitx");
    std::atomic<bool> name_left{false};
    std::atomic<bool> answer{false};
    const auto leaving = ServiceOn(
        bus.Address(), "org.fcitx.Fcitx5", "CreateInputContext", [&](sd_bus_message* call) {
            sd_bus_release_name(sd_bus_message_get_bus(call), "org.fcitx.Fcitx5");
            name_left = true;
            test::WaitUntil([&] { return answer.load(); }, kPatience);
            return ReplyWithContext(call, "/org/freedesktop/portal/inputcontext/1");
        });
    ASSERT_TRUE(leaving->IsUp());
    Start();
    const bool left = test::WaitUntil([&] { return name_left.load(); }, kPatience);
    const auto fcitx5 = Fcitx5On(bus.Address());
    const bool reached = left && fcitx5->IsUp() && test::WaitUntil(IsBusMethodReached, kPatience);
    answer = true;
    ASSERT_TRUE(reached);
    EXPECT_TRUE(CallsBecome(*leaving, {"CreateInputContext", "DestroyIC"}))
        << testing::PrintToString(leaving->Calls());
    EXPECT_EQ(CallsOf(*fcitx5, "CreateInputContext"), 1) << testing::PrintToString(fcitx5->Calls());
    EXPECT_EQ(CallsOf(*fcitx5, "DestroyIC"), 0);
}

class BusServicesOnAnXServer : public BusServicesTest {
  protected:
    void SetUp() override { SetUpOn({}); }

    // On an X server without the extensions named.
    void SetUpOn(const std::vector<std::string>& extensions_off) {
        if (std::getenv("QVARN_XVFB") == nullptr) {
            GTEST_SKIP() << "no X server: QVARN_XVFB names none";
        }
        screen_.emplace(test::VirtualScreen::Desktop::kBare, 1280, 1024, 24,
                        std::filesystem::path(), extensions_off);
        ASSERT_FALSE(screen_->Display().empty()) << "Xvfb did not start";
        BusServicesTest::SetUp();
        environment_.Set("DISPLAY", screen_->Display());
    }

    std::optional<test::VirtualScreen> screen_;
};

TEST_F(BusServicesOnAnXServer, NoWakeUpWithASessionBusAndNoMethodOnIt) {
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    Start();
    EXPECT_TRUE(StaysAsleep());
}

// The bus refuses the program's connection (a tcp bus asks for what the program does not show):
// it is not asked again until a sign comes.
TEST_F(BusServicesOnAnXServer, NoWakeUpWithATcpSessionBusThatRefusesTheProgram) {
    const test::TestBus bus(tree_.root().string(), "tcp:host=127.0.0.1,bind=127.0.0.1,port=0");
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    Start();
    EXPECT_TRUE(StaysAsleep());
}

TEST_F(BusServicesOnAnXServer, NoWakeUpWithNoBusAtAll) {
    Start();
    EXPECT_TRUE(StaysAsleep());
}

TEST_F(BusServicesOnAnXServer, NoWakeUpWhereXPublishesABusNothingAnswers) {
    const test::BusPublishedOnX published(screen_->Display(),
                                          "unix:path=" + tree_.path("no-bus").string());
    ASSERT_TRUE(published.IsPublished());
    Start();
    EXPECT_TRUE(StaysAsleep());
}

TEST_F(BusServicesOnAnXServer, NoWakeUpWithIbusReached) {
    test::FakeIbus method(tree_.root().string());
    tree_.write("ibus-address", method.AddressFile());
    environment_.Set("IBUS_ADDRESS_FILE", tree_.path("ibus-address").string());
    Start();
    ASSERT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
    EXPECT_TRUE(StaysAsleep());
}

// ibus started after the game, its address folder not there yet: reached as it writes its file.
TEST_F(BusServicesOnAnXServer, IbusStartedLaterIsReachedAsItWritesItsAddress) {
    Start();
    ASSERT_TRUE(StaysAsleep());
    test::FakeIbus method(tree_.root().string());
    const std::string file =
        IbusAddressFile(ReadMethodEnvironment(), LocalMachineId().value_or("machine-id"));
    ASSERT_EQ(file.rfind(tree_.path("config").string(), 0), 0u) << file;
    tree_.write(std::filesystem::relative(file, tree_.root()).string(), method.AddressFile());
    EXPECT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
}

// A session bus that comes in the runtime folder, and fcitx5 that comes on it after.
TEST_F(BusServicesOnAnXServer, ABusInTheRuntimeFolderAndFcitx5OnItAreReachedAsTheyCome) {
    environment_.Set("SDL_IM_MODULE", "fcitx");
    Start();
    ASSERT_TRUE(StaysAsleep());
    const test::TestBus bus(tree_.root().string(), "unix:path=" + tree_.path("run/bus").string());
    ASSERT_FALSE(bus.Address().empty());
    ASSERT_TRUE(StaysAsleep()) << "the bus has no fcitx5";
    const auto fcitx5 = Fcitx5On(bus.Address());
    EXPECT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
}

// A bus X's autolaunch publishes after the game started.
TEST_F(BusServicesOnAnXServer, ABusPublishedOnXLaterIsReached) {
    environment_.Set("SDL_IM_MODULE", "fcitx");
    Start();
    ASSERT_TRUE(StaysAsleep());
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    const auto fcitx5 = Fcitx5On(bus.Address());
    const auto screen_saver = ScreenSaverOn(bus.Address());
    const test::BusPublishedOnX published(screen_->Display(), bus.Address());
    ASSERT_TRUE(published.IsPublished());
    EXPECT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
    EXPECT_TRUE(CallsBecome(*screen_saver, {"Inhibit qvarn-player"}));
}

struct Limit {
    const char* name;
    const char* limit;
};

class BusServicesUnderInotifyLimit : public testing::TestWithParam<Limit> {};

// The cases of what comes later, where inotify is used up (no instance, or no watch, in a user
// namespace of their own): the paths without a watch are looked at every few seconds.
TEST_P(BusServicesUnderInotifyLimit, WhatComesLaterIsReached) {
    const test::LimitedRun run = test::RunUnderInotifyLimit(
        "BusServicesTest.TheHoldReachesASessionBusThatComesLater:"
        "BusServicesTest.IbusThatQuitsAndStartsAgainLaterIsReachedAgain:"
        "BusServicesOnAnXServer.IbusStartedLaterIsReachedAsItWritesItsAddress:"
        "BusServicesOnAnXServer.ABusInTheRuntimeFolderAndFcitx5OnItAreReachedAsTheyCome",
        GetParam().limit, 0);
    if (!run.exit_status) {
        GTEST_SKIP() << "no user namespace of the test's own here: " << run.refusal;
    }
    EXPECT_EQ(*run.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, BusServicesUnderInotifyLimit,
                         testing::Values(Limit{"NoInstance", "instances"},
                                         Limit{"NoWatch", "watches"}),
                         [](const testing::TestParamInfo<Limit>& info) { return info.param.name; });

// A screen saver that comes on the bus after the game asked for the hold is asked then.
TEST_F(BusServicesOnAnXServer, AScreenSaverThatComesOnTheBusLaterIsAsked) {
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    environment_.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    Start();
    ASSERT_TRUE(StaysAsleep());
    const auto screen_saver = ScreenSaverOn(bus.Address());
    ASSERT_TRUE(screen_saver->IsUp());
    EXPECT_TRUE(CallsBecome(*screen_saver, {"Inhibit qvarn-player"}));
}

// An X server without XFixes tells nothing of the bus published on it: that bus is read at the
// start, and again at each sign that a bus may be there.
class BusServicesWithoutXFixes : public BusServicesOnAnXServer {
  protected:
    void SetUp() override { SetUpOn({"XFIXES"}); }
};

TEST_F(BusServicesWithoutXFixes, ABusPublishedOnXBeforeTheStartIsReached) {
    environment_.Set("SDL_IM_MODULE", "fcitx");
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    const auto fcitx5 = Fcitx5On(bus.Address());
    const auto screen_saver = ScreenSaverOn(bus.Address());
    const test::BusPublishedOnX published(screen_->Display(), bus.Address());
    ASSERT_TRUE(published.IsPublished());
    Start();
    EXPECT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
    EXPECT_TRUE(CallsBecome(*screen_saver, {"Inhibit qvarn-player"}));
}

TEST_F(BusServicesWithoutXFixes, ABusPublishedOnXLaterIsReachedAtTheNextSign) {
    environment_.Set("SDL_IM_MODULE", "fcitx");
    Start();
    ASSERT_TRUE(StaysAsleep());
    const test::TestBus bus(tree_.root().string(), "unix:dir=" + tree_.root().string());
    ASSERT_FALSE(bus.Address().empty());
    const auto fcitx5 = Fcitx5On(bus.Address());
    const auto screen_saver = ScreenSaverOn(bus.Address());
    const test::BusPublishedOnX published(screen_->Display(), bus.Address());
    ASSERT_TRUE(published.IsPublished());
    ASSERT_TRUE(StaysAsleep()) << "nothing told of the bus yet";
    // Something comes where the session bus's socket would be: a sign.
    tree_.write("run/bus", "");
    EXPECT_TRUE(test::WaitUntil(IsBusMethodReached, kPatience));
    EXPECT_TRUE(CallsBecome(*screen_saver, {"Inhibit qvarn-player"}));
}

}  // namespace
}  // namespace platform
