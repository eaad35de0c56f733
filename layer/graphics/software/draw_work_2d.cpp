// Software draws over display surfaces: the destination and source are locked (through the
// system-memory work surfaces when they lie in video memory or must be converted) and shown
// to the renderer as software images; a plain copy between surfaces of one memory kind is a
// direct blit instead.
#include "layer/graphics/software/draw_work_2d.h"

#include <cstring>
#include <vector>

#include "layer/core/window/window_routines.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/softrender/pixels/pixel_conversion.h"
#include "layer/softrender/pixels/pixel_value.h"

namespace layer {
namespace {

// A bright colour whose RGB channels are all full means no brightness change, so PrepareDraw2D
// compares the masked colour with this value.
constexpr std::uint32_t kWhite = 0xFFFFFF;

platform::DisplayRect ToDisplayRect(const Rect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

int RendererColourType() {
    // 16-bit screens use renderer colour type 0 and every other depth uses type 1. RendererFormat
    // and the images built here follow the same choice.
    return direct_draw.screen_bits == 16 ? 0 : 1;
}

const PixelFormat& RendererFormat() {
    return *GetMemImgPixelFormat(RendererColourType(), 0, 0);
}

bool ConvertingScreen() {
    // In these screen layouts the pixels differ from the renderer's, so the pixels and colours are
    // converted on the way in and back on the way out.
    return direct_draw.screen_format_class == kScreenFormat555 ||
           direct_draw.screen_format_class == kScreenFormatOther;
}

// Converts a block of pixels of one size in place, a row at a time.
void ConvertBlock(std::uint8_t* pixels, int pitch, int width, int height, const PixelFormat& to,
                  const PixelFormat& from) {
    const int row_bytes = width * from.bytes_per_pixel;
    // Each row is first copied into this buffer, so the converter reads the untouched source while
    // it writes over the same line.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes));
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        std::memcpy(row.data(), line, row.size());
        ConvertPixelRect(line, pitch, &to, row.data(), row_bytes, &from, nullptr, 0, nullptr, 0, 0,
                         0, 0, width, 1, 0, 0, 0, 0, 0, 0, 0, 0);
    }
}

// A software image over locked pixels; the pixels stay the surface's.
bool ImageOverPixels(MEMIMG* image, int width, int height, int pitch, std::uint8_t* pixels,
                     std::uint32_t transparent) {
    *image = MEMIMG{};
    // Returns true only when SetupMemImg returns 0. The image borrows the locked pixels, so it
    // must be released before the surface is unlocked.
    return SetupMemImg(image, width, height, pitch, transparent, RendererColourType(), 0, 0, 0,
                       pixels) == 0;
}

bool Lock(platform::DisplaySurface* surface, const Rect& rect, platform::SurfaceDescription* out) {
    const platform::DisplayRect area = ToDisplayRect(rect);
    // kLockWait blocks until the lock is granted; any result other than kDisplayOk counts as
    // failure.
    return platform::LockSurface(surface, &area, out, platform::kLockWait) == platform::kDisplayOk;
}

bool NeedsBlending(const SurfaceData* source) {
    const int mode = draw_settings.blend_mode;
    // Translucent at 255 with no alpha and no blend image is a plain copy. Any other mode except
    // none, an alpha-channel source, or a set blend image needs the renderer to read the
    // destination.
    return (mode == BlendTranslucent && draw_settings.blend_parameter != 255) ||
           (mode != BlendNone && mode != BlendTranslucent) ||
           (source != nullptr && source->Key.AlphaChFlag != 0) || draw_settings.blend_image != -1;
}

bool PrepareDestination(bool blending, int raw_colour, std::uint32_t* colour1,
                        std::uint32_t* colour2, int from_target_origin) {
    DrawWork2D& work = draw_work_2d;
    // With no draw surface (a software-image target), the renderer writes draw_image directly and
    // nothing is locked.
    if (work.draw_surface == nullptr) {
        if (direct_draw.draw_image == nullptr || TestMemImgValid(direct_draw.draw_image) == 0) {
            return false;
        }
        work.destination_image = direct_draw.draw_image;
        return true;
    }
    work.locked_rect = work.clipped;
    // Example: clipped (100,50)-(200,80) with from_target_origin 1 locks (0,0)-(200,80), a 200x80
    // block with origin (0,0).
    if (from_target_origin != 0) {
        work.locked_rect.left = 0;
        work.locked_rect.top = 0;
    }
    const Rect& locked_rect = work.locked_rect;
    const int width = locked_rect.right - locked_rect.left;
    const int height = locked_rect.bottom - locked_rect.top;
    const Rect& offset = draw_settings.screen_offset;
    // Example: locked (10,20)-(60,40), screen offset (5,0) and draw offset (64,0) give
    // surface_rect (79,20)-(129,40).
    work.surface_rect = {locked_rect.left + offset.left + direct_draw.draw_offset_x,
                         locked_rect.top + offset.top + direct_draw.draw_offset_y,
                         locked_rect.right + offset.left + direct_draw.draw_offset_x,
                         locked_rect.bottom + offset.top + direct_draw.draw_offset_y};
    // The work surface is used when blending reads a video-memory target, or when the screen needs
    // conversion and the draw either blends or uses colours that are not screen pixel values.
    work.destination_through_work = (draw_settings.target_in_video_memory != 0 && blending) ||
                                            (work.convert != 0 && (blending || raw_colour == 0))
                                        ? 1
                                        : 0;
    platform::SurfaceDescription locked;
    if (work.destination_through_work != 0) {
        // The destination block is copied to the work surface's top-left corner and locked there;
        // FinishDraw2D copies it back to surface_rect.
        CopySurfaceRect(direct_draw.work, work.draw_surface, 0, 0, work.surface_rect, -1);
        if (!Lock(direct_draw.work, {0, 0, width, height}, &locked)) {
            return false;
        }
        work.locked_surface = direct_draw.work;
        if (work.convert != 0) {
            ConvertBlock(locked.pixels, locked.pitch, width, height, RendererFormat(),
                         direct_draw.screen_format);
            // Colours given as screen pixel values are converted with the pixels, so they match
            // the renderer-layout block.
            for (std::uint32_t* colour : {colour1, colour2}) {
                if (colour != nullptr) {
                    *colour =
                        ConvertPixelValue(RendererFormat(), direct_draw.screen_format, *colour);
                }
            }
        }
    } else {
        if (!Lock(work.draw_surface, work.surface_rect, &locked)) {
            return false;
        }
        work.locked_surface = work.draw_surface;
    }
    work.destination_locked = 1;
    // The origin is the locked block's top-left in target coordinates; callers subtract it from
    // their coordinates.
    work.origin_x = locked_rect.left;
    work.origin_y = locked_rect.top;
    // The return value is not checked; an invalid local image is skipped later by the validity
    // tests.
    ImageOverPixels(&work.local_destination, width, height, locked.pitch, locked.pixels, 0);
    work.destination_image = &work.local_destination;
    return true;
}

// The whole tile is shown to the renderer, so every address it forms lies in the lock.
bool PrepareSource(const Surface2D& source, SurfaceData& data) {
    DrawWork2D& work = draw_work_2d;
    if (data.MemImgFlag != 0) {
        // A tile that covers the whole image is used as is; any other tile gets a view that shares
        // its rectangle of pixels.
        if (source.SourceX == 0 && source.SourceY == 0 && source.Width == data.Image.Width &&
            source.Height == data.Image.Height) {
            work.source_image = &data.Image;
        } else {
            ShareMemImgRect(&work.source_view, &data.Image, source.SourceX, source.SourceY,
                            source.Width, source.Height);
            work.source_image = &work.source_view;
        }
        return TestMemImgValid(work.source_image) != 0;
    }
    const Rect tile{source.SourceX, source.SourceY, source.SourceX + source.Width,
                    source.SourceY + source.Height};
    platform::SurfaceDescription locked;
    // A video-memory source, or one that needs conversion, is copied to the second work surface at
    // (0,0) first.
    work.source_through_work = data.Key.SystemMemFlag == 0 || work.convert != 0 ? 1 : 0;
    if (work.source_through_work != 0) {
        CopySurfaceRect(direct_draw.second_work, data.Surface, 0, 0, tile, -1);
        if (!Lock(direct_draw.second_work, {0, 0, source.Width, source.Height}, &locked)) {
            return false;
        }
        work.source_surface = direct_draw.second_work;
        if (work.convert != 0) {
            ConvertBlock(locked.pixels, locked.pitch, source.Width, source.Height, RendererFormat(),
                         direct_draw.screen_format);
        }
    } else {
        if (!Lock(data.Surface, tile, &locked)) {
            return false;
        }
        work.source_surface = data.Surface;
    }
    work.source_locked = 1;
    // TransColour holds 0xRRGGBB; it is packed into the renderer's layout with alpha 255 so the
    // key matches the pixels the renderer sees.
    const std::uint32_t transparent =
        PackColor(RendererFormat(), static_cast<int>(data.TransColour >> 16 & 0xFF),
                  static_cast<int>(data.TransColour >> 8 & 0xFF),
                  static_cast<int>(data.TransColour & 0xFF), 255);
    ImageOverPixels(&work.local_source, source.Width, source.Height, locked.pitch, locked.pixels,
                    transparent);
    work.source_image = &work.local_source;
    return true;
}

void UnlockAll() {
    DrawWork2D& work = draw_work_2d;
    // The flags stop a surface from being unlocked twice when a failed prepare is followed by
    // another cleanup.
    if (work.destination_locked != 0) {
        platform::UnlockSurface(work.locked_surface);
        work.destination_locked = 0;
    }
    if (work.source_locked != 0) {
        platform::UnlockSurface(work.source_surface);
        work.source_locked = 0;
    }
}

void ReleaseImages() {
    DrawWork2D& work = draw_work_2d;
    // Every image is zeroed after release, so a later validity test on it fails instead of
    // reaching stale pixels.
    for (MEMIMG* image : {&work.source_view, &work.local_source, &work.local_destination}) {
        if (TestMemImgValid(image) != 0) {
            ReleaseMemImg(image);
        }
        *image = MEMIMG{};
    }
}

}  // namespace

DrawWork2D draw_work_2d;

SoftDrawState CaptureSoftDrawState(int origin_x, int origin_y) {
    SoftDrawState state;
    const Rect& area = draw_settings.draw_area;
    // Example: draw area (0,0)-(640,480) with origin (100,50) becomes (-100,-50)-(540,430) in
    // destination-image coordinates.
    state.draw_area = {area.left - origin_x, area.top - origin_y, area.right - origin_x,
                       area.bottom - origin_y};
    state.blend_mode = draw_settings.blend_mode;
    state.blend_parameter = draw_settings.blend_parameter;
    state.bright_color = draw_settings.bright_colour;
    state.mmx = IsMmxEnabled();
    return state;
}

int PrepareDraw2D(const Surface2D* source, int direct_allowed, const Rect* source_rect,
                  const Rect& destination, int raw_colour, std::uint32_t* colour1,
                  std::uint32_t* colour2, int from_target_origin) {
    // Images left by an earlier draw are released before the reset overwrites them.
    ReleaseImages();
    draw_work_2d = DrawWork2D{};
    // Software-screen drawing returns 0 with an empty work record; the caller draws on the
    // software screens.
    if (IsSoftwareScreenDrawing() != 0) {
        return 0;
    }
    DrawWork2D& work = draw_work_2d;
    work.draw_surface = direct_draw.draw_surface;
    SurfaceData* data = source != nullptr ? GetSurfaceData(source->SurfaceDataHandle) : nullptr;
    const bool blending = NeedsBlending(data);
    const bool bright = (draw_settings.bright_colour & kWhite) != kWhite;
    // A direct blit needs a surface-backed source, a given source rectangle, no blending or
    // brightness change, a target surface, and source and target in the same memory kind.
    if (direct_allowed != 0 && data != nullptr && source_rect != nullptr && !blending && !bright &&
        data->MemImgFlag == 0 && work.draw_surface != nullptr &&
        (draw_settings.target_in_video_memory != 0) == (data->Key.SystemMemFlag == 0)) {
        work.direct_blit = 1;
        work.source_surface = data->Surface;
        // source_rect is relative to the tile, so the tile's position on its shared surface is
        // added.
        work.source_rect = {source_rect->left + source->SourceX, source_rect->top + source->SourceY,
                            source_rect->right + source->SourceX,
                            source_rect->bottom + source->SourceY};
        work.blit_x =
            destination.left + draw_settings.screen_offset.left + direct_draw.draw_offset_x;
        work.blit_y = destination.top + draw_settings.screen_offset.top + direct_draw.draw_offset_y;
        return 0;
    }
    work.convert = ConvertingScreen() ? 1 : 0;
    work.clipped = destination;
    ClipRect(&work.clipped, draw_settings.draw_area);
    // A destination that clipping leaves empty is refused before anything is locked.
    if (work.clipped.right <= work.clipped.left || work.clipped.bottom <= work.clipped.top) {
        return -1;
    }
    if (!PrepareDestination(blending, raw_colour, colour1, colour2, from_target_origin) ||
        (data != nullptr && !PrepareSource(*source, *data))) {
        // On failure everything locked or built so far is undone, so the caller must not run the
        // draw.
        UnlockAll();
        ReleaseImages();
        // Cleared so that a FinishDraw2D after a failure copies nothing back from the work
        // surface.
        work.destination_through_work = 0;
        return -1;
    }
    return 0;
}

int FinishDraw2D() {
    DrawWork2D& work = draw_work_2d;
    const int width = work.locked_rect.right - work.locked_rect.left;
    const int height = work.locked_rect.bottom - work.locked_rect.top;
    // Converts the work block back to the screen's layout while it is still locked; the validity
    // test skips draws that locked nothing.
    if (work.destination_through_work != 0 && work.convert != 0 &&
        TestMemImgValid(&work.local_destination) != 0) {
        ConvertBlock(work.local_destination.Pixels, work.local_destination.Body->Pitch, width,
                     height, direct_draw.screen_format, RendererFormat());
    }
    // Images are released before the unlock, and the copy back runs only after both surfaces are
    // unlocked.
    ReleaseImages();
    UnlockAll();
    if (work.destination_through_work != 0) {
        CopySurfaceRect(work.draw_surface, direct_draw.work, work.surface_rect.left,
                        work.surface_rect.top, {0, 0, width, height}, -1);
    }
    draw_work_2d = DrawWork2D{};
    return 0;
}

// The blit's result is not checked; 0 is always returned and the work record is cleared.
int RunDirectBlit2D(int transparent) {
    const DrawWork2D& work = draw_work_2d;
    const platform::DisplayRect rect = ToDisplayRect(work.source_rect);
    platform::BltFastSurface(
        work.draw_surface, work.blit_x, work.blit_y, work.source_surface, &rect,
        transparent != 0 ? platform::kBltFastSourceColourKey : platform::kBltFastNoColourKey);
    draw_work_2d = DrawWork2D{};
    return 0;
}

int CopySurfaceRect(platform::DisplaySurface* destination, platform::DisplaySurface* source, int x,
                    int y, const Rect& rect, int mode) {
    if (mode == -1) {
        // Mode -1 picks the method from the bitblt_for_copies flag.
        mode = direct_draw.flags.bitblt_for_copies != 0 ? 1 : 0;
    }
    if (mode == 1) {
        // Both surfaces get a draw context for the copy and release it afterwards, whatever the
        // copy's result.
        platform::GetSurfaceDrawContext(destination);
        platform::GetSurfaceDrawContext(source);
        const int result =
            platform::CopyBetweenDrawContexts(destination, x, y, rect.right - rect.left,
                                              rect.bottom - rect.top, source, rect.left, rect.top);
        platform::ReleaseSurfaceDrawContext(source);
        platform::ReleaseSurfaceDrawContext(destination);
        return result == platform::kDisplayOk ? 0 : -1;
    }
    const platform::DisplayRect area = ToDisplayRect(rect);
    // Mode 0 uses a surface copy with flags 0, so no colour key applies.
    return platform::BltFastSurface(destination, x, y, source, &area, 0) == platform::kDisplayOk
               ? 0
               : -1;
}

}  // namespace layer
