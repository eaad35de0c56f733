#include "layer/core/window/message_pump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/window/nested_pump.h"
#include "layer/core/window/window_state.h"
#include "platform/system/clock.h"
#include "platform/window/message_queue.h"
#include "tests/layer/core/fake_services.h"
#include "tests/layer/core/layer_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/thread_wait.h"
#include "tests/support/typed_text_confirm_scope.h"

namespace {

using platform::Message;
using platform::MessageKind;

class MessagePump : public test::LayerTest {
  protected:
    void SetUp() override {
        LayerTest::SetUp();
        ASSERT_EQ(layer::InitializeLayer(), 0);
        while (platform::HasWindowMessage()) {
            layer::RunMessagePump();
        }
        test::FakeCalls().clear();
    }

    static void PostMusicNotices(int count) {
        Message message;
        message.kind = MessageKind::kMusicNotify;
        for (int i = 0; i < count; ++i) {
            platform::PostWindowMessage(message);
        }
    }
};

// Each pass of an inactive window ends with the stream-sound service, which shows where the
// passes end; the pump's own service follows the last.
TEST_F(MessagePump, PassesEndAfterFiveDispatchesThenAfterTheRestThenEmpty) {
    layer::window_state.active = 0;
    layer::window_state.quit_requested = 1;
    PostMusicNotices(6);
    EXPECT_EQ(layer::RunMessagePump(), 0);
    const std::vector<std::string> passes =
        test::FakeCallsNamed({"HandleMciNotify", "ServiceStreamSounds"});
    const std::string notice = "HandleMciNotify";
    const std::string pass_end = "ServiceStreamSounds";
    EXPECT_EQ(passes, (std::vector<std::string>{notice, notice, notice, notice, notice, pass_end,
                                                notice, pass_end, pass_end, pass_end}));
    layer::window_state.quit_requested = 0;
}

TEST_F(MessagePump, EveryPumpAfterTheWindowWasDestroyedReportsTheEnd) {
    Message close;
    close.kind = MessageKind::kClose;
    platform::PostWindowMessage(close);
    EXPECT_EQ(layer::RunMessagePump(), -1);
    EXPECT_EQ(layer::RunMessagePump(), -1);
    EXPECT_EQ(layer::PumpMessages(), -1);
}

TEST_F(MessagePump, InactiveWindowWaitsForAnActivationFromAnotherThread) {
    layer::window_state.active = 0;
    std::atomic<bool> posted{false};
    std::thread activator([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        posted = true;
        Message activate;
        activate.kind = MessageKind::kActivate;
        activate.active = 1;
        platform::PostWindowMessage(activate);
    });
    EXPECT_EQ(layer::RunMessagePump(), 0);
    EXPECT_TRUE(posted);
    EXPECT_EQ(layer::window_state.active, 1);
    activator.join();
}

// Away from the window, the pump waits for the window system whether the layer runs while
// inactive or not: each message that comes wakes one pass, and nothing else runs one, however
// long the wait. A message is posted each time the window's thread waits; the activation ends
// the wait. The gate of drawing waits for a full-screen window that runs while inactive; a pump
// waits for a window that does not.
TEST_F(MessagePump, AWindowAwayRunsAPassForEachMessageThatComesAndNoneBetween) {
    const struct {
        const char* name;
        int window_mode;
        int run_while_inactive;
        int (*wait)();
    } cases[] = {
        {"full screen, running while inactive: the gate of drawing", 0, 1,
         layer::WaitWhileInactive},
        {"a window, not running while inactive: the pump", 1, 0, layer::RunMessagePump},
    };
    constexpr int kMessages = 3;
    const pid_t window_thread = gettid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer::window_state.window_mode = c.window_mode;
        layer::window_state.run_while_inactive = c.run_while_inactive;
        layer::window_state.active = 0;
        test::FakeCalls().clear();
        std::atomic<int> waits_seen{0};
        std::thread poster([&] {
            for (int posted = 0; posted <= kMessages; ++posted) {
                if (test::WaitUntil([&] { return test::IsThreadWaitingInPoll(window_thread); }))
                    ++waits_seen;
                Message message;
                message.kind =
                    posted < kMessages ? MessageKind::kMusicNotify : MessageKind::kActivate;
                message.active = 1;
                platform::PostWindowMessage(message);
            }
        });
        EXPECT_EQ(c.wait(), 0);
        poster.join();
        EXPECT_EQ(layer::window_state.active, 1);
        EXPECT_EQ(waits_seen, kMessages + 1);
        EXPECT_EQ(test::FakeCallsNamed({"HandleMciNotify"}).size(), std::size_t{kMessages});
        // The pump's service after its passes, and in a pump the service of each inactive pass.
        const std::size_t passes = test::FakeCallsNamed({"ServiceStreamSounds"}).size();
        EXPECT_LE(passes, std::size_t{2 * (kMessages + 2)});
    }
    layer::window_state.run_while_inactive = 0;
}

