// The mask screen and the mask handles: creation and release of the mask and its work image,
// the switch of mask drawing, and the merge that lets a masked draw reach only the allowed
// pixels of its target.
#include "layer/graphics/drawing/mask_screen.h"

#include <algorithm>
#include <cstring>

#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/memory/handle_table.h"
#include "layer/core/memory/tracked_memory.h"
#include "layer/core/window/client_area.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_routines.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/devices_3d/direct3d_texts.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/drawing/mask_screen_texts.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/main_screens.h"
#include "layer/graphics/software/draw_work_2d.h"
#include "layer/media/images/memimg_convert.h"
#include "layer/softrender/pixels/pixel_conversion.h"

namespace layer {

// Single shared mask state used by every routine below and by SelectDrawTarget.
MaskScreen mask_screen;

namespace {

// One mask handle's record: DeleteMask frees Bits and refuses a record whose InUse is 0.
struct MaskRecord {
    int CheckNo = 0;
    std::uint8_t* Bits = nullptr;
    int InUse = 0;
};

HandleTable<MaskRecord, kMaskHandleKind> masks;

bool SoftwareWork() {
    return IsSoftwareScreenDrawing() != 0;
}

// Which work image counts depends on software screen drawing: the MEMIMG then, else the display
// surface.
bool WorkImageExists() {
    return SoftwareWork() ? TestMemImgValid(&mask_screen.MaskImage) != 0
                          : mask_screen.MaskSurface != nullptr;
}

// The rectangle clipped to the draw area, false when nothing is left.
bool ClippedRect(int x1, int y1, int x2, int y2, Rect* rect) {
    *rect = {x1, y1, x2, y2};
    ClipRect(rect, draw_settings.draw_area);
    // An empty or inverted clipped rectangle means nothing to do.
    return rect->right > rect->left && rect->bottom > rect->top;
}

// The client area's corner, by which front-screen rectangles lie on the desktop.
void FrontCorner(int* x, int* y) {
    *x = 0;
    *y = 0;
    // Only the front screen is offset, by the client area's top-left corner.
    if (draw_settings.draw_target == kDrawTargetFront) {
        Rect client;
        GetClientAreaRect(&client);
        *x = client.left;
        *y = client.top;
    }
}

platform::DisplayRect Moved(const Rect& rect, int x, int y) {
    return {rect.left + x, rect.top + y, rect.right + x, rect.bottom + y};
}

// A software target image as a picture to convert into.
GraphImage PictureOf(MEMIMG* image) {
    GraphImage picture;
    // The picture refers to the image's own pixels rather than a copy.
    picture.format = *image->Body->Format;
    picture.width = image->Width;
    picture.height = image->Height;
    picture.pitch = image->Body->Pitch;
    picture.pixels = image->Pixels;
    return picture;
}

// Sets every blocked pixel of the rectangle in the work pixels to the key.
void KeyBlockedPixels(std::uint8_t* pixels, int pitch, int bytes, const Rect& rect) {
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::uint8_t* mask = mask_screen.MaskBits + y * mask_screen.MaskPitch;
        std::uint8_t* row = pixels + y * pitch;
        for (int x = rect.left; x < rect.right; ++x) {
            // Blocked is a nonzero mask byte XOR MaskReverse. With MaskReverse 0, byte 0 allows
            // drawing; with MaskReverse 1, byte 0 blocks it.
            const bool blocked = (mask[x] != 0) != (mask_screen.MaskReverse != 0);
            if (blocked) {
                // Writes the first `bytes` bytes of MaskKey as stored in memory. Mask and work
                // pixels share the same x and y.
                std::memcpy(row + x * bytes, &mask_screen.MaskKey, static_cast<std::size_t>(bytes));
            }
        }
    }
}

// The screen offset of the draw target with or without a mask.
void ApplyScreenOffset() {
    int width = 0;
    int height = 0;
    GetGraphDimensions(draw_settings.draw_target, &width, &height);
    Rect offset{0, 0, width, height};
    // The whole target unless the front screen is drawn straight into a window with no mask in
    // effect. Then the client area is used.
    if (mask_screen.MaskActive == 0 && draw_settings.draw_target == kDrawTargetFront &&
        IsWindowedMode() != 0 && IsSoftwareScreenDrawing() == 0) {
        GetClientAreaRect(&offset);
    }
    SetScreenOffsetRect(offset);
}

}  // namespace

