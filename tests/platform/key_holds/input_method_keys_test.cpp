// The keys an X input method takes: kept out until the method gives them back, then the game's
// once. Worked cases of the keeping itself, and random orders of keys pressed and let go, the
// method taking them in and giving some back at random later moments, SDL making its key events
// of each as it does, and the program's reads.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>

#include "platform/key_holds/input_method_keys.h"
#include "platform/window/input_events.h"
#include "platform/window/window.h"
#include "platform/x/input_method/x_key_filter.h"
#include "tests/support/x_event_hand_over.h"

namespace {

using platform::InputMethodKeys;

SDL_KeyboardEvent KeyDownOf(SDL_Scancode scancode) {
    SDL_KeyboardEvent down{};
    down.type = SDL_KEYDOWN;
    down.state = SDL_PRESSED;
    down.keysym.scancode = scancode;
    return down;
}

TEST(InputMethodKeys, AKeyTakenIsKeptOutUntilGivenBackAsTheKeyEventTheMethodTookLast) {
    InputMethodKeys keys;
    keys.KeepKeyDownTaken(KeyDownOf(SDL_SCANCODE_Z), 52, 100);
    EXPECT_TRUE(keys.IsWithMethod(SDL_SCANCODE_Z));
    EXPECT_FALSE(keys.RemoveGivenBack(52, 99, false)) << "another press of the key";
    EXPECT_FALSE(keys.RemoveGivenBack(52, 100, true)) << "SDL sends its own key-down";
    EXPECT_TRUE(keys.IsWithMethod(SDL_SCANCODE_Z));
    EXPECT_TRUE(keys.RemoveFromMethod(SDL_SCANCODE_Z)) << "SDL's own key-down is a press";
    EXPECT_FALSE(keys.IsWithMethod(SDL_SCANCODE_Z));
    EXPECT_FALSE(keys.RemoveFromMethod(SDL_SCANCODE_Z));

    keys.KeepKeyDownTaken(KeyDownOf(SDL_SCANCODE_RETURN), 36, 200);
    const auto given = keys.RemoveGivenBack(36, 200, false);
    ASSERT_TRUE(given);
    EXPECT_EQ(given->down.keysym.scancode, SDL_SCANCODE_RETURN);
    EXPECT_FALSE(given->let_go);
    EXPECT_FALSE(keys.IsWithMethod(SDL_SCANCODE_RETURN));
    EXPECT_FALSE(keys.RemoveGivenBack(36, 200, false)) << "given back once";

    keys.KeepKeyDownTaken(KeyDownOf(SDL_SCANCODE_DOWN), 116, 300);
    keys.TakeKeyUp(SDL_SCANCODE_DOWN);
    EXPECT_FALSE(keys.IsWithMethod(SDL_SCANCODE_DOWN)) << "let go";
    const auto late = keys.RemoveGivenBack(116, 300, false);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->let_go) << "given back after it was let go";

    keys.KeepKeyDownTaken(KeyDownOf(SDL_SCANCODE_Z), 52, 400);
    keys.Clear();
    EXPECT_FALSE(keys.IsWithMethod(SDL_SCANCODE_Z));
    EXPECT_FALSE(keys.RemoveGivenBack(52, 400, false));
}

struct Key {
    int window_system_key;
    SDL_Scancode scancode;
    std::uint8_t code;
};

constexpr std::array<Key, 3> kKeys{{
    {52, SDL_SCANCODE_Z, 0x2C},
    {116, SDL_SCANCODE_DOWN, 0xD0},
    {36, SDL_SCANCODE_RETURN, 0x1C},
}};

// The tests' input method takes every key the X server sends; what it gives back comes again as
// sent again, which passes.
int TakeKeysFromTheServer(void* x_event, unsigned long, bool to_method) {
    const auto* event = static_cast<const XEvent*>(x_event);
    const bool key = event->type == KeyPress || event->type == KeyRelease;
    return key && to_method && event->xkey.send_event == False ? 1 : 0;
}

// A keyboard, an X input method that keeps or gives back each stroke of a key, and SDL taking the
// events in and making its key events of them; the key-downs that enter SDL's queue, counted.
class MethodDesktop {
  public:
    explicit MethodDesktop(std::mt19937& random) : random_(random) {}

    void Press(int key) {
        if (!down_[key]) {
            down_[key] = true;
            server_.push_back({true, key, ++time_});
        }
    }
    void Release(int key) {
        if (down_[key]) {
            down_[key] = false;
            server_.push_back({false, key, ++time_});
        }
    }

    // SDL takes the server's next event in: the method takes it, and gives its stroke back later
    // or keeps it; SDL sends the key by itself. No key-down is the game's.
    void TakeIn() {
        if (server_.empty())
            return;
        const Event event = server_.front();
        server_.pop_front();
        if (event.press)
            keeps_[event.key] = std::bernoulli_distribution(0.5)(random_);
        Filter(event, False);
        SendKey(event.key, event.press);
        last_taken_ = event;
        if (!keeps_[event.key])
            returning_.push_back(event);
        Note(keeps_[event.key] ? "kept" : "taken", event);
        ExpectKeyDowns(event.key, 0, "a key event the method took");
    }

