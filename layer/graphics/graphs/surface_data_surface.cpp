// The surface behind a surface-data record: made as a texture, a software image or a 2D
// display surface, keyed, restored after a loss and released.
#include "layer/core/log/layer_log.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/graphs/graphics_texts.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/softrender/pixels/pixel_value.h"

namespace layer {
namespace {

// Format index recorded for every plain surface, whatever pixel format the display actually gives
// it; it is set before any check, so a failed creation still leaves it.
constexpr int kPlainSurfaceFormatIndex = 14;
// Top of the software-image format indices: one is subtracted without an alpha channel and two for
// a 16-bit depth.
constexpr int kWidestMemImgFormatIndex = 18;
// Transparent value handed to palette images in place of a packed colour.
constexpr std::uint32_t kPaletteTransparent = 0xFFFF;
// Colour type passed for blend images, beside 0 for a 16-bit depth and 1 for any other depth.
constexpr int kBlendColourType = 2;

// The transparent colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; for
// example, 0x112233 gives 0x11, 0x22 and 0x33.
int Red(std::uint32_t colour) {
    return static_cast<int>(colour >> 16 & 0xFF);
}
int Green(std::uint32_t colour) {
    return static_cast<int>(colour >> 8 & 0xFF);
}
int Blue(std::uint32_t colour) {
    return static_cast<int>(colour & 0xFF);
}

// A texture in the device's format for the key, cleared to 0; a target texture is also a
// possible render target.
int CreateTexture(SurfaceData* data) {
    // The index is stored before the format is checked, so it stays set even when no texture is
    // made.
    data->FormatIndex = ChooseTextureFormat(data->Key);
    const TextureFormat* format = GetTextureFormat(data->FormatIndex);
    platform::DisplaySurface* surface = nullptr;
    // Without a display object, or with a missing format or one of zero bits per pixel, no
    // creation is tried and the null surface leads to the logged failure.
    if (direct_draw.object != nullptr && format != nullptr && format->format.bits_per_pixel != 0) {
        platform::SurfaceDescription description;
        description.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight |
                             platform::kDescPixelFormat;
        const FormatKey& key = data->Key;
        // A drawable texture is also a 3D device target, and only a texture that is neither
        // drawable nor unmanaged asks to be managed, so the two caps never go together.
        description.caps = platform::kCapsTexture |
                           (key.DrawValid != 0 ? std::uint32_t{platform::kCaps3DDevice} : 0u) |
                           (key.DrawValid == 0 && key.UnmanagedFlag == 0
                                ? std::uint32_t{platform::kCapsTextureManaged}
                                : 0u);
        description.width = data->Width;
        description.height = data->Height;
        description.format = format->dd;
        // Success is judged by whether the surface pointer was filled in.
        platform::CreateSurface(direct_draw.object->display, description, &surface);
    }
    if (surface == nullptr) {
        WriteLog(kTextureSurfaceFailedText);
        // The caller treats a negative result as failure and releases whatever the record holds.
        return WriteLogFormat(kTextureKeyFormat, data->Key.DrawValid, data->Key.AlphaChFlag,
                              data->Key.AlphaTestFlag, data->Key.ColorBitDepth);
    }
    data->Surface = surface;
    platform::BltSurface(surface, nullptr, nullptr, nullptr,
                         platform::kBltColourFill | platform::kBltWait, 0);
    return 0;
}

// The key of a texture: the transparent colour in its format with full alpha, and every alpha
// and unused bit set, so that the key matches whatever those bits hold.
std::uint32_t TextureKey(const SurfaceData& data) {
    const PixelFormat& format = *GetTexturePixelFormat(data.FormatIndex);
    return PackColor(format, Red(data.TransColour), Green(data.TransColour), Blue(data.TransColour),
                     255) |
           format.alpha_mask | format.unused_mask;
}

// Builds the record's software image: blend graphs get the blend colour type with no transparent
// colour, palette or alpha, and other graphs get type 0 at 16 bits and 1 otherwise.
int CreateMemImg(SurfaceData* data) {
    const FormatKey& key = data->Key;
    // Any depth other than 16 counts as wide, so 8 and 24 do too.
    const bool wide = key.ColorBitDepth != 16;
    int result = 0;
    if (key.BlendGraphFlag != 0) {
        result = SetupMemImg(&data->Image, data->Width, data->Height, -1, 0, kBlendColourType, 0, 0,
                             0, nullptr);
    } else {
        const int colour_type = wide ? 1 : 0;
        const PixelFormat* format =
            GetMemImgPixelFormat(colour_type, key.AlphaChFlag, key.PaletteFlag);
        // The format pointer is used only on the non-palette branch; a palette image takes the
        // fixed transparent value instead of a packed colour.
        const std::uint32_t trans =
            key.PaletteFlag != 0
                ? kPaletteTransparent
                : PackColor(*format, Red(data->TransColour), Green(data->TransColour),
                            Blue(data->TransColour), 255);
        result = SetupMemImg(&data->Image, data->Width, data->Height, -1, trans, colour_type,
                             key.PaletteFlag, key.AlphaChFlag, 1, nullptr);
    }
    // Set whether or not setup worked, and for blend images too: wide with alpha gives 18, wide
    // without alpha 17, 16-bit with alpha 16, 16-bit without alpha 15.
    data->FormatIndex = kWidestMemImgFormatIndex - (key.AlphaChFlag != 0 ? 0 : 1) - (wide ? 0 : 2);
    if (result < 0) {
        // A failed setup resets the image to a value-initialised record, so no half-set fields
        // remain.
        data->Image = MEMIMG{};
        return WriteLog(kMemImgCreationFailedText);
    }
    return 0;
}

// Requests an off-screen plain surface in the memory class named by memory and returns null when
// creation fails; direct_draw.object must be non-null.
platform::DisplaySurface* MakePlainSurface(int width, int height, std::uint32_t memory) {
    platform::SurfaceDescription description;
    description.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    description.caps = platform::kCapsOffscreenPlain | memory;
    description.width = width;
    description.height = height;
    platform::DisplaySurface* surface = nullptr;
    platform::CreateSurface(direct_draw.object->display, description, &surface);
    return surface;
}

int CreatePlainSurface(SurfaceData* data) {
    data->FormatIndex = kPlainSurfaceFormatIndex;
    if (direct_draw.object == nullptr) {
        return WriteLog(kPlainSurfaceFailedText);
    }
    int screen_width = 0;
    int screen_height = 0;
    // While the mode is unset this reads 640 x 480.
    GetScreenResolution(&screen_width, &screen_height);
    // System memory is chosen outright when asked for, when the surface is wider or taller than
    // the screen, or in software drawing; for example, a 1024-wide surface on an 800-wide screen
    // skips video memory.
    const bool system = data->Key.SystemMemFlag != 0 || data->Width > screen_width ||
                        data->Height > screen_height || IsSoftwareDrawMode() != 0;
    platform::DisplaySurface* surface = nullptr;
    if (!system) {
        surface = MakePlainSurface(data->Width, data->Height,
                                   platform::kCapsVideoMemory | platform::kCaps3DDevice);
    }
    // A refused video-memory request falls back to system memory.
    if (surface == nullptr) {
        surface = MakePlainSurface(data->Width, data->Height, platform::kCapsSystemMemory);
    }
    if (surface == nullptr) {
        return WriteLog(kPlainSurfaceFailedText);
    }
    data->Surface = surface;
    // The flag is rewritten from the caps the surface really got, so a surface without the
    // video-memory cap reads as system memory even if video memory was asked for.
    data->Key.SystemMemFlag =
        (platform::GetSurfaceCaps(surface) & platform::kCapsVideoMemory) == 0 ? 1 : 0;
    // Marks the record drawable, which SetSurfaceDataZBuffer needs before it makes a depth buffer.
    data->Key.DrawValid = 1;
    return 0;
}

}  // namespace

// Makes the surface a record asks for; a record that already has a display surface or a valid
// software image returns 0 without creating anything.
int CreateSurfaceDataSurface(int handle) {
    SurfaceData* data = GetSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    if (data->Surface != nullptr || TestMemImgValid(&data->Image) != 0) {
        return 0;
    }
    int result = 0;
    // The texture flag wins over the software-image flag, and anything else becomes a plain
    // surface.
    if (data->Key.TextureFlag != 0) {
        result = CreateTexture(data);
    } else if (data->MemImgFlag != 0) {
        result = CreateMemImg(data);
    } else {
        result = CreatePlainSurface(data);
    }
    if (result < 0) {
        // Whatever creation left behind is released before failing.
        ReleaseSurfaceDataSurfaces(handle);
        return -1;
    }
    // A depth buffer wanted before the surface existed is made now; the wanted flag is cleared
    // first because SetSurfaceDataZBuffer returns at once when the request already matches it.
    if (data->ZBufferWanted != 0) {
        data->ZBufferWanted = 0;
        SetSurfaceDataZBuffer(handle, 1);
    }
    return 0;
}

int ReleaseSurfaceDataSurfaces(int handle) {
    SurfaceData* data = GetSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    // Software-image records release their colour and depth images and return, leaving the display
    // pointers and LockDepth as they were.
    if (data->MemImgFlag != 0) {
        ReleaseMemImg(&data->Image);
        ReleaseMemImg(&data->ZImage);
        return 0;
    }
    // The depth surface is detached only while the main surface still exists, and always before
    // either is released.
    if (data->ZSurface != nullptr) {
        if (data->Surface != nullptr) {
            platform::DeleteAttachedSurface(data->Surface, data->ZSurface);
        }
        platform::ReleaseSurface(data->ZSurface);
        data->ZSurface = nullptr;
    }
    if (data->Surface != nullptr) {
        ReleaseFromDevices(data->Surface);
        platform::ReleaseSurface(data->Surface);
        data->Surface = nullptr;
    }
    // The lock count is reset, since no surface is left to be locked.
    data->LockDepth = 0;
    return 0;
}

// Applies the transparent colour as the source blit key; records without a display surface,
// software images included, return 0 with nothing done.
int SetSurfaceDataColourKey(int handle) {
    SurfaceData* data = GetSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    if (data->Surface == nullptr) {
        return 0;
    }
    std::uint32_t value = 0;
    if (data->Key.TextureFlag != 0) {
        value = TextureKey(*data);
    } else if (data->Key.ColorBitDepth != 8) {
        value = static_cast<std::uint32_t>(
            RgbToPixel(Red(data->TransColour), Green(data->TransColour), Blue(data->TransColour)));
    }
    // A single-value range: the low and high bounds are both the key.
    const platform::ColourKey key{value, value};
    SendBatchesReading(data->Surface);
    if (platform::SetSurfaceColourKey(data->Surface, platform::kColourKeySourceBlt, &key) !=
        platform::kDisplayOk) {
        return WriteLog(data->Key.TextureFlag != 0 ? kTextureColourKeyFailedText
                                                   : kPlainColourKeyFailedText);
    }
    return 0;
}

// Returns 0 when there is no surface or it is not lost, and -1 after a restore whatever that
// restore returns, so -1 marks a surface that was lost.
int RestoreSurfaceData(int handle) {
    SurfaceData* data = GetSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    if (data->Surface == nullptr ||
        platform::IsSurfaceLost(data->Surface) != platform::kDisplaySurfaceLost) {
        return 0;
    }
    SendBatchesReading(data->Surface);
    platform::RestoreSurface(data->Surface);
    return -1;
}

int SetSurfaceDataZBuffer(int handle, int want) {
    SurfaceData* data = GetSurfaceData(handle);
    if (data == nullptr) {
        return -1;
    }
    // Any nonzero request is normalised to 1, so it compares with the stored flag.
    const int wanted = want != 0 ? 1 : 0;
    if (wanted == data->ZBufferWanted) {
        return 0;
    }
    // Records not marked drawable refuse every change, the request to remove included.
    if (data->Key.DrawValid == 0) {
        return -1;
    }
    // Removing detaches and releases any depth surface and releases the depth image, whichever
    // kind the record holds.
    if (wanted == 0) {
        if (data->ZSurface != nullptr) {
            platform::DeleteAttachedSurface(data->Surface, data->ZSurface);
            platform::ReleaseSurface(data->ZSurface);
            data->ZSurface = nullptr;
        }
        ReleaseMemImg(&data->ZImage);
    } else if (data->MemImgFlag != 0) {
        if (SetupDepthMemImg(&data->ZImage, data->Width, data->Height) < 0) {
            return WriteLog(kZBufferFailedText);
        }
    } else {
        platform::SurfaceDescription description;
        description.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
        // The display depth buffer asks only for video memory, with no system-memory fallback.
        description.caps = platform::kCapsZBuffer | platform::kCapsVideoMemory;
        description.width = data->Width;
        description.height = data->Height;
        // Fails when there is no display object or no main surface to attach to; the short-circuit
        // keeps CreateSurface from running in those cases.
        if (direct_draw.object == nullptr || data->Surface == nullptr ||
            platform::CreateSurface(direct_draw.object->display, description, &data->ZSurface) !=
                platform::kDisplayOk) {
            return WriteLog(kZBufferFailedText);
        }
        platform::AddAttachedSurface(data->Surface, data->ZSurface);
    }
    // The wanted flag changes only on success, so a later call tries again after a failure.
    data->ZBufferWanted = wanted;
    return 0;
}

}  // namespace layer
