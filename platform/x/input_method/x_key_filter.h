#pragma once

#include <optional>

namespace platform {

// A key event of the window system: its key number, time and whether it is a press.
struct WindowSystemKey {
    unsigned key_number = 0;
    unsigned long time = 0;
    bool press = false;

    bool operator==(const WindowSystemKey&) const = default;
};

// The key event the input method took as SDL took in the window system's current event: SDL then
// sends that key by itself, with no window-system event of its own. None once SDL takes in the
// next event, or where the method took none.
std::optional<WindowSystemKey> KeyTakenNow();

// The last key event the input method took. A key the method gives back comes again as the same
// event; SDL sends no key-down of it where it is the one the method took last, and a key-down of
// its own otherwise.
std::optional<WindowSystemKey> LastTakenKey();

// For tests: a filter of the tests' own, asked in place of the window system's for every event
// SDL takes in (an XEvent), told whether the input method is to see it (keys are not while text
// input is off); null puts the window system's back.
using StandInFilter = int (*)(void* event, unsigned long window, bool to_method);
void SetStandInInputMethod(StandInFilter stand_in);

}  // namespace platform
