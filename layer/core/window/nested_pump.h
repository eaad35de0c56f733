#pragma once

#include "platform/window/window_message.h"

namespace layer {

// The one rule for a pump run inside another layer routine. A pump is nested while the window
// procedure runs (its handlers rebuild the display, present on it, wait in a box), or while a
// layer routine reads the display after the pump (the wait for the blank). A nested pump
// dispatches no activation, display change or close: their handlers release or rebuild the
// display, or end the window, under the routine that holds it. It keeps them, in order, for the
// next pump that is not nested, reports a kept close as the end, and never waits for an
// inactive window (its activation is kept). A mode change pumps only once its screens are made,
// and the routines after it pass the gate of drawing again: its pump is nested only where it
// runs inside one that is. The shutdown's pumps are never nested: nothing resumes after them.

// Held by a layer routine for as long as it keeps the display across pumps.
class DisplayHold {
  public:
    DisplayHold();
    ~DisplayHold();
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;
};

bool IsPumpNested();

// True for the messages a nested pump keeps for the outer one.
bool IsKeptForOuterPump(const platform::Message& message);
void KeepForOuterPump(const platform::Message& message);
// Takes the oldest kept message; false when none is kept.
bool TakeKeptMessage(platform::Message* message);
// True while a kept close waits for the outer pump.
bool IsCloseKept();

}  // namespace layer
