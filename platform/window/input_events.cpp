#include "platform/window/input_events.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <bitset>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dbus_methods/bus_method.h"
#include "platform/key_holds/focus_hold.h"
#include "platform/key_holds/input_method_keys.h"
#include "platform/window/events_set_aside.h"
#include "platform/window/key_codes.h"
#include "platform/x/input_method/x_key_filter.h"
#include "platform/x/keys/x_focus_events.h"
#include "platform/x/keys/x_method_key.h"

namespace platform {
namespace {

// SDL numbers the buttons left, middle, right; the layer wants left, right, middle.
constexpr std::pair<int, int> kButtonBits[] = {
    {SDL_BUTTON_LEFT, 0},
    {SDL_BUTTON_RIGHT, 1},
    {SDL_BUTTON_MIDDLE, 2},
    {SDL_BUTTON_X1, 3},
    {SDL_BUTTON_X2, 4},
    {6, 5},
    {7, 6},
    {8, 7},
};

struct FollowedEvents {
    std::mutex mutex;
    // Whether the events are followed: the input is started or the window open.
    bool following = false;
    bool started = false;
    // Set while the window is open: its events are followed whether the input is started or not.
    bool window_followed = false;
    std::bitset<SDL_NUM_SCANCODES> keys;
    // The keys that went down while the window had the focus and that no read found down yet: a
    // key let go before a read is read down all the same, until the program moves on past that
    // read. And those of them that a read found so.
    std::bitset<SDL_NUM_SCANCODES> struck;
    std::bitset<SDL_NUM_SCANCODES> struck_read;
    FocusHold focus_hold;
    InputMethodKeys method_keys;
    // The key of the window system's event SDL takes in now, for a method reached over D-Bus,
    // and the number of its key-down kept for that method: the text SDL makes of the key next
    // is that key's.
    std::optional<MethodKey> method_key;
    std::optional<std::uint64_t> kept_down;
    // The thread that handed over the window system's last event: SDL makes its key events of
    // that event on the same thread.
    std::thread::id window_system_thread;
    std::uint32_t sdl_buttons = 0;
    bool keyboard_notice = false;
    std::set<int> joypad_notices;
};

FollowedEvents followed;

// A key the method reached over D-Bus gave back: judged as it came, a press where it is no repeat.
void FollowKeyGivenBack(const SDL_KeyboardEvent& key) {
    const int scancode = key.keysym.scancode;
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return;
    }
    followed.keys[scancode] = key.state == SDL_PRESSED;
    if (key.state == SDL_PRESSED && key.repeat == 0) {
        followed.struck[scancode] = true;
        followed.struck_read[scancode] = false;
    }
}

// Keeps a key event for the input method reached over D-Bus, when it goes there: true where it
// is kept, and sent again once the method gives it back.
bool KeepForBusMethod(const SDL_KeyboardEvent& key) {
    const std::optional<std::uint64_t> kept = KeepKeyForBusMethod(
        key, std::exchange(followed.method_key, std::nullopt), SDL_IsTextInputActive() == SDL_TRUE);
    if (kept && key.state == SDL_PRESSED) {
        followed.kept_down = kept;
    }
    return kept.has_value();
}

// False for a key event left out of SDL's queue: a key-down the focus hold keeps out (a key held
// into the focus types nothing), one of a key event an X input method took (the method's key is
// not the game's until the method gives it back), and one kept for the input method reached over
// D-Bus (sent again in its place once the method answers).
bool FollowKey(SDL_KeyboardEvent& key) {
    followed.keyboard_notice = true;
    // What the method's thread sends on comes between the key events SDL makes of the window
    // system's event and leaves alone which key the next text of SDL's goes with.
    if (IsSentByBusMethod()) {
        FollowKeyGivenBack(key);
        return true;
    }
    followed.kept_down.reset();
    const int scancode = key.keysym.scancode;
    if (key.state != SDL_PRESSED) {
        followed.method_keys.TakeKeyUp(scancode);
    } else if (const std::optional<WindowSystemKey> taken = KeyTakenNow()) {
        followed.method_keys.KeepKeyDownTaken(key, taken->key_number, taken->time);
        return false;
    } else if (followed.method_keys.RemoveFromMethod(scancode)) {
        key.repeat = 0;
    }
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) {
        return !KeepForBusMethod(key);
    }
    if (key.state != SDL_PRESSED) {
        followed.focus_hold.TakeKeyUp(scancode);
        if (KeepForBusMethod(key)) {
            return false;
        }
        followed.keys[scancode] = false;
        return true;
    }
    const bool from_window_system = std::this_thread::get_id() == followed.window_system_thread;
    const FocusHold::KeyDown down =
        followed.focus_hold.TakeKeyDown(scancode, key.repeat != 0, from_window_system);
    if (down == FocusHold::KeyDown::kHeld) {
        followed.keys[scancode] = false;
        return false;
    }
    // The judgement goes with a key kept for the method: a press, or a repeat.
    SDL_KeyboardEvent judged = key;
    judged.repeat = down == FocusHold::KeyDown::kRepeat ? 1 : 0;
    if (KeepForBusMethod(judged)) {
        return false;
    }
    followed.keys[scancode] = true;
    if (down == FocusHold::KeyDown::kPress) {
        followed.struck[scancode] = true;
        followed.struck_read[scancode] = false;
    }
    return true;
}

