#pragma once

namespace platform {

// The X input methods the program's contexts are made on, and their ends. A method whose server
// ends (the method quit or was killed) takes its contexts with it: Xlib frees them, and SDL, which
// is not told, would use them after, with any key or focus change. The program's own XSetICFocus,
// XUnsetICFocus, Xutf8ResetIC, XCloseIM and XDestroyIC pass a context or method that has ended
// over, and its Xutf8LookupString reads a key with no context (x_commit_lookup.cpp). The keys then
// type as with no method, until the method comes back (x_method_return.h). Each takes an XIM or
// an XIC.

// A context made on a method: the method is watched for its end from then on.
void NoteContextMade(const void* method, const void* context);
// A context destroyed: false where its method's end freed it already (it is forgotten).
bool ForgetMadeContext(const void* context);
// A method closed: false where it ended already (it is forgotten, with its contexts).
bool ForgetMethod(const void* method);

bool IsEndedContext(const void* context);
bool IsEndedMethod(const void* method);

}  // namespace platform
