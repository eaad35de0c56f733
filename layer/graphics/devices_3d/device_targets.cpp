// A device's render target, viewport, scenes and transforms, and the 3D side of the draw-target
// switch.
#include "layer/core/log/layer_log.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/devices_3d/direct3d_texts.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/screen/main_screens.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/graphics/textures/texture_tiles.h"

namespace layer {
namespace {

// Only position and size are compared, so a viewport that differs in its depth range alone counts
// as the same and is not sent again unless Force is set.
bool Same(const platform::Viewport3D& a, const platform::Viewport3D& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The current device's batch is flushed first so that vertices already queued are drawn with the
// old matrix. A record whose Device is null still returns 0, and the matrix is not kept anywhere.
int SetTransform(platform::TransformKind kind, const Matrix44& matrix) {
    DeviceState* state = CurrentDevice();
    if (state == nullptr) {
        return -1;
    }
    FlushDeviceBatch(direct3d.CurrentDevice);
    if (state->Device != nullptr) {
        state->Device->SetTransform(kind, matrix.m);
    }
    return 0;
}

// The render target a graph offers: its one tile's texture, or its one 2D surface; null with
// TargetUnusable set for a 2D graph in system memory.
int GraphRenderTarget(int graph, platform::DisplaySurface** out) {
    const GraphRecord* record = GetGraphRecord(graph);
    if (record == nullptr) {
        return -1;
    }
    *out = nullptr;
    // A graph with no tiles or several tiles gives 0 with a null target, which the caller reads as
    // "no render target to switch to", not as a failure.
    if (record->TileCount != 1) {
        return 0;
    }
    if (record->Key.TextureFlag != 0) {
        const Surface3DData* tile = GetSurface3DData(record->Tiles[0]);
        // A texture graph whose DrawValid is 0, or whose tile record is gone, cannot be drawn to.
        if (record->Key.DrawValid == 0 || tile == nullptr) {
            return -1;
        }
        *out = GetTileTexture(*tile);
        return 0;
    }
    const Surface2D* surface = GetSurface2D(record->Tiles[0]);
    const SurfaceData* data =
        surface != nullptr ? GetSurfaceData(surface->SurfaceDataHandle) : nullptr;
    // A 2D surface can only be a render target when it lies in video memory. Otherwise the draw
    // target is marked unusable, and SetViewportFromRect then leaves the viewport alone.
    if (data == nullptr || data->Surface == nullptr ||
        (platform::GetSurfaceCaps(data->Surface) & platform::kCapsVideoMemory) == 0) {
        direct3d.TargetUnusable = 1;
        return -1;
    }
    *out = data->Surface;
    return 0;
}

}  // namespace

int SetDeviceRenderTarget(platform::DisplaySurface* surface, int index) {
    DeviceState* state = FindDevice(index);
    if (state == nullptr) {
        return -1;
    }
    // An unchanged target is skipped unless Force is set. RecreateDevice3D sets Force so that the
    // cached target reaches the new device.
    if (surface == state->CurrentTarget && state->Force == 0) {
        return 0;
    }
    // Null means "go back to the default target". When no target is set at all, there is nothing
    // to go back from.
    if (surface == nullptr && state->CurrentTarget == nullptr) {
        return 0;
    }
    // The batch is drawn before the switch so its vertices land on the old target.
    FlushDeviceBatch(index);
    platform::DisplaySurface* target = surface != nullptr ? surface : state->DefaultTarget;
    if (state->Device != nullptr) {
        state->Device->SetRenderTarget(target);
    }
    state->CurrentTarget = target;
    return 0;
}

int SetDeviceViewport(const platform::Viewport3D& viewport, int index) {
    DeviceState* state = FindDevice(index);
    // A viewport is only accepted once the device has a render target.
    if (state == nullptr || state->CurrentTarget == nullptr) {
        return -1;
    }
    if (Same(viewport, state->Viewport) && state->Force == 0) {
        return 0;
    }
    // The batch is drawn and the scene closed before the viewport changes. The scene stays closed
    // until BeginDeviceScene runs again.
    FlushDeviceBatch(index);
    EndDeviceScene(index);
    const int result =
        state->Device != nullptr ? state->Device->SetViewport(viewport) : platform::kDisplayFailed;
    if (result != platform::kDisplayOk) {
        // On failure the cached viewport keeps its old value, and the result is whatever
        // WriteLogFormat returns.
        return WriteLogFormat(kViewportFailedFormat, static_cast<unsigned>(result));
    }
    state->Viewport = viewport;
    return 0;
}

int SetViewportFromRect(const Rect& rect) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    // While the target is a system-memory 2D graph, the call succeeds without touching the device.
    if (direct3d.TargetUnusable != 0) {
        return 0;
    }
    // Only zero width or zero height is rejected here.
    if (rect.right == rect.left || rect.bottom == rect.top) {
        return -1;
    }
    // The rect is moved by the screen offset and given a depth range of 0 to 1. For example, left
    // 10, top 20, right 110, bottom 70 with an offset of 5, 5 gives x 15, y 25, width 100, height
    // 50.
    const platform::Viewport3D viewport{rect.left + draw_settings.screen_offset.left,
                                        rect.top + draw_settings.screen_offset.top,
                                        rect.right - rect.left,
                                        rect.bottom - rect.top,
                                        0.0f,
                                        1.0f};
    return SetDeviceViewport(viewport, direct3d.CurrentDevice);
}

int BeginDeviceScene(int index) {
    DeviceState* state = FindDevice(index);
    if (state == nullptr) {
        return -1;
    }
    // Opening an already open scene does nothing. A fresh scene forgets the last tile and flags,
    // so nothing remembered from the previous scene is taken as current.
    if (state->SceneOpen == 0) {
        if (state->Device != nullptr) {
            state->Device->BeginScene();
        }
        state->SceneOpen = 1;
        state->LastTile = nullptr;
        state->LastFlags = 0;
    }
    return 0;
}

int BeginScene3D() {
    return BeginDeviceScene(direct3d.CurrentDevice);
}

int EndDeviceScene(int index) {
    DeviceState* state = FindDevice(index);
    if (state == nullptr) {
        return -1;
    }
    if (state->SceneOpen != 0) {
        // Queued vertices are drawn while the scene is still open.
        FlushDeviceBatch(index);
        if (state->Device != nullptr) {
            state->Device->EndScene();
        }
        state->SceneOpen = 0;
    }
    return 0;
}

int EndScene3D() {
    return EndDeviceScene(direct3d.CurrentDevice);
}

int SetWorldTransform3D(const Matrix44& matrix) {
    return SetTransform(platform::TransformKind::kWorld, matrix);
}

int SetViewTransform3D(const Matrix44& matrix) {
    return SetTransform(platform::TransformKind::kView, matrix);
}

int SetProjectionTransform3D(const Matrix44& matrix) {
    return SetTransform(platform::TransformKind::kProjection, matrix);
}

int NotifyDrawStateChange3D() {
    return 0;
}

int SelectDrawTarget3D(int target) {
    if (direct3d.Direct3D == nullptr) {
        return 0;
    }
    // The scene is closed, the batch drawn and the draw texture unbound before the target changes.
    // This way a graph's tile texture, which may become the target below, is no longer bound for
    // drawing.
    EndScene3D();
    FlushVertexBatch();
    SetDeviceDrawTexture(direct3d.CurrentDevice, nullptr);
    platform::DisplaySurface* surface = nullptr;
    if (target == kDrawTargetFront || target == kDrawTargetBack) {
        surface = target == kDrawTargetFront ? GetScreenTargetSurface() : GetBackSurface();
        // Only the front screen makes every texture draw end the scene.
        direct3d.EndSceneAfterDraw = target == kDrawTargetFront ? 1 : 0;
    } else {
        // A failing graph returns -1 with TargetUnusable as GraphRenderTarget left it.
        if (GraphRenderTarget(target, &surface) < 0) {
            return -1;
        }
        direct3d.EndSceneAfterDraw = 0;
        // A graph with no single-tile target clears the unusable mark but keeps the current render
        // target.
        if (surface == nullptr) {
            direct3d.TargetUnusable = 0;
            return 0;
        }
    }
    direct3d.TargetUnusable = 0;
    return SetDeviceRenderTarget(surface, direct3d.CurrentDevice);
}

int SetDrawTargetTexture2D(GraphRecord* graph) {
    // 2D drawing goes to the first tile's texture, at that tile's offset inside the texture. A
    // graph with no tiles, or whose first tile has no 3D data, is refused.
    const Surface3DData* tile = graph->TileCount > 0 ? GetSurface3DData(graph->Tiles[0]) : nullptr;
    if (tile == nullptr) {
        return -1;
    }
    direct_draw.draw_surface = GetTileTexture(*tile);
    direct_draw.draw_offset_x = tile->TexX;
    direct_draw.draw_offset_y = tile->TexY;
    return 0;
}

}  // namespace layer
