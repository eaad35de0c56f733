// The screens of a mode: display surfaces (front, back, work surfaces, depth buffer) or, in
// software drawing, software images; the screen's pixel format and its class.
#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/window/window_routines.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/screen_colours.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/screen/main_surface_texts.h"
#include "layer/softrender/pixels/pixel_value.h"

namespace layer {
namespace {

// Each round paints the current back buffer and flips, so both buffers of the chain hold the
// background before the first frame.
constexpr int kFlipsToFillBothBuffers = 3;
// This depth is used both in the pixel format and in z_bits of the depth buffer's description.
constexpr int kDepthBits = 16;

platform::DisplayObject* Display() {
    return direct_draw.object->display;
}

// The configured background colour is turned into a screen pixel value through RgbToPixel.
std::uint32_t BackgroundPixel() {
    return static_cast<std::uint32_t>(RgbToPixel(core_settings.background_red,
                                                 core_settings.background_green,
                                                 core_settings.background_blue));
}

// With null rectangles and no source, the colour fill covers the whole surface, waiting until the
// blit can run.
void FillWithBackground(platform::DisplaySurface* surface) {
    platform::BltSurface(surface, nullptr, nullptr, nullptr,
                         platform::kBltColourFill | platform::kBltWait, BackgroundPixel());
}

// The create result is not checked, so callers test the returned surface for null. keyed only adds
// the colour-key field to the description.
platform::DisplaySurface* MakeSurface(std::uint32_t caps, int width, int height,
                                      bool keyed = false) {
    platform::SurfaceDescription description;
    description.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    description.caps = caps;
    description.width = width;
    description.height = height;
    if (keyed) {
        description.fields |= platform::kDescColourKey;
    }
    platform::DisplaySurface* surface = nullptr;
    platform::CreateSurface(Display(), description, &surface);
    return surface;
}

// Makes a screen-sized off-screen surface. A null result stops the program with the given message.
platform::DisplaySurface* MakeScreenSurface(std::uint32_t caps, const char* failure) {
    platform::DisplaySurface* surface =
        MakeSurface(platform::kCapsOffscreenPlain | caps, ScreenWidth(), ScreenHeight());
    if (surface == nullptr) {
        AbortWithError(failure);
    }
    return surface;
}

// Only a flipping primary asks for one back buffer. Any create failure stops the program.
platform::DisplaySurface* MakePrimary(std::uint32_t caps) {
    platform::SurfaceDescription description;
    description.fields = platform::kDescCaps;
    description.caps = platform::kCapsPrimary | caps;
    if ((caps & platform::kCapsFlip) != 0) {
        description.fields |= platform::kDescBackBufferCount;
        description.back_buffer_count = 1;
    }
    platform::DisplaySurface* surface = nullptr;
    if (platform::CreateSurface(Display(), description, &surface) != platform::kDisplayOk) {
        AbortWithError(kPrimaryFailedText);
    }
    return surface;
}

// A null rectangle fills the whole image with the background, packed in the image's own format at
// alpha 255.
void FillImageWithBackground(MEMIMG* image) {
    FillMemImgRaw(image, nullptr,
                  PackColor(*image->Body->Format, core_settings.background_red,
                            core_settings.background_green, core_settings.background_blue, 255));
}

// The software back screen can live in the locked back surface when the two layouts agree.
bool BackImageFitsSurface() {
    // This is true only when the mode kept the requested depth and is 32-bit 8888 or 16-bit 565.
    // For example, a 16-bit screen with red mask 0x7C00 gets a separate image that is copied in at
    // present time.
    const PixelFormat& format = direct_draw.screen_format;
    const int bits = direct_draw.screen_bits;
    return direct_draw.requested_bits == bits &&
           ((bits == 32 && direct_draw.screen_format_class == kScreenFormat8888) ||
            (bits == 16 && format.red_mask == 0xF800 && format.green_mask == 0x07E0 &&
             format.blue_mask == 0x001F));
}

// Only the display-object mode makes a system-memory primary and back surface here; the screens
// themselves are images. Every failure stops the program.
void CreateSoftwareScreens() {
    direct_draw.software_screens = 1;
    const int width = ScreenWidth();
    const int height = ScreenHeight();
    const int colour_type = SoftwareScreenColourType();
    if (IsDirectDrawMode() != 0) {
        direct_draw.primary = MakePrimary(platform::kCapsSystemMemory);
        direct_draw.back = MakeScreenSurface(platform::kCapsSystemMemory, kBackFailedText);
        FillWithBackground(direct_draw.back);
    }
    if (SetupScreenMemImg(&direct_draw.primary_image, width, height, colour_type,
                          GetScreenColourBits()) < 0) {
        AbortWithError(kPrimaryImageFailedText);
    }
    // The back image is laid straight over the back surface's locked memory when the layouts
    // agree. That lock is kept until a present or the release.
    if (direct_draw.back != nullptr && BackImageFitsSurface()) {
        platform::SurfaceDescription locked;
        if (platform::LockSurface(direct_draw.back, nullptr, &locked, platform::kLockWait) !=
            platform::kDisplayOk) {
            AbortWithError(kBackLockFailedText);
        }
        // The image is cleared so it is set up fresh over the locked pixels with the surface's
        // pitch.
        direct_draw.back_image = MEMIMG{};
        if (SetupMemImg(&direct_draw.back_image, width, height, locked.pitch, 0, colour_type, 0, 0,
                        0, locked.pixels) < 0) {
            AbortWithError(kBackImageFailedText);
        }
        // ReleaseMainSurfaces and the presenter check this flag to unlock the back surface.
        direct_draw.back_image_over_surface = 1;
    } else if (SetupScreenMemImg(&direct_draw.back_image, width, height, colour_type,
                                 GetScreenColourBits()) < 0) {
        AbortWithError(kBackImageFailedText);
    }
    if (SetupDepthMemImg(&direct_draw.depth_image, width, height) < 0) {
        AbortWithError(kDepthImageFailedText);
    }
    FillImageWithBackground(&direct_draw.primary_image);
    FillImageWithBackground(&direct_draw.back_image);
}

// Makes a screen-sized system-memory surface with a source colour key of pixel value 0 at both
// ends. Any create failure stops the program.
void CreateWorkSurface(platform::DisplaySurface** surface, const char* failure) {
    *surface = MakeSurface(platform::kCapsOffscreenPlain | platform::kCapsSystemMemory,
                           ScreenWidth(), ScreenHeight(), true);
    if (*surface == nullptr) {
        AbortWithError(failure);
    }
    const platform::ColourKey key{0, 0};
    platform::SetSurfaceColourKey(*surface, platform::kColourKeySourceBlt, &key);
}

// A missing depth buffer is only logged; z_buffer then stays null and the screens go on without
// one. A buffer that is made is attached to the back surface.
void CreateDepthBuffer() {
    platform::SurfaceDescription description;
    description.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight |
                         platform::kDescPixelFormat;
    description.caps = platform::kCapsZBuffer | platform::kCapsVideoMemory;
    description.width = ScreenWidth();
    description.height = ScreenHeight();
    description.format = {32, platform::kPixelFormatZBuffer, 0, kDepthBits, 0, 0, 0, 0};
    description.z_bits = kDepthBits;
    platform::DisplaySurface* depth = nullptr;
    if (platform::CreateSurface(Display(), description, &depth) != platform::kDisplayOk) {
        WriteLog(kZBufferMissingText);
        return;
    }
    direct_draw.z_buffer = depth;
    platform::AddAttachedSurface(direct_draw.back, depth);
}

void CreateHardwareScreens() {
    // In hardware mode the requested depth is taken from the current mode.
    direct_draw.requested_bits = direct_draw.screen_bits;
    // In window mode the primary is paired with a separate off-screen back surface filled here. In
    // full screen a flipping primary is made, and its attached back buffer is fetched from the
    // chain.
    if (IsWindowedMode() != 0) {
        direct_draw.primary = MakePrimary(platform::kCaps3DDevice);
        direct_draw.back = MakeScreenSurface(platform::kCaps3DDevice, kBackFailedText);
        FillWithBackground(direct_draw.back);
    } else {
        direct_draw.primary =
            MakePrimary(platform::kCapsFlip | platform::kCapsComplex | platform::kCaps3DDevice);
        if (platform::GetAttachedSurface(direct_draw.primary, platform::kCapsBackBuffer,
                                         &direct_draw.back) != platform::kDisplayOk) {
            AbortWithError(kBackBufferFailedText);
        }
        // This tells ReleaseMainSurfaces that the primary owns this back buffer.
        direct_draw.back_in_flip_chain = 1;
        for (int flip = 0; flip < kFlipsToFillBothBuffers; ++flip) {
            FillWithBackground(direct_draw.back);
            platform::FlipSurface(direct_draw.primary, platform::kFlipNoVsync);
        }
    }
    CreateWorkSurface(&direct_draw.work, kWorkFailedText);
    CreateWorkSurface(&direct_draw.second_work, kSecondWorkFailedText);
    CreateDepthBuffer();
}

// This feeds only the memory log lines below.
const char* MemoryKind(platform::DisplaySurface* surface) {
    return (platform::GetSurfaceCaps(surface) & platform::kCapsVideoMemory) != 0 ? "VIDEOMEMORY"
                                                                                 : "SYSTEMMEMORY";
}

// Devices let go of the surface before it is released. The pointer is nulled, so a second call
// does nothing.
void ReleaseSurface(platform::DisplaySurface** surface) {
    if (*surface != nullptr) {
        ReleaseFromDevices(*surface);
        platform::ReleaseSurface(*surface);
        *surface = nullptr;
    }
}

}  // namespace

// Nothing is made while screens are off. In display-object mode it returns -1 when the object is
// missing or a primary already exists, so screens are not made twice.
int CreateMainSurfaces() {
    if (core_settings.screens_off != 0) {
        return 0;
    }
    if (IsDirectDrawMode() != 0 &&
        (direct_draw.object == nullptr || direct_draw.primary != nullptr)) {
        return -1;
    }
    WriteLog(kMainSurfacesStartText);
    IncreaseLogIndent();
    // The kind of screens is decided once here, so the creation and the memory log below always
    // agree.
    const bool software = IsSoftwareScreenDrawing() != 0;
    if (software) {
        CreateSoftwareScreens();
    } else {
        CreateHardwareScreens();
    }
    WriteLog(kScreenMemoryText);
    IncreaseLogIndent();
    if (software) {
        WriteLog("PrimaryBuffer : SYSTEMMEMORY( MEMIMG ) ");
        WriteLog("BaskBuffer : SYSTEMMEMORY( MEMIMG ) ");
    } else {
        WriteLogFormat("PrimaryBuffer : %s  ", MemoryKind(direct_draw.primary));
        WriteLogFormat("BaskBuffer : %s  ", MemoryKind(direct_draw.back));
    }
    DecreaseLogIndent();
    DecreaseLogIndent();
    WriteLog(kMainSurfacesDoneText);
    return 0;
}

// Returns -1 when display-object mode has no object. Otherwise it keeps this order: unlock the
// back image's surface, detach and free the depth buffer, free the primary and its chain, then the
// other surfaces and images.
int ReleaseMainSurfaces() {
    if (IsDirectDrawMode() != 0 && direct_draw.object == nullptr) {
        return -1;
    }
    if (direct_draw.back_image_over_surface != 0) {
        platform::UnlockSurface(direct_draw.back);
        direct_draw.back_image_over_surface = 0;
    }
    if (direct_draw.z_buffer != nullptr) {
        platform::DeleteAttachedSurface(direct_draw.back, direct_draw.z_buffer);
        ReleaseSurface(&direct_draw.z_buffer);
    }
    if (direct_draw.primary != nullptr) {
        WriteLog(kMainSurfacesReleasedText);
        platform::SetSurfaceClipper(direct_draw.primary, nullptr);
        if (direct_draw.back_in_flip_chain != 0) {
            // The primary frees the back surface of its flip chain with itself.
            ReleaseFromDevices(direct_draw.back);
            // The chain's back buffer is nulled, so the ReleaseSurface calls below skip it.
            direct_draw.back = nullptr;
            direct_draw.back_in_flip_chain = 0;
        }
        ReleaseSurface(&direct_draw.back);
        ReleaseSurface(&direct_draw.primary);
    }
    // This frees a back surface left over when there was no primary.
    ReleaseSurface(&direct_draw.back);
    ReleaseSurface(&direct_draw.work);
    ReleaseSurface(&direct_draw.second_work);
    if (direct_draw.software_screens != 0) {
        ReleaseMemImg(&direct_draw.primary_image);
        ReleaseMemImg(&direct_draw.back_image);
        ReleaseMemImg(&direct_draw.depth_image);
        direct_draw.primary_image = MEMIMG{};
        direct_draw.back_image = MEMIMG{};
        direct_draw.depth_image = MEMIMG{};
        direct_draw.software_screens = 0;
    }
    // The draw pointers are cleared last, as they may point at the screens just freed.
    direct_draw.draw_surface = nullptr;
    direct_draw.draw_image = nullptr;
    direct_draw.draw_depth_image = nullptr;
    return 0;
}

// Only the primary, back and depth surfaces are restored, each only when reported lost. The work
// surfaces are not touched.
int RestoreLostScreenSurfaces() {
    if (direct_draw.object == nullptr) {
        return -1;
    }
    for (platform::DisplaySurface* surface :
         {direct_draw.primary, direct_draw.back, direct_draw.z_buffer}) {
        if (surface != nullptr &&
            platform::IsSurfaceLost(surface) == platform::kDisplaySurfaceLost) {
            platform::RestoreSurface(surface);
        }
    }
    return 0;
}

int DetectScreenPixelFormat() {
    // Without display objects, the depth is forced to 16 unless it is 16 or 32. The format then
    // comes from the image format table at index 0 for 16 bits and 1 for 32 bits.
    if (IsDirectDrawMode() == 0) {
        if (direct_draw.screen_bits != 16 && direct_draw.screen_bits != 32) {
            direct_draw.screen_bits = 16;
        }
        direct_draw.screen_format =
            *GetMemImgPixelFormat(direct_draw.screen_bits == 16 ? 0 : 1, 0, 0);
        return 0;
    }
    // No object yet leaves the format as it was, still returning 0.
    if (direct_draw.object == nullptr) {
        return 0;
    }
    platform::DisplayMode mode;
    platform::GetDisplayMode(Display(), &mode);
    direct_draw.screen_dd_format = mode.format;
    ConvertSurfacePixelFormat(mode.format, &direct_draw.screen_format);
    WriteLog(kColourInfoText);
    IncreaseLogIndent();
    WriteLogFormat("A:%08x  B:%08x  G:%08x  B:%08x", mode.format.alpha_mask, mode.format.red_mask,
                   mode.format.green_mask, mode.format.blue_mask);
    DecreaseLogIndent();
    direct_draw.screen_bits = static_cast<int>(mode.format.rgb_bit_count);
    // Rows are matched on all three masks and the depth. For example, a 24-bit mode with masks
    // 0xFF0000/0x00FF00/0x0000FF fails the 32-bit row and stays Other.
    const struct {
        std::uint32_t red, green, blue;
        int bits;
        ScreenFormatClass format_class;
    } classes[] = {
        {0xF800, 0x07E0, 0x001F, 16, kScreenFormat565},
        {0x7C00, 0x03E0, 0x001F, 16, kScreenFormat555},
        {0xFF0000, 0x00FF00, 0x0000FF, 32, kScreenFormat8888},
    };
    direct_draw.screen_format_class = kScreenFormatOther;
    for (const auto& row : classes) {
        if (mode.format.red_mask == row.red && mode.format.green_mask == row.green &&
            mode.format.blue_mask == row.blue && direct_draw.screen_bits == row.bits) {
            direct_draw.screen_format_class = row.format_class;
        }
    }
    return 0;
}

}  // namespace layer
