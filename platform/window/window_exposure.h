#pragma once

// The window system keeps no contents of the window: what a part of it shows once it was exposed
// (mapped again, uncovered, grown) is not known until it is drawn. The event translation notes
// the exposure; the next present through the window's own surface then shows the whole window,
// bars and all, and takes the note. Main thread only.

namespace platform {

void NoteWindowExposed();
bool IsWindowExposed();
void ForgetWindowExposed();

}  // namespace platform
