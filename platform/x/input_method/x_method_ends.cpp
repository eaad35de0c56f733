#include "platform/x/input_method/x_method_ends.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/x/connection/xlib_own_function.h"
#include "platform/x/input_method/x_input_context.h"
#include "platform/x/input_method/x_method_return.h"

namespace platform {
namespace {

struct MadeContext {
    const void* method;
    const void* context;
};

// Made and read on the thread that takes the window system's events in. An ended context or
// method is known by its address alone, never read: a later one may take the same address, and
// then it is a new one.
std::vector<MadeContext> made;
std::vector<const void*> watched_methods;
std::vector<const void*> ended_methods;
std::vector<const void*> ended_contexts;

template <typename Value>
bool Erase(std::vector<Value>& values, const Value& value) {
    const auto at = std::find(values.begin(), values.end(), value);
    if (at == values.end()) {
        return false;
    }
    values.erase(at);
    return true;
}

// Xlib calls this as the method's server ends, before it frees the method and its contexts.
// A method that took a window's context with it is waited for, to come back.
void OnMethodEnd(XIM method, XPointer, XPointer) {
    Erase(watched_methods, static_cast<const void*>(method));
    ended_methods.push_back(method);
    bool window_context = false;
    for (auto it = made.begin(); it != made.end();) {
        if (it->method != method) {
            ++it;
            continue;
        }
        window_context = window_context || StandsForSdlsWindowContext(it->context);
        EndWindowContext(it->context);
        ended_contexts.push_back(it->context);
        it = made.erase(it);
    }
    if (window_context) {
        AwaitMethodReturn(method);
    }
}

void Watch(XIM method) {
    if (std::find(watched_methods.begin(), watched_methods.end(), method) !=
        watched_methods.end()) {
        return;
    }
    static XIMCallback on_end{nullptr, reinterpret_cast<XIMProc>(OnMethodEnd)};
    XSetIMValues(method, XNDestroyCallback, &on_end, nullptr);
    watched_methods.push_back(method);
}

}  // namespace

void NoteContextMade(const void* method, const void* context) {
    Erase(ended_methods, method);
    Erase(ended_contexts, context);
    Watch(static_cast<XIM>(const_cast<void*>(method)));
    made.push_back({method, context});
}

bool ForgetMadeContext(const void* context) {
    made.erase(std::remove_if(made.begin(), made.end(),
                              [&](const MadeContext& c) { return c.context == context; }),
               made.end());
    return !Erase(ended_contexts, context);
}

bool ForgetMethod(const void* method) {
    Erase(watched_methods, method);
    for (auto it = made.begin(); it != made.end();) {
        if (it->method == method) {
            EndWindowContext(it->context);
            it = made.erase(it);
        } else {
            ++it;
        }
    }
    return !Erase(ended_methods, method);
}

bool IsEndedContext(const void* context) {
    return std::find(ended_contexts.begin(), ended_contexts.end(), context) != ended_contexts.end();
}

bool IsEndedMethod(const void* method) {
    return std::find(ended_methods.begin(), ended_methods.end(), method) != ended_methods.end();
}

}  // namespace platform

namespace {

using ContextCall = void (*)(XIC);
using ResetContext = char* (*)(XIC);
using CloseMethod = Status (*)(XIM);

}  // namespace

// Each takes the context that stands in the place of the one SDL holds.
extern "C" void XSetICFocus(XIC held) {
    static std::atomic<ContextCall> found{nullptr};
    const auto context = static_cast<XIC>(platform::ContextInPlaceOf(held));
    if (!platform::IsEndedContext(context)) {
        if (const ContextCall set = platform::FoundXlibFunction(found, "XSetICFocus")) {
            set(context);
        }
    }
}

extern "C" void XUnsetICFocus(XIC held) {
    static std::atomic<ContextCall> found{nullptr};
    const auto context = static_cast<XIC>(platform::ContextInPlaceOf(held));
    if (!platform::IsEndedContext(context)) {
        if (const ContextCall unset = platform::FoundXlibFunction(found, "XUnsetICFocus")) {
            unset(context);
        }
    }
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

// Closing a method frees its contexts too, and the method opened anew in its place goes with it.
extern "C" Status XCloseIM(XIM method) {
    static std::atomic<CloseMethod> found{nullptr};
    if (platform::ForgetMethodReturn(method) || !platform::ForgetMethod(method)) {
        return 0;
    }
    const CloseMethod close = platform::FoundXlibFunction(found, "XCloseIM");
    return close != nullptr ? close(method) : 0;
}