// The text SDL made of a key: left out with a key the focus hold keeps out, and kept with a key
// kept for the input method reached over D-Bus.
bool FollowText(const SDL_TextInputEvent& text) {
    if (IsSentByBusMethod()) {
        return true;
    }
    if (followed.focus_hold.TakeTextOfHeldKey()) {
        return false;
    }
    const std::optional<std::uint64_t> kept_down = std::exchange(followed.kept_down, std::nullopt);
    return !kept_down || !KeepTextForBusMethod(*kept_down, text);
}

// The method reached over D-Bus has its context focused while the window has the focus and takes
// text.
void FollowWindowFocus(const SDL_WindowEvent& window) {
    if (window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        SetBusMethodFocus(SDL_IsTextInputActive() == SDL_TRUE);
    } else if (window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        SetBusMethodFocus(false);
    }
}

// SDL makes no key-down of a press the input method gives back where it is the key event the
// method took last (the same key number and time), as it sent one when the method took it.
bool SdlSendsOwnKeyDown(const WindowSystemKey& press) {
    const std::optional<WindowSystemKey> last = LastTakenKey();
    return !last || last->key_number != press.key_number || last->time != press.time;
}

// Runs as SDL takes each window-system event in, before SDL makes its own events of it. Answers
// the key-down kept out of a key the input method gives back, where SDL sends none of its own.
std::optional<InputMethodKeys::GivenBack> FollowWindowSystemEvent(const SDL_SysWMmsg& message) {
    // The key symbol is looked up only for a method that takes keys.
    followed.method_key = IsBusMethodReached() ? MethodKeyOf(message) : std::nullopt;
    followed.kept_down.reset();
    const FocusHoldNews news = TellFocusHold(message, followed.focus_hold);
    if (news == FocusHoldNews::kNone) {
        return std::nullopt;
    }
    followed.window_system_thread = std::this_thread::get_id();
    if (news == FocusHoldNews::kFocusLost) {
        // The keys struck go with the focus, as SDL lets every key go.
        followed.struck.reset();
        followed.struck_read.reset();
        followed.method_keys.Clear();
    }
    const std::optional<WindowSystemKey> press = KeyPressOf(message);
    if (!press) {
        return std::nullopt;
    }
    return followed.method_keys.RemoveGivenBack(press->key_number, press->time,
                                                SdlSendsOwnKeyDown(*press));
}

