// A lost display: surfaces restored in place, or the whole display side rebuilt, every graph
// flagged lost and the restore handler asked to load the pictures again; so too for a 3D object
// the driver lost, seen at the frame after. A rebuild that could not make the 3D object again is
// tried again at the frames after, a few times.
#include "layer/core/core_settings.h"
#include "layer/core/input/input_system.h"
#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/text_format.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/nested_pump.h"
#include "layer/graphics/devices_3d/direct3d_context.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/drawing/mask_screen.h"
#include "layer/graphics/graphs/graph_restore.h"
#include "layer/graphics/screen/device_loss_texts.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/media/fonts/font_system.h"
#include "layer/media/movies/movie_handles.h"

namespace layer {
namespace {

// The frames after a rebuild that left the 3D object gone try again this many times; each try
// reloads every graph.
constexpr int kMostRebuildRetries = 3;

// A wanted 3D object is still gone after the rebuild: counted, and said once when the last try
// has failed. A rebuild that made it again starts the count afresh.
void NoteRebuildOutcome() {
    if (IsDirect3DObjectGivenUp() == 0) {
        direct3d.FailedRebuilds = 0;
        return;
    }
    if (++direct3d.FailedRebuilds == kMostRebuildRetries + 1) {
        char line[sizeof kRebuildsGivenUpFormat + 12];
        FormatText(line, sizeof line, kRebuildsGivenUpFormat, direct3d.FailedRebuilds);
        PrintConsoleText(line);
    }
}

bool IsRebuildToRetry() {
    return direct3d.FailedRebuilds > 0 && direct3d.FailedRebuilds <= kMostRebuildRetries &&
           IsDirect3DWanted() != 0 && HasDirect3DObject() == 0;
}

}  // namespace

int SetGraphRestoreHandler(GraphRestoreHandler handler) {
    draw_settings.restore_handler = handler != nullptr ? handler : ReloadLostGraphs;
    return 0;
}

int HasGraphRestoreHandler() {
    return draw_settings.restore_handler != nullptr ? 1 : 0;
}

int RestoreAllGraphs() {
    ReloadLostGraphs(0);
    return 0;
}

int MarkGraphsLost() {
    int count = 0;
    for (int slot = 0; slot < graphics_core.graphs.used_end(); ++slot) {
        if (GraphRecord* graph = graphics_core.graphs.AtSlot(slot); graph != nullptr) {
            graph->LostFlag = 1;
            ++count;
        }
    }
    if (draw_settings.restore_handler != nullptr) {
        draw_settings.restore_handler(count);
    }
    RecreateAllFonts();
    return 0;
}

int RestoreGraphSurfaces(int handle) {
    GraphRecord* graph = GetGraphRecord(handle);
    if (graph == nullptr) {
        return -1;
    }
    if (graph->Key.TextureFlag == 0) {
        RestoreGraphSurfaces2D(graph);
    }
    RestoreMovieSurfaces(graph->Movie);
    return 0;
}

int IsDirect3DObjectGivenUp() {
    if (IsDirect3DWanted() == 0) {
        return 0;
    }
    return HasDirect3DObject() == 0 || IsDirect3DObjectLost() != 0 ? 1 : 0;
}

int RebuildLostDirect3DObject() {
    if (core_settings.started == 0 || IsPumpNested() ||
        (IsDirect3DObjectLost() == 0 && !IsRebuildToRetry())) {
        return 0;
    }
    // The rebuild holds the display: a pump within it (the wait for the blank, a box of the
    // restore handler) nests.
    const DisplayHold hold;
    return RecreateGraphicsAfterLoss();
}

int RecreateGraphicsAfterLoss() {
    if (core_settings.graphics_off == 0) {
        ReleaseDirect3DObject();
        EndMaskScreen();
        ReleaseMainSurfaces();
    }
    EndInputSystem();
    // Before the display side has started there is nothing to rebuild.
    if (core_settings.graphics_off != 0 || direct_draw.flags.started == 0) {
        return 0;
    }
    ReleaseSurfaceDataOfSurfaces2D();
    ReleaseMainClipper();
    if (GetGdiSurfaceMode() == 0) {
        ReleaseDirectDrawObject();
        RecreateDirectDrawObject();
    } else {
        ReapplyDisplaySettings();
        RecreateSurfaceDataOfSurfaces2D();
        CreateMainClipper();
    }
    CreateMainSurfaces();
    ReapplyScreenPalette();
    SetDrawTarget2D(draw_settings.draw_target, draw_settings.draw_target);
    AcquireDirect3DObject();
    EraseDrawTarget();
    PresentFrame();
    MarkGraphsLost();
    // The rebuilt surfaces of movie graphs get their frames again at the next draw.
    ReopenAllMovieStreams();
    ForgetDeliveredMovieFrames();
    const DrawSettings kept = draw_settings;
    SetWorldMatrix(kept.world.matrix);
    SetViewMatrix(kept.view.matrix);
    SetProjectionMatrix(kept.projection.matrix);
    SetTargetProjectionMatrix(kept.target_projection);
    NoteRebuildOutcome();
    return 0;
}

}  // namespace layer
