// The graphics side's answers to movie decoding about the screen its frames go to.
#include "layer/graphics/movie_screen/movie_screen_bindings.h"

#include "layer/core/layer_api.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/screen_colours.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/media/movies/movie_screen_services.h"

namespace layer {
namespace {

// Adapters for the services table: the software-drawing flag, and the display object or null when
// the layer holds none.
int SoftwareDrawingSwitch() {
    return direct_draw.flags.software_drawing;
}

platform::DisplayObject* DisplayOrNull() {
    const DirectDrawObject* object = GetDirectDrawObject();
    return object != nullptr ? object->display : nullptr;
}

}  // namespace

void InstallMovieScreenServices() {
    // The entries are given by position, so their order follows the table's member order.
    movie_screen_services = {
        GetScreenColourBits,   GetPrimaryPixelFormat, GetOverlayPixelFormat,
        SoftwareDrawingSwitch, GetPresentCount,       ConvertSurfacePixelFormat,
        DisplayOrNull,
    };
}

}  // namespace layer
