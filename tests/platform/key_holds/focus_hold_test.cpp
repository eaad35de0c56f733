// Keys held into the window's focus and keys pressed after it. The window system's events are
// handed to the input as SDL hands them over, each followed by the key events SDL makes
// of it, in worked orders and in random orders of the keyboard, the focus, SDL taking the
// events in and the program's reads.
// Google Test first: Xlib's macros (None) would break its templates.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/key_holds/focus_hold.h"
#include "platform/window/input_events.h"
#include "platform/window/window.h"
#include "tests/support/x_event_hand_over.h"

namespace {

struct Key {
    const char* name;
    int window_system_key;
    SDL_Scancode scancode;
    std::uint8_t code;
    // SDL's look at the keyboard as it takes the focus in makes the modifiers it finds down.
    bool modifier;
};

constexpr std::array<Key, 5> kKeys{{
    {"Down", 116, SDL_SCANCODE_DOWN, 0xD0, false},
    {"Up", 111, SDL_SCANCODE_UP, 0xC8, false},
    {"Z", 52, SDL_SCANCODE_Z, 0x2C, false},
    {"Shift", 50, SDL_SCANCODE_LSHIFT, 0x2A, true},
    {"Ctrl", 37, SDL_SCANCODE_LCTRL, 0x1D, true},
}};
constexpr int kDown = 0;
constexpr int kZ = 2;
constexpr int kShift = 3;

using KeySet = std::array<bool, kKeys.size()>;

// The keyboard, the window system's queue of events for the window and SDL taking them in. What
// SDL has taken in tells what the program must read: a key held into the focus (down at the
// focus-in, by the keyboard state that follows it) reads up until SDL takes its release in; a key
// whose press SDL took in since the last read reads down, though let go since, unless the focus
// went meanwhile.
class Desktop {
  public:
    enum class Step { kPress, kRelease, kRepeat, kFocusOut, kFocusIn, kTakeOne, kTakeAll, kRead };

    // One step; kPress, kRelease and kRepeat name a key.
    void Do(Step step, int key = 0) {
        switch (step) {
            case Step::kPress:
                if (!down_[key]) {
                    down_[key] = true;
                    Send({KeyPress, key, {}});
                }
                break;
            case Step::kRelease:
                if (down_[key]) {
                    down_[key] = false;
                    Send({KeyRelease, key, {}});
                }
                break;
            case Step::kRepeat:
                if (down_[key] && !kKeys[key].modifier)
                    Send({KeyPress, key, {}});
                break;
            case Step::kFocusOut:
                if (focused_)
                    queue_.push_back({FocusOut, 0, {}});
                focused_ = false;
                break;
            case Step::kFocusIn:
                if (!focused_) {
                    queue_.push_back({FocusIn, 0, {}});
                    queue_.push_back({KeymapNotify, 0, down_});
                }
                focused_ = true;
                break;
            case Step::kTakeOne:
                if (!queue_.empty())
                    TakeIn();
                break;
            case Step::kTakeAll:
                while (!queue_.empty())
                    TakeIn();
                break;
            case Step::kRead:
                Read();
                break;
        }
    }

    // The keys the last read found down.
    const KeySet& LastRead() const { return last_read_; }

  private:
    struct Event {
        int type;
        int key;
        KeySet keymap;
    };

    void Send(const Event& event) {
        if (focused_)
            queue_.push_back(event);
    }

    void Make(int key, bool down, bool repeat) {
        sdl_down_[key] = down;
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.scancode = kKeys[key].scancode;
        SDL_PushEvent(&event);
    }

    // SDL's look at the keyboard as it is now: the modifiers down it makes down, the keys up it
    // makes up.
    void Reconcile() {
        for (std::size_t key = 0; key < kKeys.size(); ++key) {
            if (down_[key] && !sdl_down_[key] && kKeys[key].modifier)
                Make(static_cast<int>(key), true, false);
            else if (!down_[key] && sdl_down_[key])
                Make(static_cast<int>(key), false, false);
        }
    }

    void TakeIn() {
        const Event event = queue_.front();
        queue_.pop_front();
        switch (event.type) {
            case FocusIn:
            case FocusOut:
                if (event.type == FocusIn) {
                    test::HandOverFocusIn();
                    awaiting_keymap_ = true;
                    Reconcile();
                } else {
                    test::HandOverFocusOut();
                    held_ = {};
                    pressed_ = {};
                    pressed_since_read_ = {};
                    for (std::size_t key = 0; key < kKeys.size(); ++key) {
                        if (sdl_down_[key])
                            Make(static_cast<int>(key), false, false);
                    }
                }
                break;
            case KeymapNotify: {
                std::vector<int> keys_down;
                for (std::size_t key = 0; key < kKeys.size(); ++key) {
                    if (event.keymap[key])
                        keys_down.push_back(kKeys[key].window_system_key);
                }
                test::HandOverKeymap(keys_down);
                if (awaiting_keymap_)
                    held_ = event.keymap;
                awaiting_keymap_ = false;
                Reconcile();
                break;
            }
            case KeyPress:
            case KeyRelease: {
                const bool press = event.type == KeyPress;
                test::HandOverKey(kKeys[event.key].window_system_key, press);
                if (press) {
                    if (!held_[event.key] && !pressed_[event.key])
                        pressed_since_read_[event.key] = true;
                    pressed_[event.key] = !held_[event.key];
                    Make(event.key, true, sdl_down_[event.key]);
                } else {
                    held_[event.key] = false;
                    pressed_[event.key] = false;
                    if (sdl_down_[event.key])
                        Make(event.key, false, false);
                }
                break;
            }
        }
    }

