// Screen capture into texture graphs: five ways from the draw screen into the tiles' textures,
// tried in a fixed order, the last one that worked remembered per kind of texture.
#include <algorithm>

#include "layer/core/log/layer_log.h"
#include "layer/core/system/system_info.h"
#include "layer/core/window/window_routines.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/screen/main_screens.h"
#include "layer/graphics/software/draw_work_2d.h"
#include "layer/graphics/textures/texture_capture_texts.h"
#include "layer/graphics/textures/texture_tiles.h"
#include "layer/softrender/pixels/pixel_conversion.h"

namespace layer {
namespace {

// The surface read from, and its size. The offsets are added to capture coordinates to find the
// place on that surface.
struct CaptureSource {
    platform::DisplaySurface* surface = nullptr;
    int width = 0;
    int height = 0;
    int offset_x = 0;
    int offset_y = 0;
    // The whole desktop is read: a front-screen capture in window mode with flag 0.
    bool desktop = false;
};

struct Capture {
    int x1;
    int y1;
    int x2;
    int y2;
    const GraphRecord* graph;
    CaptureSource source;
};

// One tile's part of a capture: its copy size and where on the source it starts.
struct TileCopy {
    int handle;
    const Surface3DData* tile;
    const SurfaceData* data;
    int width;
    int height;
    int source_x;
    int source_y;
};

// The surface is always the current draw surface. For the desktop, the size comes from the desktop
// mode and the offsets stay 0. Otherwise the draw target's size and the screen offset are used.
CaptureSource SourceFor(int flag) {
    CaptureSource source;
    source.surface = GetCurrentDrawSurface();
    if (flag == 0 && IsWindowedMode() != 0 && draw_settings.draw_target == kDrawTargetFront) {
        source.desktop = true;
        GetDesktopMode(&source.width, &source.height, nullptr);
        return source;
    }
    GetGraphDimensions(draw_settings.draw_target, &source.width, &source.height);
    source.offset_x = draw_settings.screen_offset.left;
    source.offset_y = draw_settings.screen_offset.top;
    return source;
}

// The rectangle must be non-empty, start at or above 0 and inside the source, and fit in the
// graph. With a 640×480 source and a 256×256 graph, (600,0,900,100) is refused because its width
// of 300 exceeds 256. x2 may reach past the source; tiles are trimmed later.
bool Acceptable(const Capture& c) {
    return c.x1 >= 0 && c.x1 < c.x2 && c.y1 >= 0 && c.y1 < c.y2 && c.x1 <= c.source.width &&
           c.y1 <= c.source.height && c.graph->Width >= c.x2 - c.x1 &&
           c.graph->Height >= c.y2 - c.y1 && c.source.surface != nullptr;
}

// Runs `copy` on every tile that takes part; a stale tile or a failing copy ends with -1.
template <typename Copy>
int ForEachTile(const Capture& c, bool skip_stale, Copy copy) {
    for (int index = 0; index < c.graph->TileCount; ++index) {
        const int handle = c.graph->Tiles[index];
        const Surface3DData* tile = GetSurface3DData(handle);
        const SurfaceData* data = tile != nullptr ? GetSurfaceData(tile->SurfaceHandle) : nullptr;
        // `skip_stale` decides whether a tile without a surface is passed over or fails the whole
        // capture.
        if (data == nullptr || data->Surface == nullptr) {
            if (skip_stale) {
                continue;
            }
            return -1;
        }
        // Tiles that start beyond the source's right or bottom edge take no part.
        if (c.source.width < c.x1 + tile->X || c.source.height < c.y1 + tile->Y) {
            continue;
        }
        // Trimmed to what is left of the source. With source width 640, x1 600, tile X 0 and tile
        // width 256, the copy is 40 wide.
        const int width = std::min<int>(tile->Width, c.source.width - c.x1 - tile->X);
        const int height = std::min<int>(tile->Height, c.source.height - c.y1 - tile->Y);
        if (width <= 0 || height <= 0) {
            continue;
        }
        const TileCopy part{handle,
                            tile,
                            data,
                            width,
                            height,
                            c.source.offset_x + c.x1 + tile->X,
                            c.source.offset_y + c.y1 + tile->Y};
        if (copy(part) < 0) {
            return -1;
        }
        // After each copy that succeeds, the tile's colour key is set again from its surface data.
        SetSurfaceDataColourKey(tile->SurfaceHandle);
    }
    return 0;
}

// Transparent pixels become alpha only when the format has an alpha mask.
int TransparentToAlpha(const PixelFormat& format) {
    return format.alpha_mask != 0 ? 1 : 0;
}

// A desktop source is refused unless drawing goes to the window's primary surface. Each tile's
// part is blitted from the draw surface to the tile's texture position.
int ByBltFast(const Capture& c) {
    if (c.source.desktop && IsDrawingOnWindowPrimary() == 0) {
        return -1;
    }
    return ForEachTile(c, false, [](const TileCopy& part) {
        const platform::DisplayRect from{part.source_x, part.source_y, part.source_x + part.width,
                                         part.source_y + part.height};
        const int result =
            platform::BltFastSurface(part.data->Surface, part.tile->TexX, part.tile->TexY,
                                     direct_draw.draw_surface, &from, platform::kBltFastWait);
        if (result != platform::kDisplayOk) {
            return WriteLogFormat(kCapture1BltFastFormat, result);
        }
        return 0;
    });
}

// The source's drawing context held around a capture through drawing contexts.
class SourceContext {
  public:
    // Holds the source's drawing context for the object's lifetime. A failure is logged with
    // `failure`, and the destructor releases the context only if getting it succeeded.
    SourceContext(platform::DisplaySurface* source, const char* failure)
        : source_(source), result_(platform::GetSurfaceDrawContext(source)) {
        if (result_ != platform::kDisplayOk) {
            WriteLogFormat(failure, result_);
        }
    }
    ~SourceContext() {
        if (result_ == platform::kDisplayOk) {
            platform::ReleaseSurfaceDrawContext(source_);
        }
    }
    SourceContext(const SourceContext&) = delete;
    SourceContext& operator=(const SourceContext&) = delete;
    bool ok() const { return result_ == platform::kDisplayOk; }

