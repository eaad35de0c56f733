/*
 * Brings up and tears down the game's one main window around the shared window_state and
 * system_info records. ClaimWindowSystem takes an instance lock named like the window class and
 * starts the window system. CreateMainWindow then resets the state, measures the machine, opens
 * the window for the current mode, pumps its first messages and fits it to the screen. A posted
 * close message reaches OnClose, which calls DestroyMainWindow; that releases the lock and
 * delivers the destroy notice itself, while CloseMainWindow pumps until this ends and then clears
 * what is left.
 */
#include "layer/run/window/main_window.h"

#include "layer/core/files/background_writes.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/routines/double_byte_text.h"
#include "layer/core/routines/elapsed_time.h"
#include "layer/core/routines/mersenne_twister.h"
#include "layer/core/system/system_info.h"
#include "layer/core/system/timer_choice.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_menu.h"
#include "layer/core/window/window_routines.h"
#include "layer/core/window/window_state.h"
#include "layer/core/window/window_texts.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/run/text_input/ime.h"
#include "layer/run/text_input/text_input.h"
#include "layer/run/window/window_mode.h"
#include "layer/run/window/window_procedure.h"
#include "platform/display/display.h"
#include "platform/system/clock.h"
#include "platform/system/instance_lock.h"
#include "platform/system/machine_facts.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_menu.h"