TEST_F(MessagePump, RunningWhileInactiveReturnsAfterOneIdlePass) {
    layer::window_state.active = 0;
    layer::window_state.run_while_inactive = 1;
    EXPECT_EQ(layer::RunMessagePump(), 0);
    EXPECT_TRUE(test::FakeCallsNamed({"PresentWindowMovies"}).empty());
}

// The typed characters reach the active input within the same pump.
TEST_F(MessagePump, EveryPumpServicesInItsOrderAndAppliesTypedCharacters) {
    const test::TypedTextConfirmScope typing(false);
    const int input = layer::CreateTextInput(8, 0, 0, 0);
    ASSERT_EQ(layer::ActivateTextInput(input), 0);
    test::FakeCalls().clear();
    Message typed;
    typed.kind = MessageKind::kChar;
    typed.character = 'q';
    platform::PostWindowMessage(typed);
    EXPECT_EQ(layer::RunMessagePump(), 0);
    EXPECT_EQ(test::FakeCalls(),
              (std::vector<std::string>{"ServiceStreamSounds", "PollMidiPlayState"}));
    char text[8] = {};
    ASSERT_EQ(layer::GetTextInputString(text, sizeof text, input), 0);
    EXPECT_STREQ(text, "q");
}

// A pump nested in a routine that holds the display keeps the activation for the next pump that
// is not nested, and neither it nor the gate of drawing waits for the window meanwhile.
TEST_F(MessagePump, APumpUnderADisplayHoldNeverWaitsForTheWindowToComeBack) {
    layer::window_state.active = 0;
    Message activate;
    activate.kind = MessageKind::kActivate;
    activate.active = 1;
    platform::PostWindowMessage(activate);
    {
        const layer::DisplayHold hold;
        EXPECT_EQ(layer::RunMessagePump(), 0);
        EXPECT_EQ(layer::WaitWhileInactive(), 0);
        EXPECT_EQ(layer::window_state.active, 0);
    }
    EXPECT_EQ(layer::RunMessagePump(), 0);
    EXPECT_EQ(layer::window_state.active, 1);
}

TEST_F(MessagePump, WaitingZeroMillisecondsPumpsOnce) {
    EXPECT_EQ(layer::WaitMilliseconds(0), 0);
    EXPECT_EQ(test::FakeCallsNamed({"ServiceStreamSounds"}).size(), 1u);
}

TEST(MessagePumpWithoutWindow, ReturnsZeroAndServicesNothing) {
    test::ResetFakes();
    layer::window_state = {};
    EXPECT_EQ(layer::RunMessagePump(), 0);
    EXPECT_TRUE(test::FakeCalls().empty());
    layer::window_state.quit = 1;
    EXPECT_EQ(layer::RunMessagePump(), -1);
    layer::window_state = {};
}

}  // namespace