int IsMaskDrawingOn() {
    // MaskUse is what was requested; MaskActive is whether it is in effect.
    return mask_screen.MaskUse;
}

int IsMaskActive() {
    return mask_screen.MaskActive;
}

int ResetMaskState() {
    mask_screen.MaskUse = 1;
    mask_screen.MaskActive = 0;
    return 0;
}

int SetMaskDrawing(int flag) {
    if (mask_screen.MaskBits == nullptr) {
        // With no mask bits yet, every call is refused with -1. SelectDrawTarget ignores that
        // result.
        return -1;
    }
    mask_screen.MaskUse = flag;
    // In effect only when requested and a mask screen exists. For example, MaskUse 1 with
    // MaskExists 0 gives MaskActive 0.
    mask_screen.MaskActive = flag != 0 && mask_screen.MaskExists != 0 ? 1 : 0;
    ApplyScreenOffset();
    // Without a Direct3D object only the screen offset changes.
    if (HasDirect3DObject() == 0) {
        return 0;
    }
    // Queued vertices are drawn before the render target changes, so they reach the old target.
    FlushVertexBatch();
    // While mask drawing is on, 3D draws render into the mask surface instead of the current draw
    // surface.
    SetDeviceRenderTarget(flag != 0 ? mask_screen.MaskSurface : GetCurrentDrawSurface(),
                          direct3d.CurrentDevice);
    const Rect& area = draw_settings.draw_area;
    // For the window's primary surface under a mask, the viewport is set straight from the draw
    // area. A failure is logged and WriteLog's value returned.
    if (flag != 0 && IsDrawingOnWindowPrimary() != 0) {
        direct3d.TargetUnusable = 0;
        const platform::Viewport3D viewport{
            area.left, area.top, area.right - area.left, area.bottom - area.top, 0.0f, 1.0f};
        if (SetDeviceViewport(viewport, direct3d.CurrentDevice) < 0) {
            return WriteLog(kViewportSetFailedText);
        }
        return 0;
    }
    SetViewportFromRect(area);
    return 0;
}

int CreateMaskScreen(int exists) {
    // Zero does nothing and leaves MaskExists as it was.
    if (exists == 0) {
        return 0;
    }
    mask_screen.MaskExists = 1;
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    // Rows rounded up to a multiple of 4 bytes: width 1366 gives 1368, 1280 stays 1280.
    mask_screen.MaskPitch = (width + 3) / 4 * 4;
    // Allocated only when absent, zero-filled, so every byte allows drawing unless MaskReverse is
    // set.
    if (mask_screen.MaskBits == nullptr) {
        const std::size_t size = static_cast<std::size_t>(mask_screen.MaskPitch) * height;
        mask_screen.MaskBits =
            static_cast<std::uint8_t*>(AllocTrackedZeroed(size, __FILE__, __LINE__));
    }
    if (SoftwareWork()) {
        // The software image is set up only when not already valid. Failure stops the program.
        if (TestMemImgValid(&mask_screen.MaskImage) == 0 &&
            SetupScreenMemImg(&mask_screen.MaskImage, width, height, -1, GetScreenColourBits()) <
                0) {
            AbortWithError(kMaskImageFailedText);
        }
        return 0;
    }
    // An existing surface is kept. Without a DirectDraw object no surface can be made.
    if (mask_screen.MaskSurface != nullptr || direct_draw.object == nullptr) {
        return 0;
    }
    platform::SurfaceDescription description;
    description.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    // System memory in software draw mode, otherwise a surface the 3D device can render to.
    description.caps = platform::kCapsOffscreenPlain |
                       (IsSoftwareDrawMode() != 0 ? std::uint32_t{platform::kCapsSystemMemory}
                                                  : std::uint32_t{platform::kCaps3DDevice});
    description.width = width;
    description.height = height;
    if (platform::CreateSurface(direct_draw.object->display, description,
                                &mask_screen.MaskSurface) != platform::kDisplayOk) {
        AbortWithError(kMaskSurfaceFailedText);
    }
    // Both key bounds are MaskKey, so a keyed blit skips exactly the pixels KeyBlockedPixels
    // wrote.
    const platform::ColourKey key{mask_screen.MaskKey, mask_screen.MaskKey};
    platform::SetSurfaceColourKey(mask_screen.MaskSurface, platform::kColourKeySourceBlt, &key);
    // Recorded so EndMaskedRect copies a video-memory surface into the work surface before reading
    // it.
    mask_screen.MaskSurfaceInVideo =
        (platform::GetSurfaceCaps(mask_screen.MaskSurface) & platform::kCapsVideoMemory) != 0 ? 1
                                                                                              : 0;
    return 0;
}

