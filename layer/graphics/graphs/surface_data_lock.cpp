// Direct pixel access to surface data (locks nest; the surface is unlocked when the last one
// is left) and colour fills.
#include "layer/core/log/layer_log.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/graphs/graphics_texts.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/softrender/pixels/pixel_value.h"

namespace layer {
namespace {

// Byte address of point (x, y) from the locked origin: with 4 bytes a pixel and a pitch of 1024,
// (3, 2) lies 3*4 + 2*1024 = 2060 bytes in.
std::uint8_t* AtPoint(const SurfaceData& data, const int* point) {
    if (point == nullptr) {
        return data.LockPixels;
    }
    return data.LockPixels + data.LockFormat->bytes_per_pixel * point[0] +
           data.LockPitch * point[1];
}

// pitch and pixels must point somewhere; the format is written only when asked for.
void HandOut(const SurfaceData& data, int* pitch, std::uint8_t** pixels, const int* point,
             const PixelFormat** format) {
    *pitch = data.LockPitch;
    *pixels = AtPoint(data, point);
    if (format != nullptr) {
        *format = data.LockFormat;
    }
}

}  // namespace

// A valid software image gives its own format first; otherwise a texture's format comes from its
// format index, and a 2D display surface uses the screen's.
const PixelFormat* SurfacePixelFormat(const SurfaceData& data) {
    if (data.MemImgFlag != 0 && data.Image.Body != nullptr) {
        return data.Image.Body->Format;
    }
    if (data.Key.TextureFlag != 0) {
        return GetTexturePixelFormat(data.FormatIndex);
    }
    return GetScreenPixelFormat();
}

int LockSurfaceData(int handle, int* pitch, std::uint8_t** pixels, int write_only, const int* point,
                    const PixelFormat** format) {
    return LockSurfaceDataArea(handle, nullptr, pitch, pixels, write_only, point, format);
}

int LockSurfaceDataArea(int handle, const Rect* area, int* pitch, std::uint8_t** pixels,
                        int write_only, const int* point, const PixelFormat** format) {
    SurfaceData* data = GetSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    // A nested lock only raises the depth and hands out the stored origin again, moved to the new
    // point; area and write_only are not used, and -2 tells the caller it did not take the lock
    // itself.
    if (data->LockDepth > 0) {
        ++data->LockDepth;
        HandOut(*data, pitch, pixels, point, format);
        return -2;
    }
    // Software images need no platform lock: their pitch, pixels and format are read from the
    // image.
    if (data->MemImgFlag != 0) {
        if (TestMemImgValid(&data->Image) == 0) {
            return WriteLog(kGraphLockFailedText);
        }
        data->LockPitch = data->Image.Body->Pitch;
        data->LockPixels = data->Image.Pixels;
        data->LockFormat = data->Image.Body->Format;
    } else {
        platform::SurfaceDescription locked;
        // The lock waits until the surface can be locked; write_only adds the platform's
        // write-only flag.
        const std::uint32_t flags =
            platform::kLockWait | (write_only != 0 ? std::uint32_t{platform::kLockWriteOnly} : 0u);
        const platform::DisplayRect rect =
            area != nullptr
                ? platform::DisplayRect{area->left, area->top, area->right, area->bottom}
                : platform::DisplayRect{0, 0, data->Width, data->Height};
        SendBatchesReading(data->Surface);
        if (data->Surface == nullptr ||
            platform::LockSurface(data->Surface, &rect, &locked, flags) != platform::kDisplayOk) {
            return WriteLog(kGraphLockFailedText);
        }
        data->LockPitch = locked.pitch;
        data->LockFormat = SurfacePixelFormat(*data);
        // Kept as the surface's origin, whatever part of it was locked.
        data->LockPixels =
            locked.pixels - rect.top * locked.pitch - rect.left * data->LockFormat->bytes_per_pixel;
    }
    // Depth 1 marks the lock held; every lock after it, until UnlockSurfaceData brings the depth
    // back to 0, is nested.
    data->LockDepth = 1;
    HandOut(*data, pitch, pixels, point, format);
    return 0;
}

int UnlockSurfaceData(int handle) {
    SurfaceData* data = GetSurfaceData(handle);
    if (data == nullptr || data->LockDepth == 0) {
        return -1;
    }
    // Inner unlocks only lower the depth; at 0, only a record with a display surface is unlocked
    // on the platform.
    if (--data->LockDepth > 0) {
        return 0;
    }
    if (data->Surface != nullptr) {
        platform::UnlockSurface(data->Surface);
    }
    // Pointer and pitch are cleared so no later call keeps using the old address after the unlock.
    data->LockPixels = nullptr;
    data->LockPitch = 0;
    return 0;
}

int FillSurfaceData(int handle, int red, int green, int blue, int alpha) {
    SurfaceData* data = GetSurfaceData(handle);
    // The fill is refused whenever IsDirectDrawMissing reports so, even for a software image.
    if (data == nullptr || IsDirectDrawMissing() != 0) {
        return -1;
    }
    if (data->MemImgFlag != 0) {
        if (TestMemImgValid(&data->Image) == 0) {
            return -1;
        }
        // The colour is packed into the image's own format and written over the whole image, as
        // the null area asks.
        FillMemImgRaw(&data->Image, nullptr,
                      PackColor(*data->Image.Body->Format, red, green, blue, alpha));
        return 0;
    }
    if (data->Surface == nullptr) {
        return -1;
    }
    // The display surface gets a colour-fill blit over the whole surface (no rectangles), waiting
    // for it to finish; any result other than the platform's OK becomes -1.
    const std::uint32_t value = PackColor(*SurfacePixelFormat(*data), red, green, blue, alpha);
    SendBatchesReading(data->Surface);
    return platform::BltSurface(data->Surface, nullptr, nullptr, nullptr,
                                platform::kBltColourFill | platform::kBltWait,
                                value) == platform::kDisplayOk
               ? 0
               : -1;
}

}  // namespace layer