// Sends again the key-down of a key the input method gave back (and its key-up where the key was
// let go meanwhile): each passes the filter as SDL's own would, before the window-system event
// SDL is taking in, and so before the text SDL makes of it.
void SendAgain(const InputMethodKeys::GivenBack& given) {
    SDL_Event event{};
    event.key = given.down;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    SDL_PushEvent(&event);
    if (given.let_go) {
        event.key.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        event.key.repeat = 0;
        SDL_PushEvent(&event);
    }
}

void FollowButton(const SDL_MouseButtonEvent& button) {
    if (button.button < 1 || button.button > 32) {
        return;
    }
    const std::uint32_t bit = SDL_BUTTON(button.button);
    followed.sdl_buttons =
        button.state == SDL_PRESSED ? followed.sdl_buttons | bit : followed.sdl_buttons & ~bit;
}

// SDL's event filter: runs on the thread that pushes the event, before SDL puts it in its queue.
// 0 leaves the event out of the queue: a key-down the focus hold keeps out, and its text, and a
// key-down of a key the input method took. A key-down sent again passes through it too, so it is
// sent with the followed events unlocked.
int FollowEvent(SDL_Event* event, std::optional<InputMethodKeys::GivenBack>& given_back) {
    std::lock_guard lock(followed.mutex);
    if (!followed.following) {
        return 1;
    }
    switch (event->type) {
        case SDL_SYSWMEVENT:
            if (event->syswm.msg != nullptr) {
                given_back = FollowWindowSystemEvent(*event->syswm.msg);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return FollowKey(event->key) ? 1 : 0;
        case SDL_TEXTINPUT:
            return FollowText(event->text) ? 1 : 0;
        case SDL_WINDOWEVENT:
            FollowWindowFocus(event->window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            FollowButton(event->button);
            break;
        case SDL_JOYAXISMOTION:
        case SDL_JOYHATMOTION:
        case SDL_JOYBALLMOTION:
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // Every joystick event keeps its instance id at the same place.
            followed.joypad_notices.insert(event->jaxis.which);
            break;
        default:
            break;
    }
    return 1;
}

int Follow(void*, SDL_Event* event) {
    std::optional<InputMethodKeys::GivenBack> given_back;
    const int kept = FollowEvent(event, given_back);
    if (given_back) {
        SendAgain(*given_back);
    }
    return kept;
}

// Down in SDL's own state (`count` keys in `device`) or in the followed events. Called with the
// followed events' lock held.
bool IsDown(const Uint8* device, int count, int scancode) {
    return (scancode < count && device[scancode] != 0) || followed.keys[scancode];
}

// Whether a read of the key state counts the keys struck and let go since the program last moved
// on, or leaves them out.
enum class StruckKeys { kLeftOut, kCounted };

// The key state by key code: the keys down, less those held into the focus, and the keys struck
// and let go too where they are counted, which are then known read; a key found down is no longer
// struck.
std::array<std::uint8_t, 256> KeyState(StruckKeys struck_keys) {
    const bool with_struck = struck_keys == StruckKeys::kCounted;
    const std::bitset<SDL_NUM_SCANCODES> with_bus_method = KeysWithBusMethod();
    int count = 0;
    const Uint8* device = SDL_GetKeyboardState(&count);
    std::array<std::uint8_t, 256> state{};
    std::lock_guard lock(followed.mutex);
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        const std::uint8_t code = KeyCodeFromScancode(static_cast<SDL_Scancode>(scancode));
        const bool held = IsDown(device, count, scancode);
        if (with_struck && held && !followed.struck_read[scancode]) {
            followed.struck[scancode] = false;
        }
        const bool down = held || (with_struck && followed.struck[scancode]);
        if (down && code != 0 && !followed.focus_hold.IsHeld(scancode) &&
            !followed.method_keys.IsWithMethod(scancode) && !with_bus_method[scancode]) {
            state[code] = 0x80;
        }
    }
    if (with_struck) {
        followed.struck_read |= followed.struck;
    }
    return state;
}

// SDL empties its queue as a filter is set: the events waiting there are set aside first and put
// back after, unfollowed.
void SetFollowingFilter() {
    const EventsSetAside waiting;
    SDL_SetEventFilter(Follow, nullptr);
}

// The events are followed while the input is started or the window is open, and what
// is followed starts empty: it stands while the following goes on, the input's end and start
// between. The filter stays set until SDL's events end, which forgets it; it is set again at the
// next start. Outside our lock: SDL calls the filter with its own lock held, so taking them in
// the other order here could deadlock against an event pushed from another thread.
void UpdateFollowing() {
    bool wanted = false;
    {
        std::lock_guard lock(followed.mutex);
        wanted = followed.started || followed.window_followed;
        if (wanted && !followed.following) {
            followed.keys.reset();
            followed.struck.reset();
            followed.struck_read.reset();
            followed.sdl_buttons = 0;
            followed.keyboard_notice = false;
            followed.joypad_notices.clear();
        }
        followed.following = wanted;
    }
    SDL_EventFilter filter = nullptr;
    void* data = nullptr;
    if (wanted && (SDL_GetEventFilter(&filter, &data) != SDL_TRUE || filter != Follow)) {
        SetFollowingFilter();
    }
}

}  // namespace

