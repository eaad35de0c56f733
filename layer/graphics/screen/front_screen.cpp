// The front screen as a draw target: software draws onto it are shown at once and the window
// is read back first when a presentation changed it; the GDI-visible mode; the vertical-blank
// waits of presenting.
#include "layer/graphics/screen/front_screen.h"

#include <algorithm>
#include <vector>

#include "layer/core/layer_api.h"
#include "layer/core/routines/time_routines.h"
#include "layer/core/window/client_area.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/nested_pump.h"
#include "layer/core/window/window_routines.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/software_frame.h"
#include "layer/media/images/memimg_convert.h"
#include "platform/display/presenter.h"
#include "platform/system/clock.h"

namespace layer {
namespace {

// Fills right and bottom with the screen resolution; this rectangle is the clip bound for
// presenting.
Rect ScreenRect() {
    Rect rect;
    GetScreenResolution(&rect.right, &rect.bottom);
    return rect;
}

// Wraps a locked surface as a GraphImage without copying: its pixels point into the lock, so
// callers null them before unlocking.
GraphImage ImageOverLock(const platform::SurfaceDescription& locked, const PixelFormat& format,
                         int width, int height) {
    GraphImage image;
    image.format = format;
    image.width = width;
    image.height = height;
    image.pitch = locked.pitch;
    image.pixels = locked.pixels;
    return image;
}

bool InBlank() {
    int in_blank = 0;
    // in_blank starts at 0, so a call that leaves it unset reads as not in blank.
    platform::GetVerticalBlankStatus(direct_draw.object->display, &in_blank);
    return in_blank != 0;
}

// Polls the blank state until it is `wanted`, pumping the window's messages in 1 ms steps.
// False when the pump fails or the window is gone.
bool PumpUntilBlank(bool wanted) {
    // With wanted true, this returns at once when a blank is already under way.
    while (InBlank() != wanted) {
        if (RunMessagePump() < 0) {
            return false;
        }
        platform::SleepMilliseconds(1);
    }
    return true;
}

}  // namespace

// Spans the screen resolution from the client area's top-left corner: a client origin of (8, 30)
// with a 640x480 screen gives (8, 30, 648, 510).
int GetFrontScreenRect(Rect* rect) {
    Rect client;
    GetClientAreaRect(&client);
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    *rect = {client.left, client.top, client.left + width, client.top + height};
    return 0;
}

int PresentScreenRect(const Rect& rect) {
    Rect shown = rect;
    ClipRect(&shown, ScreenRect());
    // A rectangle clipped to nothing counts as success with nothing shown.
    if (shown.right <= shown.left || shown.bottom <= shown.top) {
        return 0;
    }
    MEMIMG& front = direct_draw.primary_image;
    if (TestMemImgValid(&front) == 0) {
        return 0;
    }
    // Outside display-object mode, the software image is presented directly at the same rectangle.
    if (IsDirectDrawMode() == 0) {
        PresentSoftwareImage(front, shown, shown);
        return 0;
    }
    Rect origin;
    GetFrontScreenRect(&origin);
    // The clipped rectangle is shifted by the client origin: shown (10, 20, 110, 70) with origin
    // (8, 30) locks (18, 50, 118, 100).
    const platform::DisplayRect area{origin.left + shown.left, origin.top + shown.top,
                                     origin.left + shown.right, origin.top + shown.bottom};
    platform::DisplaySurface* surface = direct_draw.primary;
    platform::SurfaceDescription locked;
    if (surface == nullptr ||
        platform::LockSurface(surface, &area, &locked,
                              platform::kLockWait | platform::kLockWriteOnly) !=
            platform::kDisplayOk) {
        return -1;
    }
    const int width = shown.right - shown.left;
    const int height = shown.bottom - shown.top;
    GraphImage target = ImageOverLock(locked, direct_draw.screen_format, width, height);
    // Copies the shown part of the software front image into the lock, starting at the lock's
    // top-left corner.
    StoreMemImgInGraphImage(&target, &front, shown.left, shown.top, width, height, 0, 0, 0, 0);
    // Cleared so the wrapper keeps no pointer into the surface once it is unlocked.
    target.pixels = nullptr;
    platform::UnlockSurface(surface);
    return 0;
}

int CaptureScreenToSoftImage() {
    // Skips in display-object mode without software screen drawing, when no presentation marked
    // the window as changed, or when the front image is invalid.
    if ((IsDirectDrawMode() != 0 && IsSoftwareScreenDrawing() == 0) ||
        direct_draw.capture_needed == 0 || TestMemImgValid(&direct_draw.primary_image) == 0) {
        return 0;
    }
    MEMIMG& front = direct_draw.primary_image;
    if (IsDirectDrawMode() == 0) {
        ReadWindowIntoSoftwareImage(&front);
    } else {
        Rect origin;
        GetFrontScreenRect(&origin);
        const platform::DisplayRect area{origin.left, origin.top, origin.left + front.Width,
                                         origin.top + front.Height};
        platform::SurfaceDescription locked;
        if (direct_draw.primary == nullptr ||
            platform::LockSurface(direct_draw.primary, &area, &locked,
                                  platform::kLockWait | platform::kLockReadOnly) !=
                platform::kDisplayOk) {
            return -1;
        }
        GraphImage source =
            ImageOverLock(locked, direct_draw.screen_format, front.Width, front.Height);
        StoreGraphImageInMemImg(&source, nullptr, &front, 0, 0, front.Width, front.Height, 0, 0, 0);
        source.pixels = nullptr;
        platform::UnlockSurface(direct_draw.primary);
    }
    // Cleared only after a successful read; a failed lock returns -1 and leaves it set for the
    // next call.
    direct_draw.capture_needed = 0;
    return 0;
}

int GetGdiSurfaceMode() {
    return direct_draw.flags.gdi_mode_requested;
}

int SetGdiSurfaceMode(int mode) {
    // An enabled window menu forces the GDI-visible state whatever mode is asked. The requested
    // mode is stored only when the applied state changes, so a request that matches the current
    // state is dropped.
    const int wanted = mode == 1 || IsWindowMenuEnabled() != 0 ? 1 : 0;
    if (wanted == direct_draw.flags.gdi_state_applied) {
        return 0;
    }
    direct_draw.flags.gdi_mode_requested = mode;
    if (direct_draw.object == nullptr) {
        return 0;
    }
    // Selecting the screens again applies the clipper rules of the new state.
    const Rect area = draw_settings.draw_area;
    const int target = draw_settings.draw_target;
    direct_draw.flags.gdi_state_applied = wanted;
    // The draw target and clip rectangle saved above are restored after both screens are selected
    // again.
    SelectDrawTarget(kDrawTargetBack);
    SelectDrawTarget(kDrawTargetFront);
    SelectDrawTarget(target);
    SetDrawClipRect(area.left, area.top, area.right, area.bottom);
    return 0;
}

int WaitVerticalBlankSleeping() {
    if (direct_draw.object == nullptr) {
        return 0;
    }
    // A negative threshold means none. Within the threshold since the last wait, the loop sleeps
    // in 1 ms steps and then waits for the blank; with threshold 10 and the last wait 4 ms ago, it
    // sleeps about 6 ms first. Otherwise it yields and waits only when not already in a blank.
    const int threshold = direct_draw.vertical_blank_sleep_threshold;
    if (threshold >= 0 &&
        ReadMillisecondClock() - direct_draw.last_vertical_blank_wait < threshold) {
        while (ReadMillisecondClock() - direct_draw.last_vertical_blank_wait < threshold) {
            platform::SleepMilliseconds(1);
        }
        platform::WaitForVerticalBlank(direct_draw.object->display);
    } else {
        platform::SleepMilliseconds(0);
        if (!InBlank()) {
            platform::WaitForVerticalBlank(direct_draw.object->display);
        }
    }
    // Stamped after the wait, so the next call measures from the blank just reached.
    direct_draw.last_vertical_blank_wait = ReadMillisecondClock();
    return 0;
}

int WaitVerticalBlankPumping(int count) {
    if (direct_draw.object == nullptr) {
        return -1;
    }
    WaitWhileInactive();
    // A window that went inactive there in full screen and closed before it came back left
    // no display object.
    if (direct_draw.object == nullptr) {
        return -1;
    }
    // The blank is read from the object after every pump below.
    const DisplayHold hold;
    // With count 0, it waits only until a blank is under way and returns 0 even when the pump
    // fails.
    if (count == 0) {
        PumpUntilBlank(true);
        return 0;
    }
    // Each counted blank needs the current blank to end and a new one to begin, so a wait started
    // inside a blank does not count that blank. One more pump follows each blank.
    for (int blank = 0; blank < count; ++blank) {
        if (!PumpUntilBlank(false) || !PumpUntilBlank(true) || RunMessagePump() < 0) {
            return -1;
        }
    }
    return 0;
}

}  // namespace layer
