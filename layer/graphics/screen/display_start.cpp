// The display side's start and end: the display object, the window's clipper and the overlay
// probe, and the object's release and re-creation after a loss.
#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/system/system_info.h"
#include "layer/core/window/window_routines.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/display_texts.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/softrender/blits/blend_tables.h"
#include "platform/window/input_events.h"

namespace layer {
namespace {

// Used when the stored size or depth is 0 at start: OrDefault turns a 0 width into 640 and keeps
// any other value.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kDefaultBits = 16;
// What the display reports without the details being read.
constexpr std::uint64_t kAssumedVideoMemory = 0x1000000;
// ProbeOverlay tries overlays only when the reported minimum stretch is below the first value or
// the maximum is below the second.
constexpr std::uint32_t kOverlayStretchLimitMinimum = 1000;
constexpr std::uint32_t kOverlayStretchLimitMaximum = 2000;
// The probe surfaces are 16x16 pixels, made only to see where the display places them and then
// released at once.
constexpr int kOverlayProbeSide = 16;

// Pairs a pixel format with the text logged when it is picked; the row's index in
// kOverlayFormatTable becomes overlay_format_index.
struct OverlayFormatRow {
    const char* log_name;
    platform::DdPixelFormat format;
};

// Packs four characters into one 32-bit code with the first in the lowest byte. For
// 'U','Y','V','Y', 'U' fills bits 0–7, 'Y' bits 8–15, 'V' bits 16–23 and 'Y' bits 24–31.
constexpr std::uint32_t FourCc(char a, char b, char c, char d) {
    return static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b) << 8 |
           static_cast<std::uint32_t>(c) << 16 | static_cast<std::uint32_t>(d) << 24;
}

// Rows are tried in this order, so the first format that lands in video memory wins. The two
// FourCC rows come before the two RGB rows, whose masks split 16 bits as 5:5:5 and 5:6:5.
const OverlayFormatRow kOverlayFormatTable[] = {
    {" UYVY", {32, platform::kPixelFormatFourCc, FourCc('U', 'Y', 'V', 'Y'), 0, 0, 0, 0, 0}},
    {" YUY2", {32, platform::kPixelFormatFourCc, FourCc('Y', 'U', 'Y', '2'), 0, 0, 0, 0, 0}},
    {" 16-bit RGB 5:5:5 ", {32, platform::kPixelFormatRgb, 0, 16, 0x7C00, 0x03E0, 0x001F, 0}},
    {" 16-bit RGB 5:6:5 ", {32, platform::kPixelFormatRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0}},
};

// The display stand-in reads the client area from the window code's own record of it.
platform::DisplayRect WindowClientArea() {
    const Rect& rect = window_state.client_rect;
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The FPU-preserve and multithreaded extras of a cooperative level, each 0 when its setting is
// off.
std::uint32_t CooperativeExtras() {
    return (core_settings.fpu_preserve != 0 ? platform::kCoopFpuPreserve : 0u) |
           (direct_draw.flags.multithreaded != 0 ? platform::kCoopMultithreaded : 0u);
}

int OrDefault(int value, int fallback) {
    return value == 0 ? fallback : value;
}

// The first overlay format the display makes in video memory, or none.
void ProbeOverlay() {
    // Stays -1 when no probe succeeds, which marks that no overlay is used.
    direct_draw.overlay_format_index = -1;
    platform::GetDisplayCaps(direct_draw.object->display, &direct_draw.caps);
    if (direct_draw.caps.min_overlay_stretch < kOverlayStretchLimitMinimum ||
        direct_draw.caps.max_overlay_stretch < kOverlayStretchLimitMaximum) {
        // One pass per row of kOverlayFormatTable, which has four rows.
        for (int index = 0; index < 4; ++index) {
            platform::SurfaceDescription description;
            description.fields = platform::kDescCaps | platform::kDescWidth |
                                 platform::kDescHeight | platform::kDescPixelFormat;
            description.caps = platform::kCapsOverlay | platform::kCapsVideoMemory;
            description.width = kOverlayProbeSide;
            description.height = kOverlayProbeSide;
            description.format = kOverlayFormatTable[index].format;
            platform::DisplaySurface* surface = nullptr;
            // A format the display refuses to make is skipped, and the next row is tried.
            if (platform::CreateSurface(direct_draw.object->display, description, &surface) !=
                platform::kDisplayOk) {
                continue;
            }
            // The probe surface is released before its placement is judged. A surface placed in
            // system memory is rejected, and the loop moves on.
            const bool in_system_memory =
                (platform::GetSurfaceCaps(surface) & platform::kCapsSystemMemory) != 0;
            platform::ReleaseSurface(surface);
            if (!in_system_memory) {
                direct_draw.overlay_format_index = index;
                direct_draw.overlay_format = kOverlayFormatTable[index].format;
                WriteLogFormat(kOverlayUsedFormat, kOverlayFormatTable[index].log_name);
                return;
            }
        }
    }
    WriteLog(kOverlayNotUsedText);
}

// The card's details are read only while a Shift key is held; otherwise the report keeps the
// assumed values.
void ReportVideoCard(platform::DisplayObject* display) {
    // Starts from the assumed report, with empty names, zero free memory and kAssumedVideoMemory
    // as the total. The reads below overwrite only the parts that succeed.
    system_info.video_driver_name.clear();
    system_info.video_driver_description.clear();
    system_info.free_video_memory = 0;
    system_info.total_video_memory = kAssumedVideoMemory;
    if (!platform::IsShiftHeld()) {
        return;
    }
    platform::DisplayIdentifier identifier;
    if (platform::GetDeviceIdentifier(display, &identifier) == platform::kDisplayOk) {
        // Each 32-bit version value holds two 16-bit parts, so version_high 0x00040005 logs as 4
        // and 5.
        WriteLogFormat(kVideoDriverFormat, identifier.driver, identifier.version_high >> 16,
                       identifier.version_high & 0xFFFF, identifier.version_low >> 16,
                       identifier.version_low & 0xFFFF);
        WriteLogFormat(kDriverDescriptionFormat, identifier.description);
        system_info.video_driver_name = identifier.driver;
        system_info.video_driver_description = identifier.description;
    }
    std::uint32_t total = 0;
    std::uint32_t free = 0;
    if (platform::GetAvailableVideoMemory(display, &total, &free) == platform::kDisplayOk) {
        constexpr double kBytesPerMegabyte = 1048576.0;
        // Logged in megabytes, so 8388608 bytes shows as 8.0, while the stored values stay in
        // bytes.
        WriteLogFormat(kVideoMemoryFormat, total / kBytesPerMegabyte, free / kBytesPerMegabyte);
        system_info.total_video_memory = total;
        system_info.free_video_memory = free;
    }
}

}  // namespace

// Makes the platform display object, reports the video card one log indent deeper and sets the
// normal level. It wraps the object in the single direct_draw.object_storage, so every call hands
// out the same wrapper. A refusal returns WriteLog's result.
int CreateDirectDrawObject(DirectDrawObject** out) {
    WriteLog(kObjectFetchText);
    platform::DisplayObject* display = nullptr;
    if (platform::CreateDisplayObject(&display) != platform::kDisplayOk) {
        return WriteLog(kObjectFetchFailedText);
    }
    WriteLog(kSuccessText);
    WriteLog(kContinuingText);
    WriteLog(kObjectInitialisedText);
    WriteLog(kVideoCardText);
    IncreaseLogIndent();
    ReportVideoCard(display);
    DecreaseLogIndent();
    platform::SetCooperativeLevel(display, graphics_core.window,
                                  platform::kCoopNormal | CooperativeExtras());
    direct_draw.object_storage.display = display;
    *out = &direct_draw.object_storage;
    return 0;
}

// Binds a new clipper to the game window through the current display object. Failure to create or
// bind it stops the process.
int CreateMainClipper() {
    platform::DisplayClipper* clipper = nullptr;
    if (platform::CreateClipper(direct_draw.object->display, &clipper) != platform::kDisplayOk ||
        platform::SetClipperWindow(clipper, graphics_core.window) != platform::kDisplayOk) {
        WriteLog(kClipperFailedText);
        AbortWithError(kClipperFatalText);
    }
    direct_draw.clipper = clipper;
    return 0;
}

// Does nothing when no clipper is held, and clears the pointer after the release, so a second call
// also does nothing.
int ReleaseMainClipper() {
    if (direct_draw.clipper != nullptr) {
        platform::ReleaseClipper(direct_draw.clipper);
        direct_draw.clipper = nullptr;
    }
    return 0;
}

// Returns -1 when an object already exists. The order is: object, clipper, size defaults, first
// screen mode, back-target erase, overlay probe, blend tables. The started flag is set only at the
// very end.
int StartDirectDraw() {
    if (direct_draw.object != nullptr) {
        return -1;
    }
    WriteLog(kDirectDrawStartText);
    IncreaseLogIndent();
    // From here on the platform reads the client area through WindowClientArea.
    platform::SetClientAreaReader(WindowClientArea);
    // Before the object is made, this turns off texture drawing, graphs in video memory and
    // software rendering.
    if (direct_draw.flags.direct_draw_less != 0) {
        SetTextureDrawing(0);
        SetGraphsInVideoMemory(0);
        SetSoftwareRendering(0);
    }
    if (CreateDirectDrawObject(&direct_draw.object) < 0) {
        AbortWithError(kDirectDrawObjectFailedText);
    }
    // The clipper is made only when IsDirectDrawMode is nonzero; otherwise direct_draw.clipper is
    // left as it was.
    if (IsDirectDrawMode() != 0) {
        platform::DisplayClipper* clipper = nullptr;
        if (platform::CreateClipper(direct_draw.object->display, &clipper) !=
                platform::kDisplayOk ||
            platform::SetClipperWindow(clipper, graphics_core.window) != platform::kDisplayOk) {
            WriteLog(kClipperFailedText);
            AbortWithError(kClipperStartFailedText);
        }
        direct_draw.clipper = clipper;
    }
    direct_draw.screen_width = OrDefault(direct_draw.screen_width, kDefaultWidth);
    direct_draw.screen_height = OrDefault(direct_draw.screen_height, kDefaultHeight);
    direct_draw.screen_bits = OrDefault(direct_draw.screen_bits, kDefaultBits);
    // Set after the default is applied, so a stored depth of 0 makes both values 16.
    direct_draw.requested_bits = direct_draw.screen_bits;
    // If the first mode change fails, the indent is closed and EndDirectDraw releases everything
    // made so far, including the object, before -1 is returned.
    if (ApplyScreenMode(-1, -1, -1, 1, -1) < 0) {
        DecreaseLogIndent();
        EndDirectDraw();
        return -1;
    }
    // When HasWindowRegion is 0, the back target is erased and the front target is selected again.
    if (HasWindowRegion() == 0) {
        SelectDrawTarget(kDrawTargetBack);
        EraseDrawTarget();
        SelectDrawTarget(kDrawTargetFront);
    }
    direct_draw.flags.started_once = 1;
    ProbeOverlay();
    DecreaseLogIndent();
    WriteLog(kDirectDrawStartedText);
    BuildBlendTables();
    direct_draw.flags.started = 1;
    return 0;
}

int EndDirectDraw() {
    // Read before the object check. It decides whether the palette, the 3D object and the clipper
    // are released; graphics management, the 2D surfaces and the main surfaces are ended either
    // way.
    const bool with_surfaces = IsDirectDrawMode() != 0;
    if (direct_draw.object == nullptr) {
        return 0;
    }
    WriteLog(kDirectDrawEndText);
    IncreaseLogIndent();
    if (with_surfaces) {
        ReleaseScreenPalette();
    }
    EndGraphicsManagement();
    DeleteAllSurfaces2D();
    if (with_surfaces) {
        EndDirect3D();
    }
    ReleaseMainSurfaces();
    if (with_surfaces) {
        ReleaseMainClipper();
    }
    // The display goes back to the desktop while the object can still do it.
    RestoreDisplaySettings();
    WriteLog(kReleasingObjectText);
    // The wrapper stays in object_storage. Only its display pointer and direct_draw.object are
    // cleared, and those are what StartDirectDraw and RecreateDirectDrawObject test.
    platform::ReleaseDisplayObject(direct_draw.object->display);
    direct_draw.object->display = nullptr;
    direct_draw.object = nullptr;
    WriteLog(kObjectReleasedText);
    DecreaseLogIndent();
    WriteLog(kDirectDrawEndedText);
    direct_draw.flags.started = 0;
    return 0;
}

// The display mode stays in force: a full-screen window goes on covering the display, and the
// object made again asks for the mode it has, which keeps it.
int ReleaseDirectDrawObject() {
    WriteLog(kReleasingObjectText);
    if (direct_draw.object == nullptr) {
        WriteLog(kAlreadyReleasedText);
        return 0;
    }
    // Only the data of the 2D surfaces is released; the surfaces remain, so
    // RecreateDirectDrawObject can make their data again.
    ReleaseSurfaceDataOfSurfaces2D();
    ReleaseScreenPalette();
    ReleaseMainClipper();
    platform::ReleaseDisplayObject(direct_draw.object->display);
    direct_draw.object->display = nullptr;
    direct_draw.object = nullptr;
    WriteLog(kObjectReleasedText);
    return 0;
}

// Does nothing while an object exists. Otherwise it makes the object, reapplies the stored mode,
// rebuilds the 2D surface data and, in display-object mode, the clipper. Failing to make the
// object stops the process.
int RecreateDirectDrawObject() {
    if (direct_draw.object != nullptr) {
        return 0;
    }
    if (CreateDirectDrawObject(&direct_draw.object) < 0) {
        AbortWithError(kObjectRecreateFailedText);
    }
    ReapplyDisplaySettings();
    RecreateSurfaceDataOfSurfaces2D();
    return IsDirectDrawMode() != 0 ? CreateMainClipper() : 0;
}

}  // namespace layer
