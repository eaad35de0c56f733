#pragma once

#include <span>

namespace platform {

// The X input methods the program's contexts are made on, and their ends: the lowest of the input
// method's files, told of the wishes of those above only through the functions they give it. A
// method whose server ends (the method quit or was killed) takes its contexts with it: Xlib frees
// them, and SDL, which is not told, would use them after, with any key or focus change. The
// program's own functions that take a context or method pass one that has ended over (the window's
// context, x_input_context.h, its focus and reset, x_context_focus.cpp, and its commits,
// x_commit_lookup.cpp), and the keys then type as with no method, until the method comes back
// (x_method_return.h). Each takes an XIM or an XIC.

// Told of a context that goes with its method, as the method ends or is closed.
using ContextGone = void (*)(const void* context);

// A context made on a method: the method is watched for its end from then on, and `gone` is told
// of the context should the method take it with it.
void NoteContextMade(const void* method, const void* context, ContextGone gone);
// A context destroyed: false where its method's end freed it already (it is forgotten).
bool ForgetMadeContext(const void* context);
// A method closed: its contexts go with it. False where it ended already (it is forgotten, with
// its contexts).
bool ForgetMethod(const void* method);

bool IsEndedContext(const void* context);
bool IsEndedMethod(const void* method);

// Told of a method whose server ended, after each context it took with it was told gone: `took`
// holds them.
using MethodEnded = void (*)(const void* method, std::span<const void* const> took);
// The one told of each method's end from now on (none at first).
void WhenMethodEnds(MethodEnded told);

}  // namespace platform
