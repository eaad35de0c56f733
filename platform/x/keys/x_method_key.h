#pragma once

#include <cstdint>
#include <optional>

struct SDL_SysWMmsg;

namespace platform {

// A key event as the input methods take it: the window system's key symbol (as the keyboard's
// layout and modifiers make it), key number and modifier state, press or release, and time.
struct MethodKey {
    std::uint32_t keysym = 0;
    std::uint32_t keycode = 0;
    std::uint32_t state = 0;
    bool press = true;
    std::uint32_t time = 0;
};

// The key event an event SDL takes in from the window system is; none for any other event, and
// for an event of no key (an input method's commit).
std::optional<MethodKey> MethodKeyOf(const SDL_SysWMmsg& message);

}  // namespace platform
