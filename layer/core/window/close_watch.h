#pragma once

namespace layer {

// Called by the pump whenever it has taken the window system's events: a look for a close
// request between pumps reaches the window system only once a frame has run long since.
void NoteEventsTaken();

}  // namespace layer
