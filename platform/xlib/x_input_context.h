#pragma once

namespace platform {

// Whether `context` (an XIC) is an input context the program's XCreateIC made for a window.
bool IsWindowInputContext(const void* context);

// Tells the input method of each window's context where the text being typed has its cursor
// (window pixels, at the text's baseline): where the method shows the composition or its
// candidates in a window of its own, it places it there.
void SetInputMethodSpot(int x, int y);

// The window takes the focus back: each window's context sends its composition again, which its
// method kept while the focus was away (the program does not tell the method the focus left, as
// a method drops its composition then). False where no window's context is of the program's
// making (the method is of another kind, or there is none).
bool SendCompositionAgain();

// For tests: a method that offers both is asked for its own window at the spot rather than for
// the composition through callbacks.
void PreferSpotCompositionForTests(bool prefer);

}  // namespace platform
