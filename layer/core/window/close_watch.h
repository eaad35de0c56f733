#pragma once

namespace layer {

// Called by the pump whenever it has taken the window system's events: a look for a close
// request between pumps reaches the window system only once a frame has run long since.
void NoteEventsTaken();

// Sleeps `milliseconds`, or less: a close that waits (IsCloseWaiting) ends the sleep, so that a
// wait of the start never holds back the answer to a close.
void SleepUnlessCloseWaits(int milliseconds);

}  // namespace layer
