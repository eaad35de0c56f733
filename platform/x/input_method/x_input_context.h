#pragma once

namespace platform {

// Whether `context` (an XIC) is an input context the program's XCreateIC made for a window.
bool IsWindowInputContext(const void* context);

// Tells the input method of each window's context where the text being typed has its cursor
// (window pixels, at the text's baseline): where the method shows the composition or its
// candidates in a window of its own, it places it there.
void SetInputMethodSpot(int x, int y);

// Each window's context forgets the composition its method drew: the method starts anew.
void ForgetCompositions();

// A window's context (an XIC) its method took with it as it ended: forgotten, and the composition
// it showed ended.
void EndWindowContext(const void* context);

// For tests: a method that offers both is asked for its own window at the spot rather than for
// the composition through callbacks.
void PreferSpotCompositionForTests(bool prefer);

}  // namespace platform