int ReleaseMaskScreen() {
    // MaskExists is left as is, so RestoreMaskScreen can rebuild what was released.
    FreeTracked(mask_screen.MaskBits);
    mask_screen.MaskBits = nullptr;
    ReleaseMemImg(&mask_screen.MaskImage);
    mask_screen.MaskImage = MEMIMG{};
    platform::ReleaseSurface(mask_screen.MaskSurface);
    mask_screen.MaskSurface = nullptr;
    return 0;
}

int RestoreMaskScreen() {
    // Recreates the mask screen if it existed and re-enables mask drawing if requested.
    CreateMaskScreen(mask_screen.MaskExists);
    if (mask_screen.MaskUse != 0) {
        SetMaskDrawing(1);
    }
    return 0;
}

int EndMaskScreen() {
    // After mask drawing is off, the mask screen is released and marked as absent.
    WaitWhileInactive();
    if (mask_screen.MaskUse != 0) {
        SetMaskDrawing(0);
    }
    ReleaseMaskScreen();
    mask_screen.MaskExists = 0;
    mask_screen.MaskActive = 0;
    return 0;
}

platform::DisplaySurface* GetMaskSurface() {
    return mask_screen.MaskSurface;
}

MEMIMG* GetMaskMemImg() {
    return &mask_screen.MaskImage;
}

// Copies the target's current pixels in the rectangle into the work image. The masked draw then
// lands on a copy of what is already there. Unlike EndMaskedRect, this does not test MaskActive.
int BeginMaskedRect(int x1, int y1, int x2, int y2) {
    Rect rect;
    if (!WorkImageExists()) {
        return 0;
    }
    // Any 3D scene is ended before surfaces are copied. This happens only when a work image
    // exists.
    EndScene3D();
    if (!ClippedRect(x1, y1, x2, y2, &rect)) {
        return 0;
    }
    if (SoftwareWork()) {
        if (direct_draw.draw_image != nullptr) {
            // Software copy into the work image at the same position.
            CopyMemImgRect(&mask_screen.MaskImage, direct_draw.draw_image, &rect, rect.left,
                           rect.top);
        }
        return 0;
    }
    if (direct_draw.draw_surface != nullptr) {
        int x = 0;
        int y = 0;
        // The source is read at the desktop position for the front screen and written into the
        // mask surface at the rectangle's own corner.
        FrontCorner(&x, &y);
        const platform::DisplayRect from = Moved(rect, x, y);
        platform::BltFastSurface(mask_screen.MaskSurface, rect.left, rect.top,
                                 direct_draw.draw_surface, &from, platform::kBltFastWait);
        return 0;
    }
    if (direct_draw.draw_image == nullptr) {
        return 0;
    }
    platform::SurfaceDescription locked;
    // A failed lock skips the copy and still returns 0.
    if (platform::LockSurface(mask_screen.MaskSurface, nullptr, &locked, platform::kLockWait) !=
        platform::kDisplayOk) {
        return 0;
    }
    const MEMIMG& source = *direct_draw.draw_image;
    // Converts the software target's pixels into the screen format of the locked mask surface.
    ConvertPixelRect(locked.pixels, locked.pitch, GetScreenPixelFormat(), source.Pixels,
                     source.Body->Pitch, source.Body->Format, nullptr, 0, nullptr, rect.left,
                     rect.top, rect.left, rect.top, rect.right, rect.bottom, 0, 0, 0, 0, 0, 0, 0,
                     0);
    platform::UnlockSurface(mask_screen.MaskSurface);
    return 0;
}