    // A read of a frame of its own: the program moved on past the last.
    void Read() {
        platform::ForgetReadKeyStrikes();
        const std::array<std::uint8_t, 256> state = platform::ReadKeyboard();
        for (std::size_t key = 0; key < kKeys.size(); ++key) {
            const bool read_down = state[kKeys[key].code] != 0;
            last_read_[key] = read_down;
            SCOPED_TRACE(kKeys[key].name);
            if (held_[key]) {
                EXPECT_FALSE(read_down) << "held into the focus";
            } else if (pressed_since_read_[key] || pressed_[key]) {
                EXPECT_TRUE(read_down) << "pressed after the focus-in";
            } else if (!sdl_down_[key]) {
                EXPECT_FALSE(read_down) << "up";
            }
        }
        pressed_since_read_ = {};
    }

    KeySet down_{};
    bool focused_ = true;
    std::deque<Event> queue_;
    // SDL's own state of each key, as its events made it.
    KeySet sdl_down_{};
    // As SDL took the events in: the keys held into the focus and not let go since, the keys
    // pressed after it and not let go since, and those pressed since the last read.
    KeySet held_{};
    KeySet pressed_{};
    KeySet pressed_since_read_{};
    bool awaiting_keymap_ = false;
    KeySet last_read_{};
};

using Step = Desktop::Step;

class FocusHold : public testing::Test {
  protected:
    void SetUp() override {
        window_ = platform::OpenWindow({});
        ASSERT_NE(window_, nullptr);
        platform::StartInputEvents();
        platform::ReadKeyboard();
    }
    void TearDown() override {
        platform::EndInputEvents();
        platform::CloseWindow(window_);
    }

    platform::Window* window_ = nullptr;
};

struct Order {
    const char* name;
    std::vector<std::pair<Step, int>> steps;
    // The keys down at the last read, by their place in kKeys.
    std::vector<int> read_down;
};

// Worked orders: each ends with a read, which finds the keys named down and no others.
TEST_F(FocusHold, KeysHeldIntoTheFocusStayOutAndKeysPressedAfterItArePresses) {
    const Order orders[] = {
        {"a key held into the focus, repeating",
         {{Step::kFocusOut, 0},
          {Step::kPress, kDown},
          {Step::kFocusIn, 0},
          {Step::kRepeat, kDown},
          {Step::kRepeat, kDown},
          {Step::kTakeAll, 0},
          {Step::kRead, 0}},
         {}},
        {"a key held into the focus, let go and pressed anew",
         {{Step::kFocusOut, 0},
          {Step::kPress, kDown},
          {Step::kFocusIn, 0},
          {Step::kRepeat, kDown},
          {Step::kTakeAll, 0},
          {Step::kRead, 0},
          {Step::kRelease, kDown},
          {Step::kPress, kDown},
          {Step::kTakeAll, 0},
          {Step::kRead, 0}},
         {kDown}},
        {"Shift held into the focus, found down as SDL takes the focus in",
         {{Step::kFocusOut, 0},
          {Step::kPress, kShift},
          {Step::kFocusIn, 0},
          {Step::kTakeAll, 0},
          {Step::kRead, 0}},
         {}},
        {"a key pressed after the focus-in, before the program takes the focus-in in",
         {{Step::kFocusOut, 0},
          {Step::kTakeAll, 0},
          {Step::kFocusIn, 0},
          {Step::kPress, kDown},
          {Step::kRepeat, kDown},
          {Step::kTakeAll, 0},
          {Step::kRead, 0}},
         {kDown}},
        {"Shift pressed after the focus-in, found down as SDL takes the focus in",
         {{Step::kFocusOut, 0},
          {Step::kTakeAll, 0},
          {Step::kFocusIn, 0},
          {Step::kPress, kShift},
          {Step::kTakeAll, 0},
          {Step::kRead, 0}},
         {kShift}},
        {"a key struck after the focus-in and let go before the read",
         {{Step::kFocusOut, 0},
          {Step::kPress, kShift},
          {Step::kTakeAll, 0},
          {Step::kFocusIn, 0},
          {Step::kPress, kZ},
          {Step::kRelease, kZ},
          {Step::kTakeAll, 0},
          {Step::kRead, 0}},
         {kZ}},
        {"a struck key read once",
         {{Step::kPress, kZ},
          {Step::kRelease, kZ},
          {Step::kTakeAll, 0},
          {Step::kRead, 0},
          {Step::kRead, 0}},
         {}},
        {"no focus change: a key held reads down",
         {{Step::kPress, kDown}, {Step::kRepeat, kDown}, {Step::kTakeAll, 0}, {Step::kRead, 0}},
         {kDown}},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        Desktop desktop;
        for (const auto& [step, key] : order.steps)
            desktop.Do(step, key);
        KeySet expected{};
        for (const int key : order.read_down)
            expected[static_cast<std::size_t>(key)] = true;
        EXPECT_EQ(desktop.LastRead(), expected);
        // What is left down goes up, as the next order starts from a keyboard let go.
        for (std::size_t key = 0; key < kKeys.size(); ++key)
            desktop.Do(Step::kRelease, static_cast<int>(key));
        desktop.Do(Step::kFocusIn);
        desktop.Do(Step::kTakeAll);
        platform::ReadKeyboard();
    }
}

// Runs of the random orders: QVARN_FOCUS_HOLD_RUNS (the sanitized sweep asks for many), else 50.
int RandomOrderRuns() {
    const char* runs = std::getenv("QVARN_FOCUS_HOLD_RUNS");
    return runs != nullptr && std::atoi(runs) > 0 ? std::atoi(runs) : 50;
}

TEST_F(FocusHold, InRandomOrdersOfKeysFocusChangesAndReadsEveryReadFollowsTheRule) {
    constexpr Step kSteps[] = {Step::kPress,   Step::kRelease, Step::kRepeat,  Step::kFocusOut,
                               Step::kFocusIn, Step::kTakeOne, Step::kTakeAll, Step::kRead};
    const int runs = RandomOrderRuns();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::mt19937 random(static_cast<unsigned>(run));
        Desktop desktop;
        for (int step = 0; step < 200; ++step) {
            const Step chosen = kSteps[std::uniform_int_distribution<std::size_t>(
                0, std::size(kSteps) - 1)(random)];
            desktop.Do(chosen, std::uniform_int_distribution<int>(0, kKeys.size() - 1)(random));
        }
        for (std::size_t key = 0; key < kKeys.size(); ++key)
            desktop.Do(Step::kRelease, static_cast<int>(key));
        desktop.Do(Step::kFocusIn);
        desktop.Do(Step::kTakeAll);
        desktop.Do(Step::kRead);
        if (HasFailure())
            return;
    }
}

