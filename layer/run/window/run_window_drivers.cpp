/*
 * Fills the core's window_drivers table with function pointers. Core code then calls back into the
 * window procedure, sound and movie servicing, typed characters, the GDI surface mode, surface
 * restoring and window styling through that table.
 */
#include "layer/run/window/run_window_drivers.h"

#include "layer/core/window/window_drivers.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/media_services.h"
#include "layer/run/text_input/text_input.h"
#include "layer/run/window/window_mode.h"
#include "layer/run/window/window_procedure.h"

namespace layer {
namespace {

// Used for a pass while the window is inactive: streamed sounds keep playing and window movies
// keep being presented.
void ServeInactivePass() {
    ServiceStreamSounds();
    PresentWindowMovies();
}

void ServeAfterPasses() {
    // The full-screen cursor is refreshed only on the main thread, but sounds and the MIDI state
    // are served on any thread.
    if (IsMainThread()) {
        RefreshFullScreenCursor();
    }
    ServiceStreamSounds();
    PollMidiPlayState();
}

void RestoreLostSurfaces() {
    // Nothing is restored before graphics start or when IsDirectDrawMode reports 0. Each slot
    // below GetGraphSlotEnd is visited, and -1 marks an empty slot.
    if (IsGraphicsStarted() == 0 || IsDirectDrawMode() == 0) {
        return;
    }
    RestoreLostScreenSurfaces();
    for (int slot = 0; slot < GetGraphSlotEnd(); ++slot) {
        const int graph = GetGraphHandleInSlot(slot);
        if (graph != -1) {
            RestoreGraphSurfaces(graph);
        }
    }
}

}  // namespace

void InstallWindowDrivers() {
    window_drivers.window_procedure = RunWindowProcedure;
    window_drivers.serve_inactive_pass = ServeInactivePass;
    window_drivers.serve_after_passes = ServeAfterPasses;
    window_drivers.service_due_in = SoundServiceDueIn;
    window_drivers.apply_typed_chars = ApplyTypedChars;
    window_drivers.gdi_surface_mode = GetGdiSurfaceMode;
    window_drivers.restore_lost_surfaces = RestoreLostSurfaces;
    window_drivers.apply_window_style = ApplyWindowStyle;
}

}  // namespace layer
