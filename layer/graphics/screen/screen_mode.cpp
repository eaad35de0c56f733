// Screen-mode changes: the full tear-down and rebuild of screens, 3D side and graphics
// management, the public mode request, and the choice of software drawing.
#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/time_routines.h"
#include "layer/core/system/system_info.h"
#include "layer/core/window/close_watch.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_drivers.h"
#include "layer/core/window/window_routines.h"
#include "layer/graphics/drawing/draw_setters.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/display_texts.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/screen/log_console_drawing.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/media/fonts/font_system.h"
#include "layer/media/fonts/font_table.h"
#include "layer/media/media_services.h"
#include "platform/gl/gl_context.h"

namespace layer {
namespace {

// Replace a zero width, height or bit depth on the first mode change, and make up the last step of
// each fallback ladder.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;
constexpr int kDefaultBits = 16;
// A monitor needs about two seconds to settle after a mode change.
constexpr int kSettleMilliseconds = 2000;
// WaitForModeChangeRate waits kSettledMilliseconds minus the time since the last change. A change
// 500 ms after the previous one therefore waits 1560 ms, so a settling wait is never shorter than
// the plain 60 ms.
constexpr int kSettledMilliseconds = 2060;
constexpr int kPlainChangeMilliseconds = 60;
// Platform refresh rates under this are recorded as -1, meaning unknown.
constexpr int kMinimumRefreshRate = 60;
// Outside DirectDraw mode no rate is measured, and this one is recorded instead.
constexpr int kSystemRefreshRate = 60;
// The platform refresh rate is read only when system_info.os_code is at least this value.
constexpr int kFirstNtOsCode = 0x103;

// The defaulted == compares all four fields, refresh included, so two modes that differ only in
// rate are different. A refresh of 0 is how the ladders below ask for any rate.
struct ScreenMode {
    int width = 0;
    int height = 0;
    int bits = 0;
    int refresh = 0;
    bool operator==(const ScreenMode&) const = default;
};

constexpr ScreenMode kFallbackMode{kDefaultWidth, kDefaultHeight, kDefaultBits, 0};

// The direct_draw screen fields hold the requested mode until a change succeeds, and the mode in
// force after it.
ScreenMode CurrentMode() {
    return {direct_draw.screen_width, direct_draw.screen_height, direct_draw.screen_bits,
            direct_draw.refresh};
}

void StoreMode(const ScreenMode& mode) {
    direct_draw.screen_width = mode.width;
    direct_draw.screen_height = mode.height;
    direct_draw.screen_bits = mode.bits;
    direct_draw.refresh = mode.refresh;
}

// -1 keeps the current value: Keep(-1, 800) gives 800, and Keep(1024, 800) gives 1024.
int Keep(int value, int current) {
    return value == -1 ? current : value;
}

// Dereferences direct_draw.object, so callers need a display object to exist.
platform::DisplayObject* Display() {
    return direct_draw.object->display;
}

// The standard font's size and thickness outlive the font system's restart.
struct KeptFont {
    // False when the standard font had no valid handle; BuildScreens then leaves the font metrics
    // alone.
    bool kept = false;
    char face[kFontFaceNameSize] = {};
    int size = 0;
    int thickness = 0;
};

// Copies the standard font's whole face array, its size and its thickness before anything is torn
// down, so BuildScreens can set them again on the restarted font system.
KeptFont KeepStandardFont() {
    KeptFont font;
    if (TestFontHandle(standard_font_settings.handle) != 0) {
        font.kept = true;
        std::copy(std::begin(standard_font_settings.face), std::end(standard_font_settings.face),
                  font.face);
        font.size = standard_font_settings.size;
        font.thickness = standard_font_settings.thickness;
    }
    return font;
}

// A close that comes meanwhile ends the wait: the mode is wanted no more.
void WaitForModeChangeRate() {
    const int since = ReadMillisecondClock() - direct_draw.last_mode_change_time;
    long wait = kPlainChangeMilliseconds;
    // Example: a change 1200 ms after the last waits 2060 - 1200 = 860 ms. The first change, with
    // a stored time of 0, takes the plain 60 ms.
    if (direct_draw.last_mode_change_time != 0 && since < kSettleMilliseconds) {
        wait = kSettledMilliseconds - since;
    }
    // A non-negative test hook wait replaces the computed one.
    if (GetTestHooks().mode_change_wait >= 0) {
        wait = GetTestHooks().mode_change_wait;
    }
    SleepUnlessCloseWaits(static_cast<int>(wait));
    // The time is taken after the sleep, so the next change measures its settle time from the end
    // of this wait.
    direct_draw.last_mode_change_time = ReadMillisecondClock();
}

// The display object is made again for the new mode; in full screen the mode falls back to
// the previous one and then to 640 x 480 x 16.
int ChangeModeWithObject(const ScreenMode& previous) {
    // Cooperation drops to normal, a display this layer changed is restored, and the clipper and
    // object are released before a fresh object is made. A failure to recreate the object or to
    // set the cooperative level stops the program.
    WriteLog(kReleasingObjectText);
    platform::SetCooperativeLevel(Display(), graphics_core.window, platform::kCoopNormal);
    // display_changed is set only after this layer's own mode change succeeded, so only that
    // change is undone.
    if (direct_draw.flags.display_changed != 0) {
        platform::RestoreDisplayMode(Display());
    }
    ReleaseMainClipper();
    platform::ReleaseDisplayObject(Display());
    direct_draw.object = nullptr;
    WriteLog(kObjectReleasedText);
    if (CreateDirectDrawObject(&direct_draw.object) < 0) {
        AbortWithError(kObjectRecreateFailedText);
    }
    CreateMainClipper();
    // Cleared before any new mode is set, so a windowed return leaves the display marked as
    // unchanged.
    direct_draw.flags.display_changed = 0;
    if (IsWindowedMode() != 0) {
        if (platform::SetCooperativeLevel(Display(), graphics_core.window, platform::kCoopNormal) !=
            platform::kDisplayOk) {
            AbortWithError(kCooperativeLevelFailedText);
        }
        return 0;
    }
    // Full screen needs exclusive cooperation; an exclusive mode the platform reports as already
    // set is accepted too.
    const int level = platform::SetCooperativeLevel(
        Display(), graphics_core.window, platform::kCoopFullScreen | platform::kCoopExclusive);
    if (level != platform::kDisplayOk && level != platform::kDisplayExclusiveModeAlreadySet) {
        AbortWithError(kCooperativeLevelFailedText);
    }
    WriteLog(kChangingResolutionText);
    // ApplyScreenMode stored the requested mode in direct_draw before calling, so this reads the
    // request.
    const ScreenMode wanted = CurrentMode();
    // Each step gives the mode to try, the mode recorded on success and the result. The steps are:
    // the request; the request at any rate, still recording the requested rate; the previous mode
    // at any rate, for -1; and 640 x 480 x 16, for -2.
    const struct {
        ScreenMode mode;
        ScreenMode stored;
        int result;
    } ladder[] = {
        {wanted, wanted, 0},
        {{wanted.width, wanted.height, wanted.bits, 0}, wanted, 0},
        {{previous.width, previous.height, previous.bits, 0}, previous, -1},
        {kFallbackMode, kFallbackMode, -2},
    };
    // The first step the platform accepts wins; when none does, the program stops.
    for (const auto& step : ladder) {
        if (platform::SetDisplayMode(Display(), step.mode.width, step.mode.height, step.mode.bits,
                                     step.mode.refresh) == platform::kDisplayOk) {
            StoreMode(step.stored);
            direct_draw.flags.display_changed = 1;
            WriteLog(kSucceededText);
            return step.result;
        }
    }
    AbortWithError(kUnexpectedModeFailure2Text);
}

// Tries the same ladder through display settings, without a display object. Here each step records
// its own mode, so the any-rate step records refresh 0, and the previous mode is tried at its own
// rate.
int ChangeModeWithoutObject(const ScreenMode& previous) {
    direct_draw.flags.display_changed = 0;
    // Windowed mode passes no request and returns 0 without trying any mode.
    if (IsWindowedMode() != 0) {
        platform::ChangeDisplaySettings(nullptr);
        return 0;
    }
    WriteLog(kChangingResolutionText);
    const ScreenMode wanted = CurrentMode();
    const struct {
        ScreenMode mode;
        int result;
    } ladder[] = {
        {wanted, 0},
        {{wanted.width, wanted.height, wanted.bits, 0}, 0},
        {previous, -1},
        {kFallbackMode, -2},
    };
    for (const auto& step : ladder) {
        platform::DisplaySettingsRequest request{step.mode.width, step.mode.height, step.mode.bits,
                                                 step.mode.refresh};
        if (platform::ChangeDisplaySettings(&request) == platform::kDisplayOk) {
            StoreMode(step.mode);
            direct_draw.flags.display_changed = 1;
            WriteLog(kSucceededText);
            return step.result;
        }
    }
    AbortWithError(kUnexpectedModeFailure2Text);
}

// The window code above the graphics gives the window the styles of its mode; before the layer's
// start-up set it there is no window to style.
void StyleWindowForMode() {
    if (window_drivers.apply_window_style != nullptr) {
        window_drivers.apply_window_style();
    }
}

// The first mode of the process: the requested one, else the previous one, else
// 640 x 480 x 16.
int FirstModeChange(const ScreenMode& previous) {
    // Full screen styles the window before the first try; the fallback step below styles it in
    // either mode.
    if (IsWindowedMode() == 0) {
        StyleWindowForMode();
    }
    int desktop_width = 0;
    int desktop_height = 0;
    // The desktop size goes to ApplyDisplaySettings with each try.
    GetDesktopMode(&desktop_width, &desktop_height, nullptr);
    // Zero fields take the defaults while the refresh is kept as given, so a request of 0 x 0 x 0
    // becomes 640 x 480 x 16.
    const ScreenMode wanted{
        direct_draw.screen_width != 0 ? direct_draw.screen_width : kDefaultWidth,
        direct_draw.screen_height != 0 ? direct_draw.screen_height : kDefaultHeight,
        direct_draw.screen_bits != 0 ? direct_draw.screen_bits : kDefaultBits, direct_draw.refresh};
    // Stored before the try, so the request stays recorded until a fallback replaces it.
    StoreMode(wanted);
    // ApplyDisplaySettings may settle on another bit depth, which comes back through `bits`. A
    // negative result counts as failure and leaves screen_bits alone.
    auto apply = [&](const ScreenMode& mode) {
        int bits = mode.bits;
        if (ApplyDisplaySettings(desktop_width, desktop_height, mode.width, mode.height, mode.bits,
                                 &bits, IsWindowedMode()) < 0) {
            return false;
        }
        direct_draw.screen_bits = bits;
        return true;
    };
    if (apply(wanted)) {
        return 0;
    }
    // Recorded before the retry, so direct_draw holds the previous mode while it is tried.
    StoreMode(previous);
    if (IsWindowedMode() == 0) {
        StyleWindowForMode();
    }
    const ScreenMode wanted_any_rate{wanted.width, wanted.height, wanted.bits, 0};
    // The previous mode is skipped when it equals the request at any rate, since that size and
    // depth has just failed.
    if (!(previous == wanted_any_rate) && apply(previous)) {
        return -1;
    }
    // The last step styles the window whatever the mode, and a failure here stops the program.
    StoreMode(kFallbackMode);
    StyleWindowForMode();
    if (!apply(kFallbackMode)) {
        AbortWithError(kUnexpectedModeFailureText);
    }
    return -2;
}

// Sets the display refresh rate, then the frame period and the sleep threshold, with -1 meaning
// unknown for each.
void MeasureRefreshRate() {
    direct_draw.display_refresh_rate = -1;
    if (system_info.os_code >= kFirstNtOsCode) {
        const int rate = platform::ReadDisplayRefreshRate();
        direct_draw.display_refresh_rate = rate < kMinimumRefreshRate ? -1 : rate;
    }
    // DirectDraw mode measures the frame period, which also estimates the rate while it is still
    // unknown. Otherwise the rate is fixed at 60 and the period and threshold are left unknown.
    if (IsDirectDrawMode() != 0) {
        MeasureFramePeriod();
    } else {
        direct_draw.display_refresh_rate = kSystemRefreshRate;
        direct_draw.frame_period = -1;
        direct_draw.vertical_blank_sleep_threshold = -1;
    }
}

// Rebuilds what ApplyScreenMode tore down, in roughly the reverse order, and stops early when the
// main surfaces or Direct3D fail to start.
int BuildScreens(const KeptFont& font) {
    DetectScreenPixelFormat();
    if (IsWindowedMode() != 0 || IsDirectDrawMode() == 0) {
        StyleWindowForMode();
    }
    if (CreateMainSurfaces() < 0) {
        return WriteLog(kSurfaceStartFailedText);
    }
    // Direct3D starts only in DirectDraw mode, and only when it is not turned off and drawing is
    // not software. If it fails, the new surfaces are released and -1 is returned.
    if (IsDirectDrawMode() != 0 && direct_draw.flags.no_direct3d == 0 &&
        direct_draw.flags.software_drawing == 0 && StartDirect3D() < 0) {
        ReleaseMainSurfaces();
        return -1;
    }
    StartGraphicsManagement();
    // The font metrics are set again only after graphics management has restarted.
    if (font.kept) {
        SetStandardFontMetrics(font.face, font.size, font.thickness);
    }
    InitLogConsole();
    CreateScreenPalette();
    if (IsSoftwareScreenDrawing() == 0) {
        MeasureCopyMethod();
    }
    // Measured last, on the finished screens.
    MeasureRefreshRate();
    return 0;
}

}  // namespace

// Tears the screens down, changes the display mode and builds the screens again. -1 in any
// argument keeps that field, and force rebuilds even an unchanged mode. The result is 0, -1 for
// the previous mode, or -2 for 640 x 480 x 16; a failed rebuild also gives -1.
int ApplyScreenMode(int width, int height, int bits, int force, int refresh) {
    const ScreenMode previous = CurrentMode();
    const ScreenMode wanted{Keep(width, previous.width), Keep(height, previous.height),
                            Keep(bits, previous.bits), Keep(refresh, previous.refresh)};
    if (wanted == previous && force == 0) {
        return 0;
    }
    WriteLog(kScreenModeStartText);
    IncreaseLogIndent();
    // Taken before anything is torn down.
    const KeptFont font = KeepStandardFont();
    // The request is recorded even when no rebuild follows, so a later rebuild reads it back
    // through CurrentMode.
    StoreMode(wanted);
    // When the layer has neither started nor is starting, or DirectDraw mode has no display object
    // yet, only the recorded request changes and 0 is returned.
    if ((core_settings.started == 0 && core_settings.starting == 0) ||
        (direct_draw.object == nullptr && IsDirectDrawMode() != 0)) {
        DecreaseLogIndent();
        return 0;
    }
    direct_draw.flags.gdi_state_applied = -1;
    WaitForModeChangeRate();
    // The tear-down goes graphs, graphics management, Direct3D, palette, then surfaces;
    // BuildScreens makes them again in roughly the reverse order.
    DisposeAllGraphs(0);
    EndGraphicsManagement();
    EndDirect3D();
    ReleaseScreenPalette();
    ReleaseMainSurfaces();
    // The transparent colour is saved across the rebuild and put back only on a change after
    // start-up.
    const std::uint32_t transparent = draw_settings.transparent_colour;
    // Before start-up the change goes through FirstModeChange. Later changes first delete the 2D
    // surfaces, then take the path of the current drawing mode.
    const bool after_start = direct_draw.flags.started != 0;
    int result = 0;
    if (after_start) {
        DeleteAllSurfaces2D();
        result = IsDirectDrawMode() != 0 ? ChangeModeWithObject(previous)
                                         : ChangeModeWithoutObject(previous);
    } else {
        result = FirstModeChange(previous);
    }
    // A failed rebuild returns -1 and drops the ladder's result.
    if (BuildScreens(font) < 0) {
        DecreaseLogIndent();
        return -1;
    }
    if (after_start) {
        draw_settings.transparent_colour = transparent;
    }
    DecreaseLogIndent();
    WriteLog(kScreenModeDoneText);
    // Pending window messages are handled and the present count is reset once the new screens
    // stand.
    RunMessagePump();
    ResetPresentCount();
    return result;
}

// Checks a request and applies it without forcing. -1 keeps a field; a zero current size takes 640
// x 480, and the bit depth is kept from GetScreenColourBits.
int RequestScreenMode(int width, int height, int bits, int refresh) {
    DisposeAllGraphs(0);
    const ScreenMode previous = CurrentMode();
    const ScreenMode wanted{Keep(width, previous.width != 0 ? previous.width : kDefaultWidth),
                            Keep(height, previous.height != 0 ? previous.height : kDefaultHeight),
                            Keep(bits, GetScreenColourBits()), Keep(refresh, previous.refresh)};
    // Only 8, 16 and 32 bits are accepted and a zero size is refused, both before anything
    // changes.
    if (wanted.width == 0 || wanted.height == 0 ||
        (wanted.bits != 8 && wanted.bits != 16 && wanted.bits != 32)) {
        return -1;
    }
    // Recorded before the change; ReapplyScreenPalette reads it to decide whether an 8-bit palette
    // is wanted.
    direct_draw.requested_bits = wanted.bits;
    ApplyScreenMode(wanted.width, wanted.height, wanted.bits, 0, wanted.refresh);
    // The mode read back after the change shows which ladder step took effect.
    const ScreenMode in_force = CurrentMode();
    if (in_force == wanted) {
        return 0;
    }
    // Example: asking for 1024 x 768 x 32 from 800 x 600 x 32 and ending at 640 x 480 x 16 gives
    // -2. Had 640 x 480 x 16 at rate 0 already been in force, the same end gives -1.
    return !(in_force == previous) && in_force == kFallbackMode ? -2 : -1;
}

// A zero flag turns on software drawing for good. It sets direct_draw_less, which forces each
// later flag to 0, and it turns off texture drawing, video-memory graphs and Direct3D.
int SetSoftwareRendering(int flag) {
    if (direct_draw.flags.direct_draw_less != 0) {
        flag = 0;
    }
    if (flag == 0) {
        SetTextureDrawing(0);
        SetGraphsInVideoMemory(0);
        direct_draw.flags.direct_draw_less = 1;
        SetNoDirect3D(1);
        // For good: the window's own surface shows the frames from now on.
        platform::ReleaseGlContext();
    }
    // A zero flag means software drawing, so software_drawing holds its inverse.
    direct_draw.flags.software_drawing = flag == 0 ? 1 : 0;
    // With a display object, the screens are rebuilt by a forced ApplyScreenMode that keeps every
    // field. The draw target is read first and set again afterwards only when it is the back or
    // front screen.
    if (direct_draw.object != nullptr) {
        const int target = draw_settings.draw_target;
        DisposeAllGraphs(0);
        ApplyScreenMode(-1, -1, -1, 1, -1);
        if (target == kDrawTargetBack || target == kDrawTargetFront) {
            SelectDrawTarget(target);
        }
    }
    return 0;
}

// Only records the flag; SetSoftwareRendering reads it and then forces software drawing.
int SetDirectDrawLess(int flag) {
    direct_draw.flags.direct_draw_less = flag != 0 ? 1 : 0;
    return 0;
}

// Takes effect only before a display object exists; after that the flag is ignored and 0 is still
// returned.
int SetSeparateFrontSurface(int flag) {
    if (direct_draw.object == nullptr) {
        direct_draw.separate_front_mode = flag;
    }
    return 0;
}

}  // namespace layer
