// The bus D-Bus's X launcher publishes on the display is read at the first ask and again as the X
// server tells that the selection's owner changed, a notice that came with the replies of a read
// among them; on a server without XFixes, which tells nothing, it is read at each ask. Run on X
// servers of the test's own where QVARN_XVFB names one.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include "platform/x/connection/x_published_bus.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/machine_id.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/bus_published_on_x.h"
#include "tests/support/held_x_relay.h"
#include "tests/support/virtual_screen.h"

namespace platform {
namespace {

constexpr auto kPatience = std::chrono::seconds(60);
constexpr const char* kAddress = "unix:path=/run/user/1000/bus";
// As the X server sends them: a reply, and an event.
constexpr std::size_t kReplySize = 32;
constexpr std::size_t kEventSize = 32;

std::string MachineId() {
    return LocalMachineId().value_or("machine-id");
}

// As the services' thread learns of a change: the descriptor readable, or a notice queued.
bool Tells(const PublishedBusWatch& watch) {
    if (watch.NoticeQueued()) {
        return true;
    }
    pollfd entry{watch.Descriptor(), POLLIN, 0};
    return poll(&entry, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) > 0;
}

bool NoXServer() {
    return std::getenv("QVARN_XVFB") == nullptr;
}

// The launcher publishes its bus while the watch reads the owner, and the server's bytes reach the
// watch late and in one piece: the owner's reply and the notice of the change in one read.
TEST(PublishedBusWatch, ANoticeThatComesWithTheRepliesOfAReadIsTold) {
    if (NoXServer()) {
        GTEST_SKIP() << "no X server: QVARN_XVFB names none";
    }
    const test::VirtualScreen screen;
    ASSERT_FALSE(screen.Display().empty()) << "Xvfb did not start";
    test::HeldXRelay relay(screen.Display());
    ASSERT_FALSE(relay.Display().empty());
    PublishedBusWatch watch(relay.Display(), MachineId());
    ASSERT_GE(watch.Descriptor(), 0);

    relay.Hold();
    std::optional<std::string> first = "unread";
    std::thread reading([&] { first = watch.Address(); });
    const bool replied = test::WaitUntil([&] { return relay.Held() >= kReplySize; }, kPatience);
    std::optional<test::BusPublishedOnX> published;
    if (replied) {
        published.emplace(screen.Display(), kAddress);
    }
    const bool noticed =
        replied && published->IsPublished() &&
        test::WaitUntil([&] { return relay.Held() >= kReplySize + kEventSize; }, kPatience);
    relay.Release();
    reading.join();
    ASSERT_TRUE(noticed) << relay.Held() << " bytes held";

    EXPECT_EQ(first, std::nullopt);
    EXPECT_TRUE(Tells(watch));
    EXPECT_TRUE(watch.TakeNotices());
    EXPECT_EQ(watch.Address(), kAddress);
}

struct Server {
    const char* name;
    std::vector<std::string> extensions_off;
    // The server tells when the selection's owner changes.
    bool tells = true;
};

void PrintTo(const Server& server, std::ostream* out) {
    *out << server.name;
}

class PublishedBusOnX : public testing::TestWithParam<Server> {
  protected:
    void SetUp() override {
        if (NoXServer()) {
            GTEST_SKIP() << "no X server: QVARN_XVFB names none";
        }
        screen_.emplace(test::VirtualScreen::Desktop::kBare, 1280, 1024, 24,
                        std::filesystem::path(), GetParam().extensions_off);
        ASSERT_FALSE(screen_->Display().empty()) << "Xvfb did not start";
    }

    std::optional<test::VirtualScreen> screen_;
};

TEST_P(PublishedBusOnX, ABusPublishedBeforeTheWatchIsRead) {
    const test::BusPublishedOnX published(screen_->Display(), kAddress);
    ASSERT_TRUE(published.IsPublished());
    PublishedBusWatch watch(screen_->Display(), MachineId());
    EXPECT_GE(watch.Descriptor(), 0);
    EXPECT_EQ(watch.Address(), kAddress);
}

// Told where the server tells, read at the next ask where it does not; and so as it goes.
TEST_P(PublishedBusOnX, ABusPublishedOrGoneLaterIsReadAgain) {
    PublishedBusWatch watch(screen_->Display(), MachineId());
    ASSERT_GE(watch.Descriptor(), 0);
    ASSERT_EQ(watch.Address(), std::nullopt);
    std::optional<test::BusPublishedOnX> published;
    published.emplace(screen_->Display(), kAddress);
    ASSERT_TRUE(published->IsPublished());
    if (GetParam().tells) {
        ASSERT_TRUE(Tells(watch));
        EXPECT_TRUE(watch.TakeNotices());
    }
    EXPECT_EQ(watch.Address(), kAddress);
    // Xvfb without XFixes may end as a client leaves while a selection has an owner: the bus's
    // going is read there on no server that lives on.
    if (!GetParam().tells) {
        return;
    }
    published.reset();
    ASSERT_TRUE(Tells(watch));
    EXPECT_TRUE(watch.TakeNotices());
    EXPECT_EQ(watch.Address(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Servers, PublishedBusOnX,
                         testing::Values(Server{"WithXFixes", {}, true},
                                         Server{"WithoutXFixes", {"XFIXES"}, false}),
                         [](const testing::TestParamInfo<Server>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace platform
