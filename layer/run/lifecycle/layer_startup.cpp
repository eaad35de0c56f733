#include "layer/run/lifecycle/layer_startup.h"

#include <string>

#include "layer/core/core_settings.h"
#include "layer/core/files/file_lifecycle.h"
#include "layer/core/input/input_system.h"
#include "layer/core/layer_api.h"
#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/lifecycle/layer_com.h"
#include "layer/core/lifecycle/startup_texts.h"
#include "layer/core/log/layer_log.h"
#include "layer/core/network/network.h"
#include "layer/core/system/system_info.h"
#include "layer/core/system/system_report.h"
#include "layer/core/window/display_loss.h"
#include "layer/core/window/message_pump.h"
#include "layer/core/window/window_routines.h"
#include "layer/core/window/window_state.h"
#include "layer/graphics/screen/frame_dump.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/screen/log_console_drawing.h"
#include "layer/media/media_services.h"
#include "layer/run/lifecycle/first_draws.h"
#include "layer/run/text_input/text_input.h"
#include "layer/run/window/main_window.h"
#include "layer/run/window/run_window_drivers.h"
#include "platform/system/quit_signals.h"

namespace layer {
namespace {

constexpr int kUnsupportedColourBits = 24;
constexpr int kVistaOsCode = 0x108;
// After a quit signal the program has this much processor time to end, and this long while it
// waits, before it is ended at once.
constexpr unsigned kQuitGraceSeconds = 5;
constexpr unsigned kQuitWaitSeconds = 30;

// The current folder when the layer started: the log's folder, and where the shutdown returns.
std::string startup_directory;
// Whether BeginStart's steps were taken for the start under way.
bool begun = false;

bool RefusesColourDepth() {
    int desktop_bits = 0;
    GetDesktopMode(nullptr, nullptr, &desktop_bits);
    return (desktop_bits == kUnsupportedColourBits && window_state.window_mode != 0) ||
           GetScreenColourBits() == kUnsupportedColourBits;
}

// A start that fails gives back what it had started, so that a later start can succeed.
int FailStart() {
    CloseMainWindow();
    EndCom();
    ReleaseInstanceLock();
    core_settings.starting = 0;
    begun = false;
    return -1;
}

}  // namespace

int BeginStart() {
    if (core_settings.started != 0 || begun) {
        return 0;
    }
    core_settings.starting = 1;
    InstallWindowDrivers();
    SetFatalStopShutdown(EndLayer);
    // Before any window-system start, which would otherwise put in handlers of its own; the
    // desktop's first reading below connects to the display.
    platform::CatchQuitSignals(kQuitGraceSeconds, kQuitWaitSeconds);
    EndProgramOnDisplayLoss();
    BuildYuvTables();
    ResetFileSystem();
    startup_directory = ReadStartupDirectory();
    SetLogFolder(startup_directory);
    InitLog();
    if (RefusesColourDepth()) {
        WriteLog(kTwentyFourBitRefusedText);
        core_settings.starting = 0;
        return -1;
    }
    system_info.uses_performance_counter = true;
    LogSystemReport();
    if (system_info.os_code == kVistaOsCode) {
        SetSeparateFrontSurface(1);
    }
    if (ClaimWindowSystem() == -1) {
        core_settings.starting = 0;
        return -1;
    }
    begun = true;
    return 0;
}

int StartLayer() {
    if (core_settings.started != 0) {
        return 0;
    }
    if (BeginStart() == -1) {
        return -1;
    }
    // The drawing chosen before the start, which may be chosen after its first steps.
    if (IsDirect3DDisabled() != 0) {
        SetSoftwareRendering(0);
    }
    SetGraphRestoreHandler(nullptr);
    if (StartCom() == -1 || CreateMainWindow() == -1) {
        return FailStart();
    }
    // A close taken while the window was made and settled ends the start there: nothing more is
    // started, and what was is given back as a failed start gives it back.
    if (IsCloseWaiting() != 0) {
        FailStart();
        return kLayerStartClosed;
    }
    ClearNetworkState();
    if (StartInputSystem() == -1) {
        return FailStart();
    }
    StartSoundSystem();
    if (InitGraphicsSystem(window_state.window) < 0) {
        return FailStart();
    }
    InitTextInput();
    core_settings.started = 1;
    SetVsyncWait(1);
    if (window_state.window_mode == 0) {
        BringWindowToFront(window_state.window, 1);
    }
    InitLogConsole();
    SelectDrawTarget(kDrawTargetBack);
    SelectDrawTarget(kDrawTargetFront);
    DrawFirstFrames();
    core_settings.starting = 0;
    begun = false;
    return 0;
}

int EndLayer() {
    if (core_settings.started == 0) {
        return 0;
    }
    window_state.close_state = kWindowShuttingDown;
    DumpPresentedFrame();
    ReleaseLogConsoleFont();
    EndNetwork();
    DeleteAllHttpSlots();
    EndMusicFilePlayback();
    EndGraphicsSystem();
    EndInputSystem();
    EndSoundSystem();
    CloseMainWindow();
    EndCom();
    RemoveAllHeldImages();
    core_settings.started = 0;
    while (RunMessagePump() == 0 && window_state.quit == 0) {
    }
    EndFileSystem(startup_directory);
    platform::EndQuitGrace();
    return 0;
}

}  // namespace layer
