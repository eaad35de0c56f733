// Which main surface stands for what.
#include "layer/core/window/window_routines.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/main_screens.h"

namespace layer {

// The separate front surface wins whenever it exists, so no mode flag needs checking here.
platform::DisplaySurface* GetScreenTargetSurface() {
    return direct_draw.separate_front != nullptr ? direct_draw.separate_front : direct_draw.primary;
}

platform::DisplaySurface* GetCurrentDrawSurface() {
    return direct_draw.draw_surface;
}

platform::DisplaySurface* GetBackSurface() {
    return direct_draw.back;
}

platform::DisplaySurface* GetWorkSurface() {
    return direct_draw.work;
}

// This is also 0 while no draw surface is set, so a null primary never matches a null draw
// surface.
int IsDrawingOnWindowPrimary() {
    return IsWindowedMode() != 0 && direct_draw.draw_surface != nullptr &&
                   direct_draw.draw_surface == direct_draw.primary
               ? 1
               : 0;
}

}  // namespace layer