int EndMaskedRect(int x1, int y1, int x2, int y2) {
    Rect rect;
    // Returns 0 without merging when the mask is not in effect, no work image exists, or the
    // rectangle clips away.
    if (mask_screen.MaskActive == 0 || !WorkImageExists() || !ClippedRect(x1, y1, x2, y2, &rect)) {
        return 0;
    }
    if (SoftwareWork()) {
        MEMIMG& work = mask_screen.MaskImage;
        // Blocked pixels of the work image become the key, then the rectangle is stored onto the
        // target with MaskKey.
        KeyBlockedPixels(work.Pixels, work.Body->Pitch, work.Body->Format->bytes_per_pixel, rect);
        if (direct_draw.draw_image != nullptr) {
            GraphImage target = PictureOf(direct_draw.draw_image);
            StoreMemImgInGraphImage(&target, &work, rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top, rect.left, rect.top,
                                    mask_screen.MaskKey, 1);
            // The picture stops referring to the target image's pixels.
            target.pixels = nullptr;
        }
        return 0;
    }
    platform::SurfaceDescription locked;
    if (platform::LockSurface(mask_screen.MaskSurface, nullptr, &locked, platform::kLockWait) !=
        platform::kDisplayOk) {
        return 0;
    }
    // Bytes per pixel from the bit count: 32 gives 4, 16 gives 2.
    KeyBlockedPixels(locked.pixels, locked.pitch, static_cast<int>(locked.format.rgb_bit_count / 8),
                     rect);
    platform::UnlockSurface(mask_screen.MaskSurface);
    if (direct_draw.draw_surface != nullptr) {
        int x = 0;
        int y = 0;
        FrontCorner(&x, &y);
        const platform::DisplayRect from{rect.left, rect.top, rect.right, rect.bottom};
        // The source colour key skips the keyed (blocked) pixels, so the target keeps its own
        // there.
        platform::BltFastSurface(direct_draw.draw_surface, rect.left + x, rect.top + y,
                                 mask_screen.MaskSurface, &from,
                                 platform::kBltFastSourceColourKey | platform::kBltFastWait);
        return 0;
    }
    if (direct_draw.draw_image == nullptr) {
        return 0;
    }
    platform::DisplaySurface* source = mask_screen.MaskSurface;
    Rect read = rect;
    // A video-memory mask surface is first copied into the work surface at its origin. For
    // example, rect (100, 50)-(300, 200) is read as (0, 0)-(200, 150).
    if (mask_screen.MaskSurfaceInVideo != 0 && GetWorkSurface() != nullptr) {
        CopySurfaceRect(GetWorkSurface(), source, 0, 0, rect, -1);
        source = GetWorkSurface();
        read = {0, 0, rect.right - rect.left, rect.bottom - rect.top};
    }
    if (platform::LockSurface(source, nullptr, &locked, platform::kLockWait) !=
        platform::kDisplayOk) {
        return 0;
    }
    MEMIMG& target = *direct_draw.draw_image;
    // Converts the merged pixels back into the software target at the rectangle's corner, passing
    // MaskKey.
    ConvertPixelRect(target.Pixels, target.Body->Pitch, target.Body->Format, locked.pixels,
                     locked.pitch, GetScreenPixelFormat(), nullptr, 0, nullptr, rect.left, rect.top,
                     read.left, read.top, read.right, read.bottom, 0, 0, mask_screen.MaskKey, 0, 0,
                     0, 1, 0);
    platform::UnlockSurface(source);
    return 0;
}

int DeleteMask(int handle) {
    MaskRecord* record = masks.Find(handle);
    // Unknown handles and records not in use give -1.
    if (record == nullptr || record->InUse == 0) {
        return -1;
    }
    FreeTracked(record->Bits);
    return masks.Remove(handle);
}

int DeleteAllMasks() {
    // Each handle's result is ignored; the call always reports 0.
    masks.DeleteAll([](int handle) { DeleteMask(handle); });
    return 0;
}

}  // namespace layer