namespace layer {
namespace {

constexpr const char* kDefaultClassName = "D123987X";
constexpr const char* kDefaultWindowText = "Qvarn";
constexpr int kDefaultIconId = 0x7F00;
// How long the new window's first messages are pumped.
constexpr int kSettleMilliseconds = 200;
// Megabytes in the memory log line are counted as 1048576 bytes.
constexpr double kBytesPerMegabyte = 1048576.0;

// Held from the check for a running copy until the window is destroyed.
platform::InstanceLock instance_lock;

// This name also names the instance lock. CreateMainWindow fills in the default window text only
// after reading it here, so an unset title gives the default class name.
std::string ClassNameOfWindow() {
    return window_state.window_text.empty() ? kDefaultClassName : window_state.window_text;
}

// Everything but the settings made before start-up goes back to zero.
void ResetWindowState() {
    // A default-built state replaces the old one on each creation, and only these five fields
    // carry over.
    WindowState fresh;
    fresh.window_mode = window_state.window_mode;
    fresh.window_text = window_state.window_text;
    fresh.icon_id = window_state.icon_id;
    fresh.window_scale = window_state.window_scale;
    fresh.run_while_inactive = window_state.run_while_inactive;
    window_state = fresh;
    ResetLogLine();
    // Queued messages are dropped before the new window exists, so none of them reaches it.
    platform::DiscardWindowMessages();
}

// Must run before WindowRequestOfMode, which centres a framed window on the desktop size stored
// here.
void MeasureMachine() {
    const platform::PhysicalMemory memory = platform::ReadPhysicalMemory();
    system_info.total_physical_memory = memory.total;
    system_info.available_physical_memory = memory.available;
    WriteLogFormat(kMemoryFormat, static_cast<double>(memory.total) / kBytesPerMegabyte,
                   static_cast<double>(memory.available) / kBytesPerMegabyte);
    const platform::DesktopMode desktop = platform::ReadDesktopMode();
    system_info.desktop_width = desktop.width;
    system_info.desktop_height = desktop.height;
    system_info.desktop_colour_bits = desktop.bits;
}

// Shared exit for a failed creation. It raises quit, and it clears creating so activation handling
// is no longer skipped. It releases the lock so another copy may start, and returns -1 for
// CreateMainWindow to pass on.
int FailCreation(const char* text) {
    WriteLog(text);
    window_state.quit = 1;
    window_state.creating = 0;
    instance_lock.Release();
    return -1;
}

platform::WindowRequest WindowRequestOfMode() {
    platform::WindowRequest request;
    request.title = window_state.window_text;
    // An icon id of 0 means none was chosen, so the default id is used.
    request.icon_id = window_state.icon_id == 0 ? kDefaultIconId : window_state.icon_id;
    GetScreenResolution(&request.width, &request.height);
    // Window mode shows the cursor (1) and full screen hides it (0); CreateMainWindow applies this
    // setting after the window opens.
    if (window_state.window_mode != 0) {
        WriteLog(kCreatingWindowText);
        window_state.cursor_setting = 1;
        const double scale = CurrentWindowScale();
        // A 640 by 480 screen at scale 2.0 becomes 1280 by 960. On a 1920 by 1080 desktop it sits
        // at x = (1920 - 1280) / 2 = 320, y = (1080 - 960) / 2 = 60. Fractions of a scaled size
        // are truncated.
        request.width = static_cast<int>(request.width * scale);
        request.height = static_cast<int>(request.height * scale);
        request.x = (system_info.desktop_width - request.width) / 2;
        request.y = (system_info.desktop_height - request.height) / 2;
    } else {
        WriteLog(kCreatingFullScreenText);
        window_state.cursor_setting = 0;
        request.full_screen = true;
    }
    // GL is asked for unless IsDirect3DDisabled reports nonzero.
    request.gl = IsDirect3DDisabled() == 0;
    return request;
}

// A close taken meanwhile ends the wait: the window is gone.
void Settle() {
    platform::RaiseWindow(window_state.window);
    const int start = ReadMillisecondClock();
    // Pumps for at most kSettleMilliseconds, sleeping 1 ms between pumps, and stops as soon as
    // RunMessagePump reports nonzero.
    while (MillisecondsSince(start) < kSettleMilliseconds && RunMessagePump() == 0) {
        platform::SleepMilliseconds(1);
    }
}

}  // namespace

int ClaimWindowSystem() {
    WriteLog(kDoubleStartCheckText);
    // A second copy finds the lock taken. It gets -1 with quit raised, while a failed
    // window-system start gives -1 with the lock released and quit left untouched.
    if (!instance_lock.Acquire(ClassNameOfWindow())) {
        WriteLog(kDoubleStartText);
        window_state.quit = 1;
        return -1;
    }
    WriteLog(kNoDoubleStartText);
    if (!platform::StartWindowSystem()) {
        instance_lock.Release();
        return -1;
    }
    return 0;
}

void ReleaseInstanceLock() {
    instance_lock.Release();
}

int CreateMainWindow() {
    ResetWindowState();
    window_state.class_name = ClassNameOfWindow();
    window_state.main_thread = std::this_thread::get_id();
    MeasureMachine();
    ChooseMicrosecondTimer();
    // The generator is seeded from the millisecond clock, so each run draws a different sequence.
    SeedMersenneTwister(static_cast<std::uint32_t>(ReadMillisecondClock()));
    platform::SetScreenSaverAllowed(false);
    // creating stays 1 until the end, so HandleActivation only records the active flag for
    // activation messages that arrive while the window opens and settles.
    window_state.creating = 1;
    WriteLog(kRegisteringClassText);
    WriteLog(kClassRegisteredText);
    if (window_state.window_text.empty()) {
        window_state.window_text = kDefaultWindowText;
    }

    window_state.window = platform::OpenWindow(WindowRequestOfMode());
    if (window_state.window == nullptr) {
        return FailCreation(kWindowFailedText);
    }
    WriteLog(kWindowCreatedText);
    window_state.menu = platform::GetWindowMenu(window_state.window);
    CollectMenuItems(window_state.menu);
    window_state.quit_requested = 0;
    window_state.active = 1;
    if (window_state.window_mode == 0) {
        WriteLog(kCursorHiddenText);
        platform::ShowCursor(false);
    }
    WriteLog(kImeDisabledText);
    if (IsImeSwitchedOn() == 0) {
        platform::SetTextInputEnabled(false);
    }
    int width = 0;
    int height = 0;
    GetScreenResolution(&width, &height);
    // client_rect holds left, top, right, bottom: a 1280 by 960 client at (320, 90) gives {320,
    // 90, 1600, 1050}. Full screen starts at the origin with the unscaled screen size.
    if (window_state.window_mode != 0) {
        int x = 0;
        int y = 0;
        platform::GetClientOrigin(window_state.window, &x, &y);
        platform::GetClientSize(window_state.window, &width, &height);
        window_state.client_rect = {x, y, x + width, y + height};
    } else {
        window_state.client_rect = {0, 0, width, height};
    }
    system_info.charset_index = kShiftJisCharset;
    ApplyCursorVisibility(window_state.cursor_setting);
    window_state.close_state = kWindowOpen;
    // The first messages are pumped before FitWindowToScreen. In window mode that fit also applies
    // the window style once while shown_once is 0.
    Settle();
    FitWindowToScreen();
    window_state.creating = 0;
    return 0;
}

void DestroyMainWindow() {
    platform::CloseWindow(window_state.window);
    // A copy that starts once the lock is free finds every write handed over landed: none can
    // then overwrite what that copy writes, nor lose its new file to the leftovers it clears.
    FinishBackgroundWrites();
    instance_lock.Release();
    // The destroy notice goes straight through RunWindowProcedure, not the queue, so OnDestroy has
    // posted quit and raised the quit flag before this returns.
    platform::Message destroy;
    destroy.kind = platform::MessageKind::kDestroy;
    RunWindowProcedure(destroy);
}

int CloseMainWindow() {
    // Without a window there is nothing to close.
    if (window_state.window == nullptr) {
        return 0;
    }
    // The screen saver, text input and cursor are given back before the window goes.
    platform::SetScreenSaverAllowed(true);
    platform::SetTextInputEnabled(true);
    ApplyCursorVisibility(1);
    // A close already posted, by an earlier call or by RequestClose, is not posted a second time.
    if (window_state.quit_requested == 0) {
        window_state.quit_requested = 1;
        platform::Message close;
        close.kind = platform::MessageKind::kClose;
        platform::PostWindowMessage(close);
    }
    // Pumps with no sleep until RunMessagePump reports nonzero; the close handler destroys the
    // window along the way.
    while (RunMessagePump() == 0) {
    }
    EndTextInput();
    // The pointer is cleared only after pumping ends. Kept and queued messages are then dropped,
    // so nothing more is delivered for the closed window.
    window_state.window = nullptr;
    window_state.kept_messages.clear();
    platform::DiscardWindowMessages();
    return 0;
}

void BringWindowToFront(platform::Window* window, int topmost) {
    platform::RaiseWindow(window);
    // A nonzero topmost also pins the window above others. A 0 only raises it and leaves any
    // earlier always-on-top setting as it is.
    if (topmost != 0) {
        platform::SetAlwaysOnTop(window, true);
    }
}

}  // namespace layer
