// The 2D side of the draw target, and the blend image as the software renderer reads it.
#include "layer/core/window/window_routines.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/softrender/blits/blend_tables.h"

namespace layer {
namespace {

// The primary gets the window's clipper while the back screen or a graph is drawn in window
// mode, and loses it while the front screen is.
void ApplyPrimaryClipper(bool attach) {
    // Without a display object or a primary surface there is no clipper to attach or detach, so
    // nothing is changed.
    if (direct_draw.object == nullptr || direct_draw.primary == nullptr) {
        return;
    }
    // The clipper is only changed in window mode, when GDI mode was requested, or while the window
    // menu is enabled; in any other case the primary keeps whatever clipper it already has.
    if (IsWindowedMode() != 0 || direct_draw.flags.gdi_mode_requested != 0 ||
        IsWindowMenuEnabled() != 0) {
        platform::SetSurfaceClipper(direct_draw.primary, attach ? direct_draw.clipper : nullptr);
    }
}

// Texture graphs are handed to the 3D side after the draw state change is signalled. For other
// graphs, the first tile's surface data decides the target: a software image becomes draw_image
// with no surface, or the shared surface becomes draw_surface with the tile's position as the draw
// offset.
int TargetGraph(int graph) {
    GraphRecord* record = GetGraphRecord(graph);
    if (record == nullptr) {
        return -1;
    }
    if (record->Key.TextureFlag != 0) {
        NotifyDrawStateChange3D();
        return SetDrawTargetTexture2D(record);
    }
    const Surface2D* tile = record->TileCount > 0 ? GetSurface2D(record->Tiles[0]) : nullptr;
    SurfaceData* data = tile != nullptr ? GetSurfaceData(tile->SurfaceDataHandle) : nullptr;
    // A graph with no tiles, or whose first tile has no surface data, is refused with -1.
    if (data == nullptr) {
        return -1;
    }
    if (data->MemImgFlag != 0) {
        // A null draw_surface makes PrepareDraw2D write straight into draw_image instead of
        // locking a surface.
        direct_draw.draw_surface = nullptr;
        direct_draw.draw_image = &data->Image;
        direct_draw.draw_offset_x = 0;
        direct_draw.draw_offset_y = 0;
    } else {
        direct_draw.draw_surface = data->Surface;
        direct_draw.draw_offset_x = tile->SourceX;
        direct_draw.draw_offset_y = tile->SourceY;
    }
    // The depth image is only attached when the data's ZImage is valid.
    direct_draw.draw_depth_image = TestMemImgValid(&data->ZImage) != 0 ? &data->ZImage : nullptr;
    ApplyPrimaryClipper(true);
    return 0;
}

}  // namespace

int SetDrawTarget2D(int target, int) {
    // Reset first so that a new target does not inherit the last target's image, depth image or
    // offset. For a surface-backed graph, draw_image stays null.
    direct_draw.draw_image = nullptr;
    direct_draw.draw_depth_image = nullptr;
    direct_draw.draw_offset_x = 0;
    direct_draw.draw_offset_y = 0;
    if (target == kDrawTargetFront) {
        direct_draw.draw_surface = direct_draw.primary;
        direct_draw.draw_image = &direct_draw.primary_image;
        ApplyPrimaryClipper(false);
    } else if (target == kDrawTargetBack) {
        direct_draw.draw_surface = direct_draw.back;
        direct_draw.draw_image = &direct_draw.back_image;
        direct_draw.draw_depth_image = &direct_draw.depth_image;
        ApplyPrimaryClipper(true);
    } else if (TargetGraph(target) < 0) {
        return -1;
    }
    // Recomputed for every target; a target with no surface counts as not in video memory.
    // PrepareDraw2D reads this to choose a direct blit and to route blending through the work
    // surface.
    draw_settings.target_in_video_memory =
        direct_draw.draw_surface != nullptr && (platform::GetSurfaceCaps(direct_draw.draw_surface) &
                                                platform::kCapsVideoMemory) != 0
            ? 1
            : 0;
    return 0;
}

// This is null for texture graphs, for graphs with no tiles, and for tiles whose data holds no
// valid software image.
MEMIMG* GetBlendImageMemImg() {
    const GraphRecord* record = GetGraphRecord(draw_settings.blend_image);
    if (record == nullptr || record->Key.TextureFlag != 0 || record->TileCount == 0) {
        return nullptr;
    }
    const Surface2D* tile = GetSurface2D(record->Tiles[0]);
    SurfaceData* data = tile != nullptr ? GetSurfaceData(tile->SurfaceDataHandle) : nullptr;
    if (data == nullptr || TestMemImgValid(&data->Image) == 0) {
        return nullptr;
    }
    return &data->Image;
}

int SetBlendImageWeights2D(const GraphRecord*, int parameter1, int parameter2) {
    // The graph argument is ignored; only the two parameters shape the weight table.
    BuildBlendGraphWeightTable(parameter1, parameter2);
    return 0;
}

}  // namespace layer
