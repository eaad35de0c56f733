// SDL hands every event of the window system to the input method (XFilterEvent) before it reads
// it. The method takes the keys it wants, and gives back (sends again) those it does not; SDL
// still sends a key-down and a key-up of each key the method took. The program's own XFilterEvent
// hands the keys to the method only while text input is on, as the method is switched on for the
// window only while the game asks for a text; and it notes each key event the method takes, so
// that the followed events can keep SDL's key-down of it out until the method gives the key back.
// After each event it takes the return of a method that ended (x_method_return.h).
#include "platform/x/input_method/x_key_filter.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <atomic>

#include "platform/x/connection/xlib_own_function.h"
#include "platform/x/input_method/x_method_return.h"

namespace platform {
namespace {

using EventFilter = Bool (*)(XEvent*, ::Window);

// SDL takes the window system's events in on one thread.
thread_local std::optional<WindowSystemKey> taken_now;
thread_local std::optional<WindowSystemKey> taken_last;
std::atomic<StandInFilter> stand_in{nullptr};

bool IsKeyEvent(const XEvent& event) {
    return event.type == KeyPress || event.type == KeyRelease;
}

}  // namespace

std::optional<WindowSystemKey> KeyTakenNow() {
    return taken_now;
}

std::optional<WindowSystemKey> LastTakenKey() {
    return taken_last;
}

void SetStandInInputMethod(StandInFilter filter) {
    stand_in = filter;
}

}  // namespace platform

extern "C" Bool XFilterEvent(XEvent* event, ::Window window) {
    using platform::taken_now;
    taken_now.reset();
    const bool key = platform::IsKeyEvent(*event);
    // Read before the method sees the event: X's own method takes the key that ends a dead-key or
    // Compose sequence by setting its key number to 0, and puts the composed text back as an event
    // of no key.
    const platform::WindowSystemKey seen{key ? event->xkey.keycode : 0u,
                                         key ? event->xkey.time : 0ul, event->type == KeyPress};
    const bool to_method = !key || SDL_IsTextInputActive() == SDL_TRUE;
    static std::atomic<platform::EventFilter> found{nullptr};
    Bool taken = False;
    if (const platform::StandInFilter filter = platform::stand_in.load()) {
        taken = filter(event, window, to_method) != 0 ? True : False;
    } else if (!to_method) {
        taken = False;
    } else if (const auto xlib = platform::FoundXlibFunction(found, "XFilterEvent")) {
        taken = xlib(event, window);
    }
    if (key && taken == True && seen.key_number != 0) {
        taken_now = seen;
        platform::taken_last = taken_now;
    }
    platform::TakeMethodReturn();
    return taken;
}
