#pragma once

namespace layer {

// The start's first steps, up to the window: files, log, system report, the display reached and
// the lock that lets one game run at a time taken. 0 (also when taken already), or -1 after
// giving back what it had started.
int BeginStart();
// Brings the layer up in its fixed order: the first steps when they were not taken, main window,
// input, sound, graphics. 0 (also when already started), or -1 after giving back what it had
// started, or kLayerStartClosed after the same when a close came while the window was made.
int StartLayer();
// Takes the layer down again and returns to the start-up folder; nothing when not started.
// Returns 0.
int EndLayer();

}  // namespace layer
