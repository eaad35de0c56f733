// SDL sets and unsets the method's focus on the window's context, and resets its composition, on
// the context it holds. The program's own XSetICFocus, XUnsetICFocus and Xutf8ResetIC take the
// context that stands in its place (x_input_context.h), and pass over one whose method ended
// (x_method_ends.h): the keys then type as with no method.
#include <X11/Xlib.h>

#include <atomic>

#include "platform/x/connection/xlib_own_function.h"
#include "platform/x/input_method/x_input_context.h"
#include "platform/x/input_method/x_method_ends.h"

namespace {

using ContextCall = void (*)(XIC);
using ResetContext = char* (*)(XIC);

// Xlib's function of that name on the context in the place of `held`, unless its method ended.
void CallInPlace(XIC held, std::atomic<ContextCall>& found, const char* name) {
    const auto context = static_cast<XIC>(platform::ContextInPlaceOf(held));
    if (!platform::IsEndedContext(context)) {
        if (const ContextCall call = platform::FoundXlibFunction(found, name)) {
            call(context);
        }
    }
}

}  // namespace

extern "C" void XSetICFocus(XIC held) {
    static std::atomic<ContextCall> found{nullptr};
    CallInPlace(held, found, "XSetICFocus");
}

extern "C" void XUnsetICFocus(XIC held) {
    static std::atomic<ContextCall> found{nullptr};
    CallInPlace(held, found, "XUnsetICFocus");
}

extern "C" char* Xutf8ResetIC(XIC held) {
    static std::atomic<ResetContext> found{nullptr};
    const auto context = static_cast<XIC>(platform::ContextInPlaceOf(held));
    if (platform::IsEndedContext(context)) {
        return nullptr;
    }
    const ResetContext reset = platform::FoundXlibFunction(found, "Xutf8ResetIC");
    return reset != nullptr ? reset(context) : nullptr;
}