// Where an input method takes the keys' X events, SDL sends a key with no X event of its own,
// after whatever X event it took in last: the focus-in's keyboard state, another event (the
// pointer's move), or the press of another key that the method gave back and SDL made no
// key-down of. Such a key is judged by whether it was down at the focus-in, by its X key number;
// a key let go with no X event of its own is no longer down.
TEST(FocusHoldByKeyNumbers, AKeyWithNoXEventOfItsOwnIsJudgedByTheKeysDownAtTheFocusIn) {
    using Hold = platform::FocusHold;
    constexpr int kDownNumber = 116;
    constexpr int kZNumber = 52;
    constexpr int kUpNumber = 111;
    Hold::KeyScancodes scancodes{};
    scancodes[kDownNumber] = SDL_SCANCODE_DOWN;
    scancodes[kZNumber] = SDL_SCANCODE_Z;
    scancodes[kUpNumber] = SDL_SCANCODE_UP;
    enum class Last { kKeyboardState, kOtherEvent, kPressOfAnotherKey };
    struct Case {
        const char* name;
        Last last;
        SDL_Scancode key;
        Hold::KeyDown judged;
    };
    const Case cases[] = {
        {"held, right after the keyboard's state", Last::kKeyboardState, SDL_SCANCODE_DOWN,
         Hold::KeyDown::kHeld},
        {"struck, right after the keyboard's state", Last::kKeyboardState, SDL_SCANCODE_Z,
         Hold::KeyDown::kPress},
        {"held, after another event", Last::kOtherEvent, SDL_SCANCODE_DOWN, Hold::KeyDown::kHeld},
        {"struck, after another event", Last::kOtherEvent, SDL_SCANCODE_Z, Hold::KeyDown::kPress},
        {"held, after another key's press", Last::kPressOfAnotherKey, SDL_SCANCODE_DOWN,
         Hold::KeyDown::kHeld},
        {"struck, after another key's press", Last::kPressOfAnotherKey, SDL_SCANCODE_Z,
         Hold::KeyDown::kPress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold hold;
        hold.TakeFocusIn();
        std::bitset<Hold::kWindowSystemKeys> down;
        down[kDownNumber] = true;
        hold.TakeKeymap(down, &scancodes);
        if (c.last == Last::kOtherEvent)
            hold.TakeOtherEvent();
        if (c.last == Last::kPressOfAnotherKey)
            hold.TakeWindowSystemKey(kUpNumber, true);
        EXPECT_EQ(hold.TakeKeyDown(c.key, false, true), c.judged);
        EXPECT_EQ(hold.TakeKeyDown(c.key, true, true),
                  c.judged == Hold::KeyDown::kHeld ? Hold::KeyDown::kHeld : Hold::KeyDown::kRepeat);
        hold.TakeKeyUp(c.key);
        EXPECT_EQ(hold.TakeKeyDown(c.key, false, true), Hold::KeyDown::kPress) << "pressed anew";
    }
}

}  // namespace
