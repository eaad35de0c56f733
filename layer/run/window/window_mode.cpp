/*
 * Switches the main window between a framed window and full screen, and keeps
 * window_state.client_rect in step with where the client area really is. ChangeWindowMode stores
 * the flag, applies the style through ApplyWindowStyle, changes the screen mode and waits for the
 * display-change notice. While it does, switching is raised so the move and display-change
 * handlers stand aside. Framed mode sizes the client area to the screen times the window scale and
 * centres it on the usable desktop, while full screen uses the unscaled size at the origin.
 */
#include "layer/run/window/window_mode.h"

#include "layer/core/core_settings.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/elapsed_time.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_routines.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/run/window/window_mode_texts.h"
#include "platform/display/usable_area.h"
#include "platform/system/clock.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace layer {
namespace {

// A mode switch that brings no display-change notice stops waiting for one after this long.
constexpr int kDisplayChangeWaitMilliseconds = 2000;

struct Size {
    int width = 0;
    int height = 0;
};

// Fractions are truncated: a 641 by 481 screen at 1.5 gives 961 by 721.
Size ScaledScreenSize(double factor) {
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    return {static_cast<int>(width * factor), static_cast<int>(height * factor)};
}

// Right and bottom lie one past the client area: a 960 by 720 client at (100, 50) is stored as
// {100, 50, 1060, 770}.
void ReadClientRect() {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    platform::GetClientOrigin(window_state.window, &x, &y);
    platform::GetClientSize(window_state.window, &width, &height);
    window_state.client_rect = {x, y, x + width, y + height};
}

// The usable desktop as it is now, which may have changed since the start; the desktop of the
// start where the window system cannot tell.
platform::DesktopArea CurrentUsableArea() {
    const platform::DesktopArea usable = platform::ReadUsableArea();
    if (usable.width > 0 && usable.height > 0) {
        return usable;
    }
    platform::DesktopArea desktop;
    GetDesktopMode(&desktop.width, &desktop.height, nullptr);
    return desktop;
}

// The frame is centred on the usable desktop; a frame taller or wider than it keeps its client
// area's top-left corner on the usable desktop's.
void ApplyWindowModeStyle() {
    WriteLog(kWindowStyleText);
    platform::SetFullScreen(window_state.window, false);
    platform::SetAlwaysOnTop(window_state.window, false);
    const Size client = ScaledScreenSize(CurrentWindowScale());
    const platform::FrameBorders borders = platform::GetFrameBorders(window_state.window);
    const int outer_width = client.width + borders.left + borders.right;
    const int outer_height = client.height + borders.top + borders.bottom;
    const platform::DesktopArea usable = CurrentUsableArea();
    platform::SetClientSize(window_state.window, client.width, client.height);
    // A 1280 by 960 client with borders 8, 8, 31, 8 has a 1296 by 999 frame. On a 1920 by 1040
    // usable area at (0, 0), its client origin is (312 + 8, 20 + 31) = (320, 51).
    platform::SetClientOrigin(window_state.window,
                              usable.x + (usable.width - outer_width) / 2 + borders.left,
                              usable.y + (usable.height - outer_height) / 2 + borders.top);
    ReadClientRect();
    // Reads back the rectangle actually placed. A frame 1200 tall on that area gives (1040 - 1200)
    // / 2 + 31 = -49, above the top, so the client moves to the usable origin.
    if (window_state.client_rect.left < usable.x || window_state.client_rect.top < usable.y) {
        window_state.client_rect = {usable.x, usable.y, usable.x + client.width,
                                    usable.y + client.height};
        platform::SetClientOrigin(window_state.window, usable.x, usable.y);
    }
    ApplyCursorVisibility(1);
    WriteLog(kStyleDoneText);
}

void ApplyFullScreenStyle() {
    WriteLog(kFullScreenStyleText);
    // Full screen ignores the window scale. The window is shown before it is made full screen and
    // topmost, and the cursor is hidden.
    const Size screen = ScaledScreenSize(1.0);
    window_state.client_rect = {0, 0, screen.width, screen.height};
    platform::ShowWindow(window_state.window);
    platform::SetFullScreen(window_state.window, true);
    platform::SetAlwaysOnTop(window_state.window, true);
    ApplyCursorVisibility(0);
    WriteLog(kStyleDoneText);
}

void WaitForDisplayChange() {
    const int start = ReadMillisecondClock();
    // Stops on the first of three events: a nonzero pump result, display_changed raised by
    // HandleDisplayChange, or 2000 ms passing. It sleeps 1 ms each round.
    while (RunMessagePump() == 0 && window_state.display_changed == 0 &&
           MillisecondsSince(start) < kDisplayChangeWaitMilliseconds) {
        platform::SleepMilliseconds(1);
    }
}

}  // namespace

