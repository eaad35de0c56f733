#pragma once

namespace platform {

// An X input method that comes back. A method whose server ends takes the window's contexts with
// it (x_method_ends.h), and the keys type as with no method; the X server tells each program as a
// method's server starts again (it names itself on the screen's root window), and the program
// then opens the method anew, in the locale and with the modifiers SDL opened it in, and makes
// the window's contexts again on it (x_input_context.h). SDL keeps the method and the contexts
// it holds: the program's own functions take those made anew in their place.

// The method (an XIM) whose server ended, taking a window's context with it: its return is
// waited for on its display.
void AwaitMethodReturn(const void* method);

// Runs after each event the methods saw (the program's XFilterEvent): asks the X server to tell
// of the method's return, and opens it anew once it told. One test of a flag while no method is
// awaited.
void TakeMethodReturn();

// The method that stands where SDL holds `method`: the one opened anew, else `method` itself.
void* MethodInPlaceOf(void* method);

// SDL closes the method it holds: where it ended, the one opened anew in its place is closed
// instead, and its return is no longer waited for. False where `method` did not end.
bool ForgetMethodReturn(const void* method);

}  // namespace platform
