#pragma once

namespace platform {

// An X input method that comes back: above the methods' ends (x_method_ends.h) and the window's
// contexts (x_input_context.h), which it tells through the functions it gives them. A method whose
// server ends takes the window's contexts with it, and the keys type as with no method; the X
// server tells each program as a method's server starts again (it names itself on the screen's
// root window), and the program then opens the method anew, in the locale and with the modifiers
// SDL opened it in, and makes the window's contexts again on it. SDL keeps the method and the
// contexts it holds: the program's own functions take those made anew in their place.

// From now on, a method that ends taking a window's context with it is waited for, on its display,
// and SDL's later requests of it go to the one opened anew. Before SDL opens its method.
void AwaitTheReturnOfMethodsThatEnd();

// Runs after each event the methods saw (the program's XFilterEvent): asks the X server to tell
// of the method's return, and opens it anew once it told. One test of a flag while no method is
// awaited.
void TakeMethodReturn();

}  // namespace platform
