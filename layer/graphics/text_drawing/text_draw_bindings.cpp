// The graphics side's part of string drawing: work surfaces for whole strings, the software
// draw image, software draws over display surfaces and the front-screen steps.
#include "layer/graphics/text_drawing/text_draw_bindings.h"

#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/mask_screen.h"
#include "layer/graphics/drawing/screen_colours.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/front_screen.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/draw_routes_2d.h"
#include "layer/graphics/software/draw_work_2d.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/media/fonts/text_draw_services.h"
#include "layer/softrender/pixels/pixel_value.h"

namespace layer {
namespace {

// Adds a screen-sized system-memory 2D surface. It is 16-bit on a 16-bit screen and 32-bit on
// every other depth, so a 24-bit screen gets 32. It has an alpha channel only when asked.
int AddWorkSurface(int alpha_channel, int* lost) {
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    FormatKey key;
    key.SystemMemFlag = 1;
    key.AlphaChFlag = static_cast<std::uint8_t>(alpha_channel != 0 ? 1 : 0);
    key.ColorBitDepth = static_cast<std::uint8_t>(GetScreenColourBits() == 16 ? 16 : 32);
    const int surface = AddSurface2D(width, height, 0, 0, -1, nullptr, 0, 0, &key);
    // The delete notice is set only for a real handle; a negative result is handed back as it is.
    if (surface >= 0) {
        SetSurface2DDeleteNotice(surface, lost);
    }
    return surface;
}

// Follows surface handle, then Surface2D record, then SurfaceData, and returns the image only if
// TestMemImgValid accepts it. Any missing link gives null, so callers must check.
MEMIMG* SurfaceImage(int surface) {
    const Surface2D* record = GetSurface2D(surface);
    SurfaceData* data = record != nullptr ? GetSurfaceData(record->SurfaceDataHandle) : nullptr;
    return data != nullptr && TestMemImgValid(&data->Image) != 0 ? &data->Image : nullptr;
}

int DrawWorkSurface(int x, int y, int surface) {
    return DrawSurface2D(x, y, surface, 1);
}

int DrawWorkSurfaceStretched(const Rect& destination, int surface) {
    return DrawGraphStretched2D(destination.left, destination.top, destination.right,
                                destination.bottom, nullptr, 1, surface);
}

// The software image of the draw target, so that text lands wherever the other draws do.
MEMIMG* DrawTargetImage() {
    // Null when no draw image is set or when the image fails TestMemImgValid.
    MEMIMG* image = direct_draw.draw_image;
    return image != nullptr && TestMemImgValid(image) != 0 ? image : nullptr;
}

// Mask drawing is requested by default but never in effect, since the mask screen never
// exists: the text then goes where it would go without a mask.
MEMIMG* MaskImage() {
    // Null while IsMaskActive reports nonzero; otherwise the same image DrawTargetImage gives.
    return IsMaskActive() != 0 ? nullptr : DrawTargetImage();
}

// Ends any 3D scene and flushes batched vertices before PrepareDraw2D, so queued texture draws
// reach the target ahead of the software text. On failure it returns null and leaves
// `convert_colours` unset.
MEMIMG* PrepareTextDraw(const Rect& destination, int* convert_colours) {
    EndScene3D();
    FlushVertexBatch();
    if (PrepareDraw2D(nullptr, 0, nullptr, destination, 1, nullptr, nullptr, 1) < 0) {
        return nullptr;
    }
    *convert_colours = draw_work_2d.destination_through_work != 0 && draw_work_2d.convert != 0;
    return draw_work_2d.destination_image;
}

int BeginMasked(const Rect& rect) {
    return BeginMaskedRect(rect.left, rect.top, rect.right, rect.bottom);
}

int EndMasked(const Rect& rect) {
    return EndMaskedRect(rect.left, rect.top, rect.right, rect.bottom);
}

int CapturePending() {
    return direct_draw.capture_needed;
}

int SplitPixel(int pixel, int* red, int* green, int* blue) {
    return PixelToRgb(static_cast<std::uint32_t>(pixel), red, green, blue);
}

// Carries a pixel between the software screen colour type's format and direct_draw's screen format
// through ConvertPixelValue.
int ToRendererColour(int pixel) {
    const PixelFormat& renderer = *GetMemImgPixelFormat(SoftwareScreenColourType(), 0, 0);
    return static_cast<int>(
        ConvertPixelValue(renderer, direct_draw.screen_format, static_cast<std::uint32_t>(pixel)));
}

}  // namespace

void InstallTextDrawServices() {
    // The entries are matched to text_draw_services' members by position, so their order has to
    // follow that struct's member order.
    text_draw_services = {
        IsDirectDrawMissing,
        AddWorkSurface,
        DeleteSurface2D,
        SurfaceImage,
        DrawWorkSurface,
        DrawWorkSurfaceStretched,
        IsSoftwareScreenDrawing,
        DrawTargetImage,
        MaskImage,
        PrepareTextDraw,
        FinishDraw2D,
        BeginMasked,
        EndMasked,
        CapturePending,
        CaptureScreenToSoftImage,
        PresentScreenRect,
        GetScreenColourBits,
        RgbToPixel,
        SplitPixel,
        ToRendererColour,
    };
}

}  // namespace layer
