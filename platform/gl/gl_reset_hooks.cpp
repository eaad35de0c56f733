/*
 * Holds two test flags that the GL context's reset code reads; each lasts until it is cleared.
 */
#include "platform/gl/gl_reset_hooks.h"

#include <utility>

namespace platform {
namespace {

bool simulated_reset = false;
bool notification_refused = false;

}  // namespace

void NoteSimulatedGlReset() {
    simulated_reset = true;
}

void RefuseGlResetNotification(bool refused) {
    notification_refused = refused;
}

void ResetGlResetHooks() {
    simulated_reset = false;
    notification_refused = false;
}

// Reading the flag clears it, so one simulated reset is reported once.
bool TakeSimulatedGlReset() {
    return std::exchange(simulated_reset, false);
}

bool IsGlResetNotificationRefused() {
    return notification_refused;
}

}  // namespace platform