    // The method gives its oldest event back: SDL takes it in as the window system's event, and
    // makes a key-down of a press where it is not the key event the method took last. One
    // key-down is the game's for a press given back.
    void GiveBack() {
        if (returning_.empty())
            return;
        const Event event = returning_.front();
        returning_.pop_front();
        Filter(event, True);
        test::HandOverKey(kKeys[event.key].window_system_key, event.press, event.time);
        const bool taken_last = last_taken_.key == event.key && last_taken_.time == event.time;
        if (!event.press || !taken_last)
            SendKey(event.key, event.press);
        if (event.press)
            given_back_since_read_[event.key] = true;
        Note("given back", event);
        ExpectKeyDowns(event.key, event.press ? 1 : 0, "a key the method gave back");
    }

    // With nothing left to give back, a key whose stroke the method keeps reads up, unless a
    // press of it was given back since the last read.
    void Read() {
        platform::ForgetReadKeyStrikes();
        const std::array<std::uint8_t, 256> state = platform::ReadKeyboard();
        for (std::size_t key = 0; key < kKeys.size(); ++key) {
            if (returning_.empty() && keeps_[key] && !given_back_since_read_[key]) {
                EXPECT_EQ(state[kKeys[key].code], 0) << "a key the method keeps, " << key;
            }
        }
        given_back_since_read_ = {};
    }

  private:
    struct Event {
        bool press;
        int key;
        unsigned long time;
    };

    // The steps so far, for a failure's message.
    void Note(const char* what, const Event& event) {
        steps_ += std::string("\n  ") + what + (event.press ? " press " : " release ") +
                  std::to_string(event.key) + " at " + std::to_string(event.time);
    }

    void Filter(const Event& event, Bool sent_again) {
        XEvent x_event{};
        x_event.type = event.press ? KeyPress : KeyRelease;
        x_event.xkey.keycode = static_cast<unsigned>(kKeys[event.key].window_system_key);
        x_event.xkey.time = event.time;
        x_event.xkey.send_event = sent_again;
        XFilterEvent(&x_event, 0);
    }

    // SDL's key event: a press of a key its state holds down is a repeat, a release of a key up
    // makes none.
    void SendKey(int key, bool press) {
        if (!press && !sdl_down_[key])
            return;
        SDL_Event sdl{};
        sdl.key = KeyDownOf(kKeys[key].scancode);
        sdl.key.repeat = press && sdl_down_[key] ? 1 : 0;
        if (!press) {
            sdl.type = SDL_KEYUP;
            sdl.key.state = SDL_RELEASED;
        }
        sdl_down_[key] = press;
        SDL_PushEvent(&sdl);
    }

    void ExpectKeyDowns(int key, int count, const char* what) {
        int downs = 0;
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            if (event.type == SDL_KEYDOWN) {
                EXPECT_EQ(event.key.keysym.scancode, kKeys[key].scancode) << what;
                EXPECT_EQ(event.key.repeat, 0) << what << steps_;
                ++downs;
            }
        }
        EXPECT_EQ(downs, count) << what << steps_;
    }

    std::mt19937& random_;
    std::array<bool, kKeys.size()> down_{};
    std::array<bool, kKeys.size()> sdl_down_{};
    std::array<bool, kKeys.size()> keeps_{};
    std::array<bool, kKeys.size()> given_back_since_read_{};
    std::deque<Event> server_;
    std::deque<Event> returning_;
    Event last_taken_{false, -1, 0};
    unsigned long time_ = 0;
    std::string steps_;
};

class InputMethodKeysInOrder : public testing::Test {
  protected:
    void SetUp() override {
        window_ = platform::OpenWindow({});
        ASSERT_NE(window_, nullptr);
        platform::StartInputEvents();
        platform::SetStandInInputMethod(TakeKeysFromTheServer);
        platform::SetTextInputEnabled(true);
        test::HandOverFocusIn();
        test::HandOverKeymap({});
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        platform::SetTextInputEnabled(false);
        platform::SetStandInInputMethod(nullptr);
        platform::EndInputEvents();
        platform::CloseWindow(window_);
    }

    platform::Window* window_ = nullptr;
};

int Orders() {
    const char* orders = std::getenv("QVARN_METHOD_KEY_ORDERS");
    return orders != nullptr ? std::atoi(orders) : 200;
}

TEST_F(InputMethodKeysInOrder, AKeyTheMethodKeepsIsNeverTheGamesAndOneItGivesBackIsOncePressed) {
    for (int order = 0; order < Orders(); ++order) {
        SCOPED_TRACE("order " + std::to_string(order));
        std::mt19937 random(static_cast<std::mt19937::result_type>(order));
        MethodDesktop desktop(random);
        for (int step = 0; step < 60; ++step) {
            const int key = std::uniform_int_distribution<int>(0, kKeys.size() - 1)(random);
            switch (std::uniform_int_distribution<int>(0, 4)(random)) {
                case 0:
                    desktop.Press(key);
                    break;
                case 1:
                    desktop.Release(key);
                    break;
                case 2:
                    desktop.TakeIn();
                    break;
                case 3:
                    desktop.GiveBack();
                    break;
                default:
                    desktop.Read();
                    break;
            }
        }
        for (std::size_t key = 0; key < kKeys.size(); ++key)
            desktop.Release(static_cast<int>(key));
        for (int step = 0; step < 200; ++step) {
            desktop.TakeIn();
            desktop.GiveBack();
        }
        desktop.Read();
        if (HasFailure())
            return;
    }
}

}  // namespace