int SetWindowModeFlag(int flag) {
    // Any nonzero flag is stored as 1; no style is applied here.
    window_state.window_mode = flag != 0 ? 1 : 0;
    WriteLog(flag != 0 ? kWindowModeFlagSetText : kWindowModeFlagClearedText);
    return 0;
}

int ChangeWindowMode(int flag) {
    WriteLog(kChangeWindowModeText);
    // Asking for the current mode changes nothing and returns 0.
    if ((flag != 0 ? 1 : 0) == window_state.window_mode) {
        return 0;
    }
    // shown_once is raised so a later FitWindowToScreen does not apply the style again.
    // display_changed is cleared so only a notice from this switch ends the wait.
    window_state.shown_once = 1;
    window_state.display_changed = 0;
    SetWindowModeFlag(flag);
    if (window_state.window == nullptr) {
        return 0;
    }
    // switching stays 1 through the screen-mode change and the wait, so OnMove and
    // HandleDisplayChange skip their window-mode work for the notices this switch brings.
    window_state.switching = 1;
    ApplyWindowStyle();
    const int result = ApplyScreenMode(-1, -1, -1, 1, -1);
    WaitForDisplayChange();
    window_state.switching = 0;
    return result;
}

int ApplyWindowStyle() {
    if (window_state.window == nullptr) {
        return 0;
    }
    if (window_state.window_mode != 0) {
        ApplyWindowModeStyle();
    } else {
        ApplyFullScreenStyle();
    }
    platform::RaiseWindow(window_state.window);
    platform::Message message;
    // The posted set-cursor message reaches OnMouse, which hides the system cursor again while
    // cursor_shown is 0.
    message.kind = platform::MessageKind::kSetCursor;
    platform::PostWindowMessage(message);
    return 0;
}

int SetWindowScaleCore(double scale) {
    if (scale == window_state.window_scale) {
        return 0;
    }
    window_state.window_scale = scale <= 0.0 ? 1.0 : scale;
    // In full screen the new scale is only stored and nothing is resized here.
    if (window_state.window_mode != 0) {
        ApplyWindowStyle();
    }
    return 0;
}

// Resizing only on a difference: every resize brings a size notice, which fits again.
int FitWindowToScreen() {
    if (window_state.window == nullptr) {
        return 0;
    }
    if (window_state.window_mode != 0) {
        const Size client = ScaledScreenSize(CurrentWindowScale());
        int width = 0;
        int height = 0;
        platform::GetClientSize(window_state.window, &width, &height);
        if (width != client.width || height != client.height) {
            platform::SetClientSize(window_state.window, client.width, client.height);
        }
        // The first fit in window mode applies the whole style once; ChangeWindowMode raises
        // shown_once itself, so a switch does not repeat it.
        if (window_state.shown_once == 0) {
            window_state.shown_once = 1;
            ApplyWindowStyle();
        }
    }
    return 0;
}

int TrackClientAreaMove(int x, int y) {
    if (window_state.window == nullptr) {
        return 0;
    }
    int width = 0;
    int height = 0;
    platform::GetClientSize(window_state.window, &width, &height);
    // Only the origin comes from the move notice; width and height are read from the window.
    window_state.client_rect = {x, y, x + width, y + height};
    // When drawing goes to the front screen, the screen offset follows the client area. Mask
    // drawing is turned off around that change and put back as it was.
    if (GetDrawTarget() == kDrawTargetFront) {
        const int mask = IsMaskDrawingOn();
        SetMaskDrawing(0);
        SetScreenOffsetRect(window_state.client_rect);
        SetMaskDrawing(mask);
    }
    const Rect& area = core_settings.requested_draw_area;
    // The clip rectangle is set again from the area requested in core_settings.
    SetDrawClipRect(area.left, area.top, area.right, area.bottom);
    return 0;
}

int RefreshFullScreenCursor() {
    // Called after passes on the main thread through the after-pass driver; in window mode it does
    // nothing.
    if (window_state.window_mode != 0) {
        return 0;
    }
    ReadMousePosition(nullptr, nullptr);
    SetGdiSurfaceMode(GetGdiSurfaceMode());
    ApplyCursorVisibility(window_state.cursor_setting);
    return 0;
}

}  // namespace layer
