// Graphics management: the graph and surface-data tables, the draw settings and the fonts
// start with a screen mode and end before the next one.
#include "layer/graphics/screen/graphics_core.h"

#include "layer/core/layer_api.h"
#include "layer/core/log/layer_log.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/devices_3d/lights.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/mask_screen.h"
#include "layer/graphics/graphs/graphics_texts.h"
#include "layer/graphics/movie_screen/movie_screen_bindings.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/text_drawing/font_texture_bindings.h"
#include "layer/graphics/text_drawing/text_draw_bindings.h"
#include "layer/media/fonts/font_system_start.h"

namespace layer {

GraphicsCore graphics_core;
Surface2DTable surfaces_2d;

int StartGraphicsManagement() {
    if (graphics_core.started != 0) {
        return 0;
    }
    WriteLog(kManagementStartText);
    IncreaseLogIndent();
    graphics_core.graphs.Reset();
    graphics_core.surface_data.Reset();
    graphics_core.use_3d = 0;
    graphics_core.started = 1;
    DeleteAllSurfaces2D();
    if (HasDirect3DObject() != 0) {
        DeleteAllSurfaces3D();
        graphics_core.use_3d = 1;
        WriteLog(kUsing3DText);
    } else {
        WriteLog(kNotUsing3DText);
    }
    ResetDrawSettings();
    // The font and movie code below this floor reach the screen through these tables.
    InstallTextDrawServices();
    InstallFontTextureServices();
    InstallMovieScreenServices();
    StartFontSystem();
    DecreaseLogIndent();
    WriteLog(kManagementStartedText);
    return 0;
}

int EndGraphicsManagement() {
    if (graphics_core.started == 0) {
        return 0;
    }
    EndMaskScreen();
    DeleteAllMasks();
    DisposeAllGraphs(0);
    DeleteAllLights();
    EndFontSystem();
    graphics_core.started = 0;
    WriteLog(kManagementEndedText);
    return 0;
}

int IsGraphicsStarted() {
    return graphics_core.started;
}

int GetGraphCount() {
    return graphics_core.graphs.count();
}

}  // namespace layer