void StartInputEvents() {
    {
        std::lock_guard lock(followed.mutex);
        if (followed.started) {
            return;
        }
        followed.started = true;
    }
    UpdateFollowing();
}

void EndInputEvents() {
    {
        std::lock_guard lock(followed.mutex);
        if (!followed.started) {
            return;
        }
        followed.started = false;
    }
    UpdateFollowing();
}

void StartFollowingWindowEvents() {
    {
        std::lock_guard lock(followed.mutex);
        followed.window_followed = true;
        followed.focus_hold.Clear();
        followed.method_keys.Clear();
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    UpdateFollowing();
}

void EndFollowingWindowEvents() {
    {
        std::lock_guard lock(followed.mutex);
        followed.window_followed = false;
        followed.focus_hold.Clear();
        followed.method_keys.Clear();
    }
    UpdateFollowing();
}

bool IsShiftHeld() {
    constexpr int kLeftShiftKey = 0x2A;
    constexpr int kRightShiftKey = 0x36;
    const std::array<std::uint8_t, 256> keys = KeyState(StruckKeys::kLeftOut);
    return (keys[kLeftShiftKey] & 0x80) != 0 || (keys[kRightShiftKey] & 0x80) != 0;
}

std::array<std::uint8_t, 256> ReadKeyboard() {
    return KeyState(StruckKeys::kCounted);
}

void ForgetReadKeyStrikes() {
    std::lock_guard lock(followed.mutex);
    followed.struck &= ~followed.struck_read;
    followed.struck_read.reset();
}

std::vector<int> HeldScancodes() {
    int count = 0;
    const Uint8* device = SDL_GetKeyboardState(&count);
    std::vector<int> held;
    std::lock_guard lock(followed.mutex);
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (IsDown(device, count, scancode)) {
            held.push_back(scancode);
        }
    }
    return held;
}

bool TakeKeyboardNotice() {
    std::lock_guard lock(followed.mutex);
    return std::exchange(followed.keyboard_notice, false);
}

bool TakeJoypadNotice(int instance_id) {
    std::lock_guard lock(followed.mutex);
    return followed.joypad_notices.erase(instance_id) != 0;
}

std::uint32_t ReadMouseButtons() {
    std::uint32_t sdl_buttons = SDL_GetMouseState(nullptr, nullptr);
    {
        std::lock_guard lock(followed.mutex);
        sdl_buttons |= followed.sdl_buttons;
    }
    std::uint32_t buttons = 0;
    for (const auto& [button, bit] : kButtonBits) {
        if ((sdl_buttons & SDL_BUTTON(button)) != 0) {
            buttons |= 1u << bit;
        }
    }
    return buttons;
}

}  // namespace platform
