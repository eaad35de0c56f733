#include "tests/support/x_input_method.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <array>
#include <atomic>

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

}  // namespace

// The program's XFilterEvent, which SDL calls for every event it takes in, before Xlib's.
extern "C" Bool XFilterEvent(XEvent* event, Window window) {
    const bool from_server =
        (event->type == KeyPress || event->type == KeyRelease) && event->xkey.send_event == False;
    if (from_server) {
        if (event->type == KeyPress && event->xkey.keycode < presses_taken_in.size())
            ++presses_taken_in[event->xkey.keycode];
        const Standing method = standing.load();
        if (method == Standing::kGivingBack) {
            XEvent again = *event;
            again.xkey.send_event = True;
            XPutBackEvent(event->xkey.display, &again);
        }
        if (method != Standing::kNone)
            return True;
    }
    return XlibFilterEvent()(event, window);
}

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
