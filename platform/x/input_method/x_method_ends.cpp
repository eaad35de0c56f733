#include "platform/x/input_method/x_method_ends.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct MadeContext {
    const void* method;
    const void* context;
    ContextGone gone;
};

// Made and read on the thread that takes the window system's events in. An ended context or
// method is known by its address alone, never read: a later one may take the same address, and
// then it is a new one.
std::vector<MadeContext> made;
std::vector<const void*> watched_methods;
std::vector<const void*> ended_methods;
std::vector<const void*> ended_contexts;
MethodEnded method_ended = nullptr;

template <typename Value>
bool Erase(std::vector<Value>& values, const Value& value) {
    const auto at = std::find(values.begin(), values.end(), value);
    if (at == values.end()) {
        return false;
    }
    values.erase(at);
    return true;
}

// The contexts made on `method`, forgotten, each told gone; answers them.
std::vector<const void*> TakeContextsOf(const void* method) {
    std::vector<const void*> taken;
    for (auto it = made.begin(); it != made.end();) {
        if (it->method != method) {
            ++it;
            continue;
        }
        const MadeContext context = *it;
        it = made.erase(it);
        context.gone(context.context);
        taken.push_back(context.context);
    }
    return taken;
}

// Xlib calls this as the method's server ends, before it frees the method and its contexts.
void OnMethodEnd(XIM method, XPointer, XPointer) {
    Erase(watched_methods, static_cast<const void*>(method));
    ended_methods.push_back(method);
    const std::vector<const void*> took = TakeContextsOf(method);
    ended_contexts.insert(ended_contexts.end(), took.begin(), took.end());
    if (method_ended != nullptr) {
        method_ended(method, took);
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

void NoteContextMade(const void* method, const void* context, ContextGone gone) {
    Erase(ended_methods, method);
    Erase(ended_contexts, context);
    Watch(static_cast<XIM>(const_cast<void*>(method)));
    made.push_back({method, context, gone});
}

bool ForgetMadeContext(const void* context) {
    made.erase(std::remove_if(made.begin(), made.end(),
                              [&](const MadeContext& c) { return c.context == context; }),
               made.end());
    return !Erase(ended_contexts, context);
}

bool ForgetMethod(const void* method) {
    Erase(watched_methods, method);
    TakeContextsOf(method);
    return !Erase(ended_methods, method);
}

bool IsEndedContext(const void* context) {
    return std::find(ended_contexts.begin(), ended_contexts.end(), context) != ended_contexts.end();
}

bool IsEndedMethod(const void* method) {
    return std::find(ended_methods.begin(), ended_methods.end(), method) != ended_methods.end();
}

void WhenMethodEnds(MethodEnded told) {
    method_ended = told;
}

}  // namespace platform
