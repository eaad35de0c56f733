// The display mode and cooperative level behind a screen mode: window mode keeps the desktop,
// full screen sets the mode through the display object or, without one, the system's own
// mode switch.
#include "layer/core/core_settings.h"
#include "layer/core/layer_api.h"
#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/text_format.h"
#include "layer/core/window/window_routines.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/screen/display_side.h"
#include "layer/graphics/screen/display_texts.h"
#include "layer/graphics/screen/graphics_core.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {
namespace {

// A 24-bit depth is refused with -1. Full screen refuses it before any change when it is asked
// for. Window mode refuses it when the desktop itself has that depth.
constexpr int kUnsupportedBits = 24;
// The full-screen level asks for both bits together, and the flags saved from it are what
// RestoreDisplaySettings tests for the exclusive bit.
constexpr std::uint32_t kExclusive = platform::kCoopFullScreen | platform::kCoopExclusive;

// Adds the FPU-preserve and multithreaded bits to a cooperative level; each is 0 when its setting
// is off.
std::uint32_t CooperativeExtras() {
    return (core_settings.fpu_preserve != 0 ? platform::kCoopFpuPreserve : 0u) |
           (direct_draw.flags.multithreaded != 0 ? platform::kCoopMultithreaded : 0u);
}

// Only the multithreaded part of the extras is recorded in direct_draw.cooperative_flags beside
// the level. The FPU-preserve bit goes to the platform but is never stored.
std::uint32_t MultithreadedBit() {
    return direct_draw.flags.multithreaded != 0 ? platform::kCoopMultithreaded : 0u;
}

// Null while no display object exists, so the platform calls below receive null rather than
// reading through an absent object.
platform::DisplayObject* Display() {
    return direct_draw.object != nullptr ? direct_draw.object->display : nullptr;
}

int SetNormalLevel() {
    return platform::SetCooperativeLevel(Display(), graphics_core.window,
                                         platform::kCoopNormal | CooperativeExtras());
}

// The system's own switch, first with the refresh rate, then letting the system choose it.
bool ChangeSystemMode(int width, int height, int bits, int refresh) {
    platform::DisplaySettingsRequest request{width, height, bits, refresh};
    if (platform::ChangeDisplaySettings(&request) == platform::kDisplayOk) {
        return true;
    }
    // On refusal the same size and depth are asked once more with refresh 0. A second refusal
    // gives false.
    request.refresh = 0;
    return platform::ChangeDisplaySettings(&request) == platform::kDisplayOk;
}

int ApplyWindowMode(int desktop_width, int desktop_height, int width, int height, int* out_bits) {
    WriteLog(kWindowModeText);
    // The window may not exceed the desktop in either direction. On a 1024x768 desktop, 800x600
    // passes, while 1280x720 fails on the width and the process stops after printing both sizes.
    if (width > desktop_width || height > desktop_height) {
        // Room for the format plus four numbers of up to 12 characters each, enough for any int
        // with its sign.
        char reason[sizeof kScreenTooSmallFormat + 4 * 12];
        FormatText(reason, sizeof reason, kScreenTooSmallFormat, desktop_width, desktop_height,
                   width, height);
        PrintConsoleText(reason);
        AbortWithError(kDesktopTooSmallText);
    }
    // Leaving a full screen that this side set, the desktop mode is put back by the same route
    // that changed it: the display object when IsDirectDrawMode is nonzero, otherwise the system
    // switch with a null request.
    if (direct_draw.flags.display_changed != 0) {
        WriteLog(kLeavingFullScreenText);
        if (IsDirectDrawMode() != 0) {
            platform::RestoreDisplayMode(Display());
        } else {
            platform::ChangeDisplaySettings(nullptr);
        }
        direct_draw.flags.display_changed = 0;
    }
    int desktop_bits = 0;
    GetDesktopMode(nullptr, nullptr, &desktop_bits);
    // The depth is read after the restore above, so it is the desktop's own and not the former
    // full-screen depth.
    if (desktop_bits == kUnsupportedBits) {
        return -1;
    }
    if (out_bits != nullptr) {
        *out_bits = desktop_bits;
    }
    // Drops to the normal level so the window shares the desktop; a refusal stops the process.
    if (IsDirectDrawMode() != 0) {
        if (SetNormalLevel() != platform::kDisplayOk) {
            AbortWithError(kCooperativeLevelFailedText);
        }
        direct_draw.cooperative_flags = platform::kCoopNormal | MultithreadedBit();
    }
    return 0;
}

int ApplyFullScreenMode(int width, int height, int bits, int* out_bits) {
    if (bits == kUnsupportedBits) {
        return -1;
    }
    WriteLog(kChangingResolutionText);
    bool changed = false;
    if (IsDirectDrawMode() != 0) {
        const int level = platform::SetCooperativeLevel(Display(), graphics_core.window,
                                                        kExclusive | CooperativeExtras());
        // An exclusive level already held from an earlier full-screen change counts as success.
        if (level != platform::kDisplayOk && level != platform::kDisplayExclusiveModeAlreadySet) {
            AbortWithError(kCooperativeLevelFailedText);
        }
        direct_draw.cooperative_flags = kExclusive | MultithreadedBit();
        // The stored refresh rate is tried first. When refused, it is cleared to 0 and the mode is
        // asked again without one, so later changes no longer ask for that rate.
        changed = platform::SetDisplayMode(Display(), width, height, bits, direct_draw.refresh) ==
                  platform::kDisplayOk;
        if (!changed) {
            direct_draw.refresh = 0;
            changed =
                platform::SetDisplayMode(Display(), width, height, bits, 0) == platform::kDisplayOk;
        }
    } else {
        // When both tries fail, the stored rate is cleared here as on the display-object path.
        changed = ChangeSystemMode(width, height, bits, direct_draw.refresh);
        if (!changed) {
            direct_draw.refresh = 0;
        }
    }
    if (!changed) {
        // On failure the display_changed flag and out_bits are left untouched.
        return WriteLog(kModeChangeFailedText);
    }
    if (out_bits != nullptr) {
        *out_bits = bits;
    }
    // Marks the mode as no longer the desktop's; the next window-mode change and
    // RestoreDisplaySettings read this flag.
    direct_draw.flags.display_changed = 1;
    WriteLog(kSucceededText);
    return 0;
}

}  // namespace

