#include "tests/support/x_input_method.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <array>
#include <atomic>

#include "platform/x/input_method/x_key_filter.h"

namespace {

enum class Standing { kNone, kKeeping, kGivingBack };

std::atomic<Standing> standing{Standing::kNone};
std::array<std::atomic<int>, 256> presses_taken_in{};

using FilterEvent = Bool (*)(XEvent*, Window);

// Xlib's own XFilterEvent, the next after the program's.
FilterEvent XlibFilterEvent() {
    static const auto xlib = reinterpret_cast<FilterEvent>(dlsym(RTLD_NEXT, "XFilterEvent"));
    return xlib;
}

// Asked by the program's XFilterEvent in place of Xlib's for every event SDL takes in; it stands
// in for the input method where the method is to see the event.
int StandInFilter(void* x_event, unsigned long window, bool to_method) {
    auto* event = static_cast<XEvent*>(x_event);
    const bool from_server =
        (event->type == KeyPress || event->type == KeyRelease) && event->xkey.send_event == False;
    if (from_server) {
        if (event->type == KeyPress && event->xkey.keycode < presses_taken_in.size())
            ++presses_taken_in[event->xkey.keycode];
        const Standing method = to_method ? standing.load() : Standing::kNone;
        if (method == Standing::kGivingBack) {
            XEvent again = *event;
            again.xkey.send_event = True;
            XPutBackEvent(event->xkey.display, &again);
        }
        if (method != Standing::kNone)
            return True;
    }
    return to_method ? XlibFilterEvent()(event, window) : False;
}

// In place from the start, for the presses taken in are counted whether a method stands in or not.
const bool stand_in_filter_set = (platform::SetStandInInputMethod(StandInFilter), true);

}  // namespace

namespace test {

StandInInputMethod::StandInInputMethod(Takes takes) {
    standing = takes == Takes::kKeeping ? Standing::kKeeping : Standing::kGivingBack;
}

StandInInputMethod::~StandInInputMethod() {
    standing = Standing::kNone;
}

int XKeyPressesTakenIn(unsigned key_number) {
    return key_number < presses_taken_in.size() ? presses_taken_in[key_number].load() : 0;
}

}  // namespace test
