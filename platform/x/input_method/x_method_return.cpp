#include "platform/x/input_method/x_method_return.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>
#include <string>

#include "platform/x/connection/xlib_own_function.h"
#include "platform/x/input_method/x_input_context.h"
#include "platform/x/input_method/x_method_ends.h"

namespace platform {
namespace {

using CloseMethod = Status (*)(XIM);

// The method SDL holds whose server ended, and the one opened anew in its place (null while it
// is away). Made and read on the thread that takes the window system's events in.
struct Return {
    const void* held = nullptr;
    XIM current = nullptr;
    Display* display = nullptr;
    // Whether Xlib is asked to tell of the method's start.
    bool asked = false;
    // The opens of the method since its end that failed (Xlib told of a start, and the method or
    // the window's contexts could not be made).
    int failed_opens = 0;
};

// Xlib tells of a start once it could open the method; should the program's open then fail, Xlib
// is asked again a few times, and then no longer: the keys type as with no method.
constexpr int kMostFailedOpens = 3;

std::optional<Return> awaited;
// Whether there is something to do after an event: a return to ask for or to take.
bool waiting = false;
// Xlib told that the method's server started.
bool started = false;

// SDL opens its method with the modifiers XMODIFIERS names, and puts the program's back after, in
// the locale of characters the video's start made the process's for the run (x_method_start.h).
// So does the program, to ask Xlib to tell of the method (which it does for the locale and
// modifiers current as it is asked, and as it is told it no longer needs to) and to open it anew.
class MethodModifiers {
  public:
    MethodModifiers() {
        if (const char* modifiers = XSetLocaleModifiers(nullptr)) {
            modifiers_ = modifiers;
        }
        XSetLocaleModifiers("");
    }
    ~MethodModifiers() { XSetLocaleModifiers(modifiers_ ? modifiers_->c_str() : nullptr); }
    MethodModifiers(const MethodModifiers&) = delete;
    MethodModifiers& operator=(const MethodModifiers&) = delete;

  private:
    std::optional<std::string> modifiers_;
};

// Called by Xlib as it takes in the event that tells of the start (from within XFilterEvent), or
// as it is asked where the method runs already.
void OnMethodStart(Display*, XPointer, XPointer) {
    started = true;
}

void Ask(Return& method) {
    const MethodModifiers modifiers;
    method.asked = XRegisterIMInstantiateCallback(method.display, nullptr, nullptr, nullptr,
                                                  OnMethodStart, nullptr) == True;
}

void StopAsking(Return& method) {
    if (!method.asked) {
        return;
    }
    const MethodModifiers modifiers;
    XUnregisterIMInstantiateCallback(method.display, nullptr, nullptr, nullptr, OnMethodStart,
                                     nullptr);
    method.asked = false;
}

// The method opened anew, and the window's contexts made on it; where that fails, Xlib is asked
// again, to tell of the method's next start, up to a few times.
void OpenAnew(Return& method) {
    StopAsking(method);
    XIM opened = nullptr;
    {
        const MethodModifiers modifiers;
        opened = XOpenIM(method.display, nullptr, nullptr, nullptr);
    }
    if (opened != nullptr && RemakeWindowContexts(opened) > 0) {
        method.current = opened;
        return;
    }
    if (opened != nullptr) {
        XCloseIM(opened);
    }
    if (++method.failed_opens < kMostFailedOpens) {
        Ask(method);
    }
}

// The method whose server ended, taking a window's context with it: its return is waited for on
// its display.
void AwaitMethodReturn(const void* method) {
    if (awaited && awaited->current == method) {
        awaited->current = nullptr;
    } else {
        awaited = Return{method, nullptr, XDisplayOfIM(static_cast<XIM>(const_cast<void*>(method))),
                         false, 0};
    }
    awaited->failed_opens = 0;
    waiting = true;
}

void OnMethodEnd(const void* method, std::span<const void* const> took) {
    if (std::any_of(took.begin(), took.end(), StandsForSdlsWindowContext)) {
        AwaitMethodReturn(method);
    }
}

// The method that stands where SDL holds `method`: the one opened anew, else `method` itself.
void* MethodInPlaceOf(void* method) {
    return awaited && awaited->held == method && awaited->current != nullptr ? awaited->current
                                                                             : method;
}

// SDL closes the method it holds: where it ended, the one opened anew in its place is closed
// instead, and its return is no longer waited for. False where `method` did not end.
bool ForgetMethodReturn(const void* method) {
    if (!awaited || awaited->held != method) {
        return false;
    }
    Return forgotten = *awaited;
    awaited.reset();
    waiting = false;
    started = false;
    StopAsking(forgotten);
    if (forgotten.current != nullptr) {
        XCloseIM(forgotten.current);
    }
    // The method SDL holds ended, and Xlib freed it then: it is only forgotten, unless the one
    // opened anew took its address, and was closed as that one.
    if (forgotten.current != method) {
        ForgetMethod(method);
    }
    return true;
}

}  // namespace

void TakeMethodReturn() {
    if (!waiting) {
        return;
    }
    if (!awaited || !AwaitsMethodReturn() || awaited->failed_opens >= kMostFailedOpens) {
        if (awaited) {
            StopAsking(*awaited);
        }
        waiting = false;
        return;
    }
    if (!awaited->asked && !started) {
        Ask(*awaited);
    }
    if (started) {
        started = false;
        OpenAnew(*awaited);
    }
}

void AwaitTheReturnOfMethodsThatEnd() {
    WhenMethodEnds(OnMethodEnd);
    FindMethodsInPlaceWith(MethodInPlaceOf);
}

}  // namespace platform

// Closing a method frees its contexts too, and the method opened anew in its place goes with it.
extern "C" Status XCloseIM(XIM method) {
    static std::atomic<platform::CloseMethod> found{nullptr};
    if (platform::ForgetMethodReturn(method) || !platform::ForgetMethod(method)) {
        return 0;
    }
    const platform::CloseMethod close = platform::FoundXlibFunction(found, "XCloseIM");
    return close != nullptr ? close(method) : 0;
}