  private:
    platform::DisplaySurface* source_;
    int result_;
};

struct DrawContextTexts {
    const char* context;
    const char* bitblt;
    const char* release;
};

// A drawing-context copy of the tile's part into `target` at (x, y).
int CopyThroughContexts(platform::DisplaySurface* target, int x, int y, const TileCopy& part,
                        const DrawContextTexts& texts) {
    // The target's context is released even when the copy failed. A copy failure is reported ahead
    // of a release failure.
    const int got = platform::GetSurfaceDrawContext(target);
    if (got != platform::kDisplayOk) {
        return WriteLogFormat(texts.context, got);
    }
    const int copied =
        platform::CopyBetweenDrawContexts(target, x, y, part.width, part.height,
                                          direct_draw.draw_surface, part.source_x, part.source_y);
    const int released = platform::ReleaseSurfaceDrawContext(target);
    if (copied != platform::kDisplayOk) {
        return WriteLogFormat(texts.bitblt, static_cast<unsigned>(copied));
    }
    if (released != platform::kDisplayOk) {
        return WriteLogFormat(texts.release, released);
    }
    return 0;
}

// The source context is held while the draw surface is copied context to context straight into
// each tile's texture.
int ByTileContexts(const Capture& c) {
    const SourceContext source(c.source.surface, kCapture2SourceDcFormat);
    if (!source.ok()) {
        return -1;
    }
    return ForEachTile(c, false, [](const TileCopy& part) {
        return CopyThroughContexts(
            part.data->Surface, part.tile->TexX, part.tile->TexY, part,
            {kCapture2TileDcFormat, kCapture2BitBltFormat, kCapture2ReleaseDcFormat});
    });
}

// A system-memory texture of the tile texture's size and format.
class WorkTexture {
  public:
    // On failure the pointer is left null and the result is logged; callers test get() before use.
    WorkTexture(const SurfaceData& data, const char* failure) {
        const int result = CreateWorkTexture(data, &surface_);
        if (result != platform::kDisplayOk) {
            surface_ = nullptr;
            WriteLogFormat(failure, result);
        }
    }
    ~WorkTexture() { platform::ReleaseSurface(surface_); }
    WorkTexture(const WorkTexture&) = delete;
    WorkTexture& operator=(const WorkTexture&) = delete;
    platform::DisplaySurface* get() const { return surface_; }

