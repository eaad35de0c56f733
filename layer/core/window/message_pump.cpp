#include "layer/core/window/message_pump.h"

#include "layer/core/input/input_system.h"
#include "layer/core/network/network.h"
#include "layer/core/window/close_watch.h"
#include "layer/core/window/nested_pump.h"
#include "layer/core/window/window_drivers.h"
#include "layer/core/window/window_state.h"
#include "platform/system/clock.h"
#include "platform/window/message_queue.h"

namespace layer {
namespace {

// A pass ends after this many dispatches even with messages left.
constexpr int kDispatchesPerPass = 5;

// Set while the typed-text service runs: it may wait for input and so pump again.
int reentry_guard = 0;

// Only the window's thread hears the window system: a wait on another looks again this often.
constexpr int kOtherThreadLookMilliseconds = 10;

bool Idles() {
    return window_state.active == 0 && window_state.run_while_inactive == 0;
}

// A pump that is not nested takes what nested pumps kept before anything newer.
bool TakeNextMessage(bool nested, platform::Message* message) {
    if (!nested && TakeKeptMessage(message)) {
        return true;
    }
    if (IsMainThread()) {
        platform::ReceiveSystemEvents();
        NoteEventsTaken();
    }
    return platform::TakeWindowMessage(message);
}

// One pass; false when the passes must end at once (a message arrived after the quit, or a
// nested pump kept a close).
bool RunPass(bool nested, int* dispatch_count, bool* idle) {
    platform::Message message;
    while (TakeNextMessage(nested, &message)) {
        if (nested && IsKeptForOuterPump(message)) {
            KeepForOuterPump(message);
            if (message.kind == platform::MessageKind::kClose) {
                return false;
            }
            continue;
        }
        if (message.kind == platform::MessageKind::kActivateApp && window_state.window_mode == 1) {
            window_state.active = message.active != 0 ? 1 : 0;
        }
        if (window_state.quit != 0) {
            return false;
        }
        if (message.kind == platform::MessageKind::kQuit) {
            window_state.quit = 1;
        } else {
            // The handlers hold the display they release or rebuild: pumps inside them nest.
            const DisplayHold hold;
            window_drivers.window_procedure(message);
        }
        if (++*dispatch_count == kDispatchesPerPass) {
            *dispatch_count = 0;
            return true;
        }
        *idle = false;
    }
    return true;
}

void ServiceWhileInactive() {
    PumpNetworkMessages(1);
    window_drivers.serve_inactive_pass();
}

// Waits until the window system or another thread has something for the window, or the sounds
// and movies playing need their services. The network, which the player never starts, is
// serviced only by the passes these bring.
void AwaitNextPass() {
    const int due = window_drivers.service_due_in != nullptr ? window_drivers.service_due_in() : -1;
    if (IsMainThread()) {
        platform::WaitForSystemEvents(due);
        return;
    }
    platform::SleepMilliseconds(
        due >= 0 && due < kOtherThreadLookMilliseconds ? due : kOtherThreadLookMilliseconds);
}

void RunPasses(bool nested) {
    int dispatch_count = 0;
    bool idle = false;
    while (true) {
        const bool may_return = nested || window_state.active != 0 ||
                                window_state.run_while_inactive != 0 ||
                                window_state.quit_requested != 0;
        if (may_return && (idle || window_state.quit != 0)) {
            return;
        }
        // An inactive window whose last pass found nothing waits for what comes next.
        if (idle && Idles()) {
            AwaitNextPass();
        }
        idle = true;
        if (!RunPass(nested, &dispatch_count, &idle)) {
            return;
        }
        if (Idles()) {
            ServiceWhileInactive();
        }
        if (window_state.quit != 0 || !IsMainThread()) {
            return;
        }
    }
}

// Drawing may wait here before the layer's start-up installed the drivers: no screen exists then,
// so its GDI surface mode is 0 and it lost nothing.
int GdiSurfaceMode() {
    return window_drivers.gdi_surface_mode != nullptr ? window_drivers.gdi_surface_mode() : 0;
}

void RestoreLostSurfaces() {
    if (window_drivers.restore_lost_surfaces != nullptr) {
        window_drivers.restore_lost_surfaces();
    }
}

}  // namespace

int RunMessagePump() {
    if (reentry_guard != 0) {
        return 0;
    }
    if (window_state.window == nullptr) {
        return window_state.quit != 0 ? -1 : 0;
    }
    RunPasses(IsPumpNested());
    window_drivers.serve_after_passes();
    ServicePadVibration();
    PumpNetworkMessages(1);
    UpdateHttpSlots();
    reentry_guard = 1;
    window_drivers.apply_typed_chars();
    reentry_guard = 0;
    return window_state.quit != 0 || IsCloseKept() ? -1 : 0;
}

int WaitWhileInactive() {
    if (window_state.in_paint != 0 || window_state.active != 0 || IsPumpNested()) {
        return 0;
    }
    if (window_state.run_while_inactive != 0 &&
        (GdiSurfaceMode() != 0 || window_state.window_mode != 0)) {
        return 0;
    }
    while (RunMessagePump() == 0 && window_state.active == 0) {
        AwaitNextPass();
    }
    RestoreLostSurfaces();
    return 0;
}

}  // namespace layer