// Logs the request and runs the window or full-screen path one log indent deeper, closing the
// indent before returning. Any negative result becomes -1 and skips the done message.
int ApplyDisplaySettings(int desktop_width, int desktop_height, int width, int height, int bits,
                         int* out_bits, int window_flag) {
    WriteLogFormat(kDisplaySettingsStartFormat, static_cast<unsigned>(width),
                   static_cast<unsigned>(height), static_cast<unsigned>(bits));
    IncreaseLogIndent();
    const int result = window_flag != 0
                           ? ApplyWindowMode(desktop_width, desktop_height, width, height, out_bits)
                           : ApplyFullScreenMode(width, height, bits, out_bits);
    DecreaseLogIndent();
    if (result < 0) {
        return -1;
    }
    WriteLog(kDisplaySettingsDoneText);
    return 0;
}

// With IsDirectDrawMode at 0, the system switch gets a null request. Otherwise the level drops to
// normal and the mode is restored, but only when the saved level was exclusive. Without a display
// object in that mode, it returns -1 and leaves display_changed set.
int RestoreDisplaySettings() {
    if (IsDirectDrawMode() == 0) {
        platform::ChangeDisplaySettings(nullptr);
    } else {
        if (Display() == nullptr) {
            return -1;
        }
        if ((direct_draw.cooperative_flags & platform::kCoopExclusive) != 0) {
            SetNormalLevel();
            platform::RestoreDisplayMode(Display());
        }
    }
    direct_draw.flags.display_changed = 0;
    WriteLog(kDisplayRestoredText);
    return 0;
}

// Repeats the stored screen size and depth against the current desktop size, windowed or full
// screen as IsWindowedMode says. RecreateDirectDrawObject calls it after making the object again.
int ReapplyDisplaySettings() {
    int desktop_width = 0;
    int desktop_height = 0;
    GetDesktopMode(&desktop_width, &desktop_height, nullptr);
    return ApplyDisplaySettings(desktop_width, desktop_height, direct_draw.screen_width,
                                direct_draw.screen_height, direct_draw.screen_bits, nullptr,
                                IsWindowedMode());
}

}  // namespace layer
