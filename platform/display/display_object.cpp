// The display object: cooperative level, display modes (emulated by covering the desktop with
// the window), capabilities and identity.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/display/display_gpu.h"
#include "platform/display/display_hooks.h"
#include "platform/display/display_internal.h"
#include "platform/display/presenter.h"
#include "platform/gl/gl_context.h"
#include "platform/window/message_queue.h"

namespace platform {
namespace {

// Used as the refresh of the desktop mode, as the refresh of a mode asked for with refresh 0, and
// as the value ReadDisplayRefreshRate returns.
constexpr int kRefreshRate = 60;
// Reported as total or free video memory whenever the GL description gives no positive kilobyte
// figure for it; 0x1000000 bytes is 16 MiB.
constexpr std::uint32_t kVideoMemoryBytes = 0x1000000;

// A single instance, `state`, is shared by every display object: the mode is process-wide, so one
// object's mode change is seen by all of them.
struct DisplayState {
    // The emulated display mode; width 0 while the desktop is in force.
    DisplayMode mode;
    // The window that covers the desktop in a display mode, kept while the desktop is in force:
    // the system's own mode switch, which names no window, covers it with that one again.
    Window* mode_window = nullptr;
    // When set, ReadClientArea returns what this reader gives, ahead of the mode size and the
    // desktop size.
    ClientAreaReader client_area_reader = nullptr;
    // Every display object made by CreateDisplayObject and not yet released.
    // ForEachDisplaySurface, LoseVideoMemorySurfaces and ForgetDirect3D walk this list.
    std::vector<DisplayObject*> objects;
};

DisplayState state;

struct ForcedFormatRow {
    ForcedDisplayFormat forced;
    DdPixelFormat format;
};

constexpr std::uint32_t kRgb = kPixelFormatRgb;

// CurrentDisplayFormat uses the first row whose forced value equals GetForcedDisplayFormat(). A
// forced value with no row here leaves the mode's own format in use. The kX8B8G8R8 row puts red in
// the low byte, whereas DisplayFormatForBits(32) puts it in the high byte.
const ForcedFormatRow kForcedFormats[] = {
    {ForcedDisplayFormat::kR5G6B5, {32, kRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0}},
    {ForcedDisplayFormat::kX1R5G5B5, {32, kRgb, 0, 16, 0x7C00, 0x03E0, 0x001F, 0}},
    {ForcedDisplayFormat::kX8B8G8R8, {32, kRgb, 0, 32, 0x0000FF, 0x00FF00, 0xFF0000, 0}},
    {ForcedDisplayFormat::kPalette8, {32, kRgb | kPixelFormatPalette8, 0, 8, 0, 0, 0, 0}},
};

// Window mode reports the desktop, always as 32 bits.
DisplayMode DesktopDisplayMode() {
    // The desktop's own depth is ignored. The mode is reported with 32 bits, the fixed refresh and
    // the 32-bit format.
    const DesktopMode desktop = ReadDesktopMode();
    DisplayMode mode{desktop.width, desktop.height, 32, kRefreshRate, DisplayFormatForBits(32)};
    return mode;
}

void PostDisplayChange(const DisplayMode& mode) {
    // Tells the window queue the new size and depth as a display-change message.
    Message message;
    message.kind = MessageKind::kDisplayChange;
    message.width = mode.width;
    message.height = mode.height;
    message.depth = mode.bits;
    PostWindowMessage(message);
}

// The mode in force asked for again by the window that covers the desktop in it is kept as it
// is: the window is not taken out of full screen and back, and no display change is told.
int ApplyMode(Window* window, int width, int height, int bits, int refresh) {
    // Only 8, 16 and 32 bits with positive sides are accepted. For example, 24 bits or a width of
    // 0 gives kDisplayUnsupported before any state changes.
    if (width <= 0 || height <= 0 || (bits != 8 && bits != 16 && bits != 32)) {
        return kDisplayUnsupported;
    }
    const DisplayMode asked{width, height, bits, refresh == 0 ? kRefreshRate : refresh,
                            DisplayFormatForBits(bits)};
    // The format is not compared because it follows from bits. Example: window W set 640x480x16 at
    // 60; W then asks 640x480x16 with refresh 0, which becomes 60, so this returns at once and
    // nothing is posted.
    if (window == state.mode_window && asked.width == state.mode.width &&
        asked.height == state.mode.height && asked.bits == state.mode.bits &&
        asked.refresh == state.mode.refresh) {
        return kDisplayOk;
    }
    state.mode = asked;
    // Recorded even when null: ChangeDisplaySettings passes the kept mode window, which can be
    // null. In that case the mode is set with no window going full screen.
    state.mode_window = window;
    if (window != nullptr) {
        SetFullScreen(window, true);
    }
    // The message carries the mode in force, not `asked`, so forcing shows through. For example, 8
    // bits asked while R5G6B5 is forced posts depth 16.
    PostDisplayChange(ReadDisplayModeInForce());
    return kDisplayOk;
}

int RestoreMode() {
    // With no mode set there is nothing to undo, and no message is posted.
    if (state.mode.width == 0) {
        return kDisplayOk;
    }
    if (state.mode_window != nullptr) {
        // mode_window is deliberately left set, so a later ChangeDisplaySettings covers the
        // desktop with the same window again.
        SetFullScreen(state.mode_window, false);
    }
    state.mode = {};
    // The mode is cleared first, so the message carries the desktop's size.
    PostDisplayChange(ReadDisplayModeInForce());
    return kDisplayOk;
}

}  // namespace

DdPixelFormat DisplayFormatForBits(int bits) {
    // Any depth other than 8 or 16 falls through to the 32-bit format. For example, 24 gives
    // X8R8G8B8.
    if (bits == 8) {
        return {32, kRgb | kPixelFormatPalette8, 0, 8, 0, 0, 0, 0};
    }
    if (bits == 16) {
        return {32, kRgb, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    }
    return {32, kRgb, 0, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0};
}

DdPixelFormat CurrentDisplayFormat() {
    // A forced format wins over both the emulated mode and the desktop.
    for (const ForcedFormatRow& row : kForcedFormats) {
        if (row.forced == GetForcedDisplayFormat()) {
            return row.format;
        }
    }
    return state.mode.width != 0 ? state.mode.format : DisplayFormatForBits(32);
}

int BytesPerPixelOf(const DdPixelFormat& format) {
    // Whole bytes, at least 1: 16 bits gives 2, 24 gives 3, and a count under 8 gives 1.
    return static_cast<int>(std::max<std::uint32_t>(format.rgb_bit_count / 8, 1));
}

void SetClientAreaReader(ClientAreaReader reader) {
    state.client_area_reader = reader;
}

// The reader comes first; otherwise the mode's size at the origin; otherwise the desktop's size at
// the origin.
DisplayRect ReadClientArea() {
    if (state.client_area_reader != nullptr) {
        return state.client_area_reader();
    }
    if (state.mode.width != 0) {
        return {0, 0, state.mode.width, state.mode.height};
    }
    const DisplayMode desktop = DesktopDisplayMode();
    return {0, 0, desktop.width, desktop.height};
}

// Iterates the live vectors directly, so `visit` must not create or release surfaces of any
// object.
void ForEachDisplaySurface(void (*visit)(DisplaySurface* surface)) {
    for (DisplayObject* object : state.objects) {
        for (DisplaySurface* surface : object->surfaces) {
            visit(surface);
        }
    }
}

void LoseVideoMemorySurfaces() {
    for (DisplayObject* object : state.objects) {
        LoseVideoMemorySurfaces(object);
    }
}

// Has no failure path of its own. The object stays in state.objects until ReleaseDisplayObject.
int CreateDisplayObject(DisplayObject** out) {
    NoteDisplayCall("CreateDisplayObject");
    *out = new DisplayObject;
    state.objects.push_back(*out);
    return kDisplayOk;
}

void ReleaseDisplayObject(DisplayObject* object) {
    if (object == nullptr) {
        return;
    }
    NoteDisplayCall("ReleaseDisplayObject");
    // Each entry is popped before its release runs, so a release that calls ForgetDirect3D finds
    // nothing left to erase here.
    while (!object->direct3d_objects.empty()) {
        const auto [direct3d, release] = object->direct3d_objects.back();
        object->direct3d_objects.pop_back();
        release(direct3d);
    }
    // Each ReleaseSurface erases the surface from object->surfaces, which ends the loop. Releasing
    // a flip front also releases the back buffer it owns.
    while (!object->surfaces.empty()) {
        ReleaseSurface(object->surfaces.back());
    }
    while (!object->clippers.empty()) {
        ReleaseClipper(object->clippers.back());
    }
    while (!object->palettes.empty()) {
        ReleasePalette(object->palettes.back());
    }
    // Unregistered before deletion so later walks of state.objects never reach freed memory.
    std::erase(state.objects, object);
    delete object;
}

int SetCooperativeLevel(DisplayObject* object, Window* window, std::uint32_t flags) {
    NoteDisplayCall("SetCooperativeLevel");
    // A forced failure leaves the window and level as they were.
    if (TakeDisplayFailure(DisplayOperation::kCooperativeLevel)) {
        return kDisplayFailed;
    }
    object->window = window;
    // The FPU-preserve bit is dropped, so GetCooperativeLevel never reports it.
    object->cooperative_level = flags & ~kCoopFpuPreserve;
    return kDisplayOk;
}

std::uint32_t GetCooperativeLevel(const DisplayObject* object) {
    return object->cooperative_level;
}

int SetDisplayMode(DisplayObject* object, int width, int height, int bits, int refresh) {
    NoteDisplayCall("SetDisplayMode");
    // Only an object that holds the exclusive bit may set a mode. Its window becomes the one
    // covering the desktop.
    if (TakeDisplayFailure(DisplayOperation::kSetDisplayMode) ||
        (object->cooperative_level & kCoopExclusive) == 0) {
        return kDisplayFailed;
    }
    return ApplyMode(object->window, width, height, bits, refresh);
}

int RestoreDisplayMode(DisplayObject*) {
    NoteDisplayCall("RestoreDisplayMode");
    return RestoreMode();
}

// The format and bits reported include any forcing.
int GetDisplayMode(const DisplayObject*, DisplayMode* mode) {
    *mode = ReadDisplayModeInForce();
    return kDisplayOk;
}

int GetDisplayCaps(const DisplayObject*, DisplayCaps* caps) {
    *caps = DisplayCaps{};
    return kDisplayOk;
}

namespace {

// Copies a text into a fixed field, cut to fit with its NUL.
template <std::size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    // Cuts to N - 1 characters: a 600-character text in a 512-byte field keeps 511 characters and
    // then the NUL.
    const std::size_t length = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The GL version's major and minor numbers in the high and low word.
std::uint32_t GlVersionNumber(const std::string& version) {
    unsigned major = 0;
    unsigned minor = 0;
    // Fields that fail to parse stay 0. For example, "4.6 build" gives 0x00040006, and text with
    // no leading number gives 0.
    std::sscanf(version.c_str(), "%u.%u", &major, &minor);
    return (major & 0xFFFF) << 16 | (minor & 0xFFFF);
}

// Bytes from a GL figure in kilobytes, or the assumed amount when the driver does not tell.
std::uint32_t VideoMemoryBytes(int kilobytes) {
    // The cap keeps the product within 32 bits: 0x3FFFFF * 1024 = 0xFFFFFC00.
    constexpr int kLargestKilobytes = 0x3FFFFF;
    return kilobytes > 0 ? static_cast<std::uint32_t>(std::min(kilobytes, kLargestKilobytes)) * 1024
                         : kVideoMemoryBytes;
}

}  // namespace

// On a GL-capable window the card is the GL driver: its vendor, its renderer with the version
// and the GL version's numbers.
int GetDeviceIdentifier(const DisplayObject*, DisplayIdentifier* identifier) {
    *identifier = DisplayIdentifier{};
    const GlDescription description = DescribeGl();
    // An empty vendor means no GL description was had, and the fixed software identity below is
    // used instead.
    if (!description.vendor.empty()) {
        CopyField(identifier->driver, description.vendor);
        CopyField(identifier->description, description.renderer + " " + description.version);
        identifier->version_high = GlVersionNumber(description.version);
        return kDisplayOk;
    }
    std::strcpy(identifier->driver, "qvarn-display");
    std::strcpy(identifier->description, "Software display");
    // Version 1.0 in the same high-word/low-word packing as GlVersionNumber.
    identifier->version_high = 0x00010000;
    return kDisplayOk;
}

int GetAvailableVideoMemory(const DisplayObject*, std::uint32_t* total, std::uint32_t* free) {
    // Total and free are derived independently, so one can be the driver's figure while the other
    // is the assumed amount. A null out-pointer is skipped.
    const GlDescription description = DescribeGl();
    if (total != nullptr) {
        *total = VideoMemoryBytes(description.total_memory_kb);
    }
    if (free != nullptr) {
        *free = VideoMemoryBytes(description.free_memory_kb);
    }
    return kDisplayOk;
}

void KeepDirect3DWith(DisplayObject* object, Direct3D* direct3d, void (*release)(Direct3D*)) {
    // ReleaseDisplayObject later calls `release` on each kept interface, newest first.
    object->direct3d_objects.emplace_back(direct3d, release);
}

void ForgetDirect3D(Direct3D* direct3d) {
    // Drops the entry from every object without calling its release, for an interface released on
    // its own before its object.
    for (DisplayObject* object : state.objects) {
        std::erase_if(object->direct3d_objects,
                      [direct3d](const auto& kept) { return kept.first == direct3d; });
    }
}

// Needs no display object and no exclusive level. A null request restores the desktop; otherwise
// the mode is applied with the kept mode window.
int ChangeDisplaySettings(const DisplaySettingsRequest* request) {
    NoteDisplayCall("ChangeDisplaySettings");
    if (TakeDisplayFailure(DisplayOperation::kChangeDisplaySettings)) {
        return kDisplayFailed;
    }
    if (request == nullptr) {
        return RestoreMode();
    }
    return ApplyMode(state.mode_window, request->width, request->height, request->bits,
                     request->refresh);
}

DisplayMode ReadDisplayModeInForce() {
    // bits follow the format actually in force: forced R5G6B5 over a 32-bit desktop reports 16.
    DisplayMode mode = state.mode.width != 0 ? state.mode : DesktopDisplayMode();
    mode.format = CurrentDisplayFormat();
    mode.bits = static_cast<int>(mode.format.rgb_bit_count);
    return mode;
}

bool IsDisplayModeSet() {
    return state.mode.width != 0;
}

int ReadDisplayRefreshRate() {
    return kRefreshRate;
}

}  // namespace platform