  private:
    platform::DisplaySurface* surface_ = nullptr;
};

// Locks the tile, then the work texture. If the work lock fails, the tile is unlocked before
// returning. Both sides use the tile's format over its full Width × Height, with the tile's
// transparent colour turned to alpha when the format has an alpha mask. Unlocking runs in reverse
// order.
int ConvertWorkIntoTile(const TileCopy& part, platform::DisplaySurface* work) {
    platform::SurfaceDescription tile_lock;
    platform::SurfaceDescription work_lock;
    const int tile_result =
        platform::LockSurface(part.data->Surface, nullptr, &tile_lock, platform::kLockWait);
    if (tile_result != platform::kDisplayOk) {
        return WriteLogFormat(kCapture3TileLockFormat, tile_result);
    }
    const int work_result = platform::LockSurface(work, nullptr, &work_lock, platform::kLockWait);
    if (work_result != platform::kDisplayOk) {
        platform::UnlockSurface(part.data->Surface);
        return WriteLogFormat(kCapture3WorkLockFormat, work_result);
    }
    const PixelFormat& format = *SurfacePixelFormat(*part.data);
    ConvertPixelRect(tile_lock.pixels, tile_lock.pitch, &format, work_lock.pixels, work_lock.pitch,
                     &format, nullptr, 0, nullptr, 0, 0, 0, 0, part.data->Width, part.data->Height,
                     0, TransparentToAlpha(format), part.data->TransColour, 0, 0, 0, 0, 0);
    platform::UnlockSurface(work);
    platform::UnlockSurface(part.data->Surface);
    return 0;
}

// Each tile gets a fresh work texture. The part is copied into it at the tile's own texture
// position, then converted into the tile under locks.
int ByWorkTextureLock(const Capture& c) {
    const SourceContext source(c.source.surface, kCapture3SourceDcFormat);
    if (!source.ok()) {
        return -1;
    }
    return ForEachTile(c, false, [](const TileCopy& part) {
        const WorkTexture work(*part.data, kCapture3WorkFormat);
        if (work.get() == nullptr ||
            CopyThroughContexts(
                work.get(), part.tile->TexX, part.tile->TexY, part,
                {kCapture3WorkDcFormat, kCapture3BitBltFormat, kCapture3ReleaseDcFormat}) < 0) {
            return -1;
        }
        return ConvertWorkIntoTile(part, work.get());
    });
}

// Copies into a fresh work texture as above, then has the device load the whole work rectangle
// into the tile. No device counts as a failure. A failure writes three log lines (result and
// screen, texture key, placement), and the last line's result is returned.
int ByWorkTextureLoad(const Capture& c) {
    const SourceContext source(c.source.surface, kCapture4SourceDcFormat);
    if (!source.ok()) {
        return -1;
    }
    return ForEachTile(c, false, [&c](const TileCopy& part) {
        const WorkTexture work(*part.data, kCapture4WorkFormat);
        if (work.get() == nullptr ||
            CopyThroughContexts(
                work.get(), part.tile->TexX, part.tile->TexY, part,
                {kCapture4WorkDcFormat, kCapture4BitBltFormat, kCapture4ReleaseDcFormat}) < 0) {
            return -1;
        }
        const platform::DisplayRect rect{0, 0, part.data->Width, part.data->Height};
        platform::Device3D* device = GetCurrentDevice3D();
        const int result = device != nullptr
                               ? device->Load(part.data->Surface, 0, 0, work.get(), rect)
                               : platform::kDisplayFailed;
        if (result == platform::kDisplayOk) {
            return 0;
        }
        int width = 0;
        int height = 0;
        GetScreenResolution(&width, &height);
        WriteLogFormat(kCapture4LoadFormat, result, width, height, IsWindowedMode() == 0 ? 1 : 0, 0,
                       0, rect.top, rect.bottom, rect.left, rect.right);
        const FormatKey& key = part.data->Key;
        WriteLogFormat(kCapture4KeyFormat, key.AlphaChFlag, key.AlphaTestFlag, key.ColorBitDepth);
        return WriteLogFormat(kCapture4PlaceFormat, GetScreenColourBits(), part.width, part.height,
                              part.tile->X, part.tile->Y, c.source.offset_x, c.source.offset_y,
                              c.x1, c.y1);
    });
}

// Refused for the desktop. The whole capture rectangle is copied at once into the shared work
// surface at (0,0), and the work is locked over that area. Each tile then converts its own part
// out of it; tiles without surfaces are skipped.
int ByWorkSurface(const Capture& c) {
    if (c.source.desktop) {
        return -1;
    }
    platform::DisplaySurface* work = GetWorkSurface();
    const int width = c.x2 - c.x1;
    const int height = c.y2 - c.y1;
    const Rect screen{c.source.offset_x + c.x1, c.source.offset_y + c.y1, c.source.offset_x + c.x2,
                      c.source.offset_y + c.y2};
    if (work == nullptr || CopySurfaceRect(work, c.source.surface, 0, 0, screen, -1) < 0) {
        return -1;
    }
    platform::SurfaceDescription work_lock;
    const platform::DisplayRect area{0, 0, width, height};
    const int locked = platform::LockSurface(work, &area, &work_lock, platform::kLockWait);
    if (locked != platform::kDisplayOk) {
        return WriteLogFormat(kCapture5WorkLockFormat, locked);
    }
    const int result = ForEachTile(c, true, [&](const TileCopy& part) {
        const Rect texture_area{part.tile->TexX, part.tile->TexY, part.tile->TexX + part.width,
                                part.tile->TexY + part.height};
        int pitch = 0;
        std::uint8_t* pixels = nullptr;
        const PixelFormat* format = nullptr;
        const int tile_locked = LockSurfaceDataArea(part.tile->SurfaceHandle, &texture_area, &pitch,
                                                    &pixels, 0, nullptr, &format);
        if (tile_locked < 0) {
            return WriteLogFormat(kCapture5TileLockFormat, tile_locked);
        }
        // The work holds the capture rectangle from its origin, so each tile reads it at its own X
        // and Y. A tile at X 256 with a 44-wide part reads work columns 256 to 300.
        const int left = part.tile->X;
        const int top = part.tile->Y;
        ConvertPixelRect(pixels, pitch, format, work_lock.pixels, work_lock.pitch,
                         GetScreenPixelFormat(), nullptr, 0, nullptr, part.tile->TexX,
                         part.tile->TexY, left, top, left + part.width, top + part.height, 0,
                         TransparentToAlpha(*format), part.data->TransColour, 0, 0, 0, 0, 0);
        UnlockSurfaceData(part.tile->SurfaceHandle);
        return 0;
    });
    // Unlocked after all tiles, whatever the result.
    platform::UnlockSurface(work);
    return result;
}

using CaptureVariant = int (*)(const Capture&);

// The order in which the variants are tried.
constexpr CaptureVariant kVariants[] = {ByWorkSurface, ByBltFast, ByWorkTextureLock, ByTileContexts,
                                        ByWorkTextureLoad};
constexpr int kVariantCount = static_cast<int>(std::size(kVariants));

// Every variant is checked against the same Acceptable test first. A capture it refuses makes
// every variant return -1.
int RunVariant(int index, const Capture& c) {
    return Acceptable(c) ? kVariants[index](c) : -1;
}

}  // namespace

// Returns -1 without Direct3D. The scene is ended and the batch flushed so queued draws are on the
// screen before it is read. An unusable target returns 0 without capturing.
int CaptureScreenTextured(int x1, int y1, int x2, int y2, GraphRecord* graph, int flag) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    EndScene3D();
    FlushVertexBatch();
    if (direct3d.TargetUnusable != 0) {
        return 0;
    }
    const Surface3DData* first = graph->TileCount > 0 ? GetSurface3DData(graph->Tiles[0]) : nullptr;
    const SurfaceData* data = first != nullptr ? GetSurfaceData(first->SurfaceHandle) : nullptr;
    // Textures with an alpha channel or alpha test share one remembered variant, all others
    // another, as chosen by the first tile's key.
    const bool alpha_kind =
        data != nullptr && (data->Key.AlphaChFlag != 0 || data->Key.AlphaTestFlag != 0);
    int& remembered = alpha_kind ? direct3d.CaptureIndexAlpha : direct3d.CaptureIndexPlain;
    const Capture capture{x1, y1, x2, y2, graph, SourceFor(flag)};
    // The remembered variant is tried first. If it fails, the full list is run from the start,
    // including that variant again.
    if (remembered >= 0 && RunVariant(remembered, capture) >= 0) {
        return 0;
    }
    // On success the working index is stored. With 2 remembered and failing, 0 failing and 1
    // working, 1 is kept. If every variant fails, -1 is stored so the next call skips the
    // shortcut, and the last variant's result is returned.
    remembered = 0;
    int result = -1;
    for (int index = 0; index < kVariantCount; ++index) {
        result = RunVariant(index, capture);
        if (result == 0) {
            remembered = index;
            return 0;
        }
    }
    remembered = -1;
    return result;
}

}  // namespace layer
