#pragma once

// Test hooks of the GL context's reset: a reset the next ask of the reset status reports, and a
// driver that refuses contexts telling of a reset. The display's hooks (SimulateGlReset) set
// the first and clear both.

namespace platform {

// The next AskGlContextLost reports the context lost.
void NoteSimulatedGlReset();
// While on, the driver refuses a GL context that tells of a reset, as one that offers none does.
void RefuseGlResetNotification(bool refused);
// Both off.
void ResetGlResetHooks();

// For the GL context: true (and the reset used up) when one was simulated.
bool TakeSimulatedGlReset();
// For the GL context: true while contexts that tell of a reset are refused.
bool IsGlResetNotificationRefused();

}  // namespace platform
