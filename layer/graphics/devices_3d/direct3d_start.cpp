// The 3D side's start: the 3D interface from the display object, a hardware device for the
// screen's depth, a 16-bit depth format, the device on the front screen and the table of
// texture formats.
#include <cstring>

#include "layer/core/log/layer_log.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_texts.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/drawing/screen_colours.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/screen/graphics_system_texts.h"
#include "layer/graphics/screen/main_screens.h"

namespace layer {
namespace {

// Fallbacks for when the device reports no usable texture size: SizeOrDefault takes the smaller of
// width and height, so a reported 0 for either gives 32 and 256.
constexpr std::uint32_t kDefaultMinTextureSize = 32;
constexpr std::uint32_t kDefaultMaxTextureSize = 256;
constexpr int kStagesForBlendImage = 4;
// A format with any of these flags is skipped by both the depth-format and the texture-format
// scans.
constexpr std::uint32_t kRejectedFormatFlags =
    platform::kPixelFormatLuminance | platform::kPixelFormatBumpLuminance |
    platform::kPixelFormatBumpDuDv | platform::kPixelFormatFourCc | platform::kPixelFormatAlphaOnly;
constexpr std::uint32_t kDepthFormatBits = 16;

// The depth bit a device must render into for the screen's depth; none for other depths.
std::uint32_t ScreenRenderDepth() {
    switch (GetScreenColourBits()) {
        case 16:
            return platform::kRenderDepth16;
        case 32:
            return platform::kRenderDepth32;
        default:
            return 0;
    }
}

// The T&L HAL device wins whenever it is offered; otherwise the last acceptable HAL device.
bool ChooseDevice(const std::vector<platform::DeviceDescription>& devices) {
    // Each acceptable HAL device overwrites DeviceDesc, so the last one listed stays chosen. A T&L
    // HAL device is stored and ends the scan, so no HAL device after it in the list can replace
    // it.
    bool found = false;
    // For a screen depth other than 16 or 32 the mask is 0, so every device fails the test below
    // and the start ends with no device.
    const std::uint32_t depth = ScreenRenderDepth();
    for (const platform::DeviceDescription& device : devices) {
        if (device.kind != platform::DeviceKind::kTnLHal &&
            device.kind != platform::DeviceKind::kHal) {
            continue;
        }
        if ((device.render_depths & depth) == 0) {
            continue;
        }
        found = true;
        direct3d.DeviceDesc = device;
        if (device.kind == platform::DeviceKind::kTnLHal) {
            WriteLog(kTnLDeviceFoundText);
            direct3d.TnLDeviceFound = 1;
            break;
        }
        WriteLog(kHalDeviceFoundText);
    }
    return found;
}

// The first plain 16-bit depth format.
bool ChooseDepthFormat(const std::vector<platform::DdPixelFormat>& formats) {
    for (const platform::DdPixelFormat& format : formats) {
        if ((format.flags & kRejectedFormatFlags) != 0) {
            continue;
        }
        // The flags must equal the z-buffer flag exactly, so a depth format carrying any further
        // flag bit is passed over even at 16 bits.
        if (format.flags == platform::kPixelFormatZBuffer &&
            format.rgb_bit_count == kDepthFormatBits) {
            direct3d.ZBufferFormat = format;
            return true;
        }
    }
    return false;
}

void StoreFormat(int index, const platform::DdPixelFormat& dd, const PixelFormat& format) {
    direct3d.TextureFormats[index] = {dd, format};
}

bool IsEmpty(int index) {
    // A slot counts as empty while its bits per pixel are 0; StartDirect3D empties the scanned
    // slots before the scan.
    return direct3d.TextureFormats[index].format.bits_per_pixel == 0;
}

// Fills the table from the device's formats; true when a 16-bit format without alpha came.
bool TakeTextureFormats(const std::vector<platform::DdPixelFormat>& formats) {
    struct AlphaRow {
        std::uint32_t mask;
        int first;
        int second;
    };
    constexpr AlphaRow kAlphaRows[] = {
        {0xF000, kFormat16Alpha4, -1},
        {0xFF000000, kFormat32Alpha, kFormat32AlphaTest},
        {0x8000, kFormat16Alpha1, -1},
    };
    bool found = false;
    for (const platform::DdPixelFormat& dd : formats) {
        if ((dd.flags & kRejectedFormatFlags) != 0) {
            continue;
        }
        PixelFormat format;
        ConvertSurfacePixelFormat(dd, &format);
        // Alpha formats are placed only by an exact alpha mask. A mask not in kAlphaRows drops the
        // format, and a later format with the same mask overwrites the earlier one. A mask of
        // 0xFF000000 fills both kFormat32Alpha and kFormat32AlphaTest.
        if (format.alpha_width != 0) {
            for (const AlphaRow& row : kAlphaRows) {
                if (row.mask == format.alpha_mask) {
                    StoreFormat(row.first, dd, format);
                    if (row.second >= 0) {
                        StoreFormat(row.second, dd, format);
                    }
                }
            }
            continue;
        }
        // Formats without alpha fill the 16- or 32-bit slot by size; any other size, such as 24
        // bits, is skipped.
        const int index = format.bits_per_pixel == 16   ? kFormat16
                          : format.bits_per_pixel == 32 ? kFormat32
                                                        : -1;
        if (index < 0) {
            continue;
        }
        // The first format of a size fills its slot; a later one replaces it only when it matches
        // the screen's pixel format.
        if (IsEmpty(index) || SamePixelFormat(format, *GetScreenPixelFormat()) != 0) {
            StoreFormat(index, dd, format);
            // Only a plain 16-bit format makes the scan succeed, so a device offering only 32-bit
            // or alpha formats fails the start.
            found = found || index == kFormat16;
        }
    }
    return found;
}

void FillEmptyFormats() {
    // Order matters: kFormat32 is filled before kFormatTarget32 copies it, and kFormat32Alpha
    // before kFormat32AlphaTest and kFormatTargetAlpha copy it. A device with only kFormat16 and
    // kFormat16Alpha4 thus ends with every listed slot filled from those two, while a slot whose
    // source is empty stays empty.
    constexpr int kCopies[][2] = {
        {kFormat32, kFormat16},
        {kFormat32Alpha, kFormat16Alpha4},
        {kFormat16Alpha1, kFormat16Alpha4},
        {kFormat32AlphaTest, kFormat32Alpha},
        {kFormatTarget16, kFormat16},
        {kFormatTarget32, kFormat32},
        {kFormatTargetAlpha, kFormat32Alpha},
    };
    for (const auto& copy : kCopies) {
        if (IsEmpty(copy[0])) {
            direct3d.TextureFormats[copy[0]] = direct3d.TextureFormats[copy[1]];
        }
    }
}

std::uint32_t SizeOrDefault(int a, int b, std::uint32_t fallback) {
    // Example: 2048 wide and 1024 high gives 1024; 0 or -1 for either gives the fallback.
    const int smaller = a < b ? a : b;
    return smaller <= 0 ? fallback : static_cast<std::uint32_t>(smaller);
}

void LogFormats() {
    const platform::DeviceDescription& desc = direct3d.DeviceDesc;
    IncreaseLogIndent();
    WriteLogFormat(kTextureSizeFormat, direct3d.MaxTextureSize, direct3d.MinTextureSize);
    WriteLogFormat(kTextureLimitsFormat,
                   (desc.texture_caps & platform::kTexturePowerOfTwo) != 0 ? 1 : 0,
                   (desc.texture_caps & platform::kTextureSquareOnly) != 0 ? 1 : 0);
    WriteLogFormat(kStageCountFormat, desc.max_texture_blend_stages,
                   desc.max_simultaneous_textures);
    if (desc.max_texture_blend_stages < kStagesForBlendImage) {
        WriteLog(kFewStagesText);
    }
    WriteLog(kTexturePixelFormatText);
    WriteLog(kPlainGraphFormatText);
    for (int index : {kFormat16, kFormat32}) {
        const PixelFormat& f = direct3d.TextureFormats[index].format;
        WriteLogFormat(kPlainFormatBitsFormat, unsigned{f.bits_per_pixel}, unsigned{f.red_width},
                       unsigned{f.green_width}, unsigned{f.blue_width});
        WriteLogFormat(kPlainFormatMasksFormat, f.red_mask, f.green_mask, f.blue_mask);
    }
    WriteLog(kAlphaGraphFormatText);
    for (int index : {kFormat16Alpha4, kFormat32Alpha}) {
        const PixelFormat& f = direct3d.TextureFormats[index].format;
        WriteLogFormat(kAlphaFormatBitsFormat, unsigned{f.bits_per_pixel}, unsigned{f.alpha_width},
                       unsigned{f.red_width}, unsigned{f.green_width}, unsigned{f.blue_width});
        WriteLogFormat(kAlphaFormatMasksFormat, f.alpha_mask, f.red_mask, f.green_mask,
                       f.blue_mask);
    }
    DecreaseLogIndent();
}

// Returns -1 so each failure path can end with return ReleaseInterface() and leave the interface
// null.
int ReleaseInterface() {
    platform::ReleaseDirect3D(direct3d.Direct3D);
    direct3d.Direct3D = nullptr;
    return -1;
}

int GiveUpDevices() {
    // The devices made so far go before the interface they came from.
    DeleteAllDevices3D();
    return ReleaseInterface();
}

}  // namespace

int StartDirect3D() {
    // A second start while the interface exists fails without touching the state.
    if (direct3d.Direct3D != nullptr) {
        return -1;
    }
    WriteLog(kDirect3DStartText);
    // The whole context is reset before anything is asked, so nothing from an earlier run reaches
    // the device and format choices.
    direct3d = Direct3DContext{};
    WriteLog(kFetchDirect3DText);
    // The interface comes from the display object; without one, or on a failed query, the pointer
    // is reset to null so the side reads as not started.
    if (direct_draw.object == nullptr ||
        platform::QueryDirect3D(direct_draw.object->display, &direct3d.Direct3D) !=
            platform::kDisplayOk) {
        direct3d.Direct3D = nullptr;
        return WriteLog(kDirect3DFailedText);
    }
    WriteLog(kDirect3DObjectGotText);
    std::vector<platform::DeviceDescription> devices;
    if (direct3d.Direct3D->EnumDevices(&devices) != platform::kDisplayOk ||
        !ChooseDevice(devices)) {
        WriteLog(kNoDeviceText);
        return ReleaseInterface();
    }
    // Cleared first so a failed scan leaves no depth format; a missing depth format is only logged
    // and the start goes on.
    direct3d.ZBufferFormat = platform::DdPixelFormat{};
    std::vector<platform::DdPixelFormat> depth_formats;
    if (direct3d.Direct3D->EnumDepthFormats(platform::DeviceKind::kHal, &depth_formats) !=
            platform::kDisplayOk ||
        !ChooseDepthFormat(depth_formats)) {
        WriteLog(kNoZBufferText);
    }
    platform::DisplaySurface* target = GetScreenTargetSurface();
    const int device_index = CreateDevice3D(target);
    // A negative index is treated as no device made, so only the interface is released.
    if (device_index < 0) {
        return ReleaseInterface();
    }
    direct3d.CurrentDevice = device_index;
    SetDeviceRenderTarget(target, device_index);
    // 0 counts as unset and is replaced by clamping, written back to the settings so later code
    // reads the same mode.
    if (draw_settings.render.texture_address_mode == 0) {
        draw_settings.render.texture_address_mode = platform::kAddressClamp;
    }
    platform::Device3D* device = direct3d.Devices[device_index].Device;
    const auto address = static_cast<std::uint32_t>(draw_settings.render.texture_address_mode);
    // Stages 3 to 1 get the address mode without a check; only a failure on stage 0 gives up the
    // device and the interface.
    for (int stage = 3; stage >= 1; --stage) {
        device->SetStageState(stage, platform::StageState::kAddress, address);
    }
    if (device->SetStageState(0, platform::StageState::kAddress, address) != platform::kDisplayOk) {
        return GiveUpDevices();
    }
    // These slots are emptied so IsEmpty, both in the scan and in FillEmptyFormats, treats them as
    // unfilled.
    for (int index : {0, 1, 2, 3, 4, 5, 11, 12, 13}) {
        direct3d.TextureFormats[index] = TextureFormat{};
    }
    std::vector<platform::DdPixelFormat> formats;
    // Fails, and gives up the device, when the device lists no formats or none of them was a plain
    // 16-bit format.
    if (device->EnumTextureFormats(&formats) != platform::kDisplayOk ||
        !TakeTextureFormats(formats)) {
        WriteLog(kNoTextureFormatText);
        return GiveUpDevices();
    }
    FillEmptyFormats();
    const platform::DeviceDescription& desc = direct3d.DeviceDesc;
    direct3d.EndSceneAfterDraw = 1;
    // Example: a device reporting a 1 by 1 minimum and a 4096 by 2048 maximum gives 1 and 2048.
    direct3d.MinTextureSize =
        SizeOrDefault(desc.min_texture_width, desc.min_texture_height, kDefaultMinTextureSize);
    direct3d.MaxTextureSize =
        SizeOrDefault(desc.max_texture_width, desc.max_texture_height, kDefaultMaxTextureSize);
    // -1 marks both capture indices unset.
    direct3d.CaptureIndexPlain = -1;
    direct3d.CaptureIndexAlpha = -1;
    direct3d.TargetUnusable = 0;
    direct3d.CornerDrawSwitch = 0;
    LogFormats();
    WriteLog(kDirect3DStartedText);
    // Set last, reached only when every step above succeeded.
    direct3d.Direct3DStarted = 1;
    return 0;
}

}  // namespace layer
