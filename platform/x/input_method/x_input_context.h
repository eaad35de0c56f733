#pragma once

namespace platform {

// The window's input contexts, made on the methods of x_method_ends.h; above them, and below the
// return of a method that ended (x_method_return.h), which tells these only through the function
// it gives them.

// Whether `context` (an XIC) is an input context the program's XCreateIC made for a window.
bool IsWindowInputContext(const void* context);

// Tells the input method of each window's context where the text being typed has its cursor
// (window pixels, at the text's baseline): where the method shows the composition or its
// candidates in a window of its own, it places it there. A method that hands the composition to
// the game is told only while none is under way (where the next one starts), once it answered
// all it was asked before: Xlib would hold back what it sends meanwhile, and a method that waits
// for an answer takes no key.
void SetInputMethodSpot(int x, int y);

// Each window's context forgets the composition its method drew: the method starts anew.
void ForgetCompositions();

// The context (an XIC) that stands where SDL holds `context`: the one made anew for a window's
// context whose method ended and came back, else `context` itself.
void* ContextInPlaceOf(void* context);

// Whether `context` (an XIC) is the one that stands where SDL holds a window's context.
bool StandsForSdlsWindowContext(const void* context);

// Whether a window's context SDL holds ended with its method, and is not made anew yet.
bool AwaitsMethodReturn();

// Whether SDL holds a window's context, and none of those it holds ended with its method (to wait
// for it to come back).
bool WindowContextsReachTheirMethods();

// Makes each window's context that ended with its method again on `method` (an XIM, the method
// come back), as SDL asked for it, in the place of the one SDL holds; answers how many.
int RemakeWindowContexts(void* method);

// Tells which method (an XIM) stands where SDL holds `method`: the one opened anew where it ended
// and came back, else `method` itself.
using MethodInPlace = void* (*)(void* method);
// The one asked, from now on, as SDL asks for a context on a method (none at first: the method SDL
// holds is asked).
void FindMethodsInPlaceWith(MethodInPlace find);

// For tests: a method that offers both is asked for its own window at the spot rather than for
// the composition through callbacks.
void PreferSpotCompositionForTests(bool prefer);

}  // namespace platform
