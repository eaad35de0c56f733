#include "platform/window/window.h"

#include <SDL.h>

#include <string>
#include <string_view>

#include "platform/dbus_methods/bus_method.h"
#include "platform/system/end_handlers.h"
#include "platform/text/text_encoding.h"
#include "platform/window/events_set_aside.h"
#include "platform/window/input_events.h"
#include "platform/window/message_queue.h"
#include "platform/window/sdl_main_window.h"
#include "platform/window/video_start.h"
#include "platform/window/window_icon.h"
#include "platform/window/window_refusal.h"
#include "platform/x/game_window/connection_loss_faults.h"
#include "platform/x/game_window/full_screen_cover.h"
#include "platform/x/game_window/window_loss.h"
#include "platform/x/game_window/window_show.h"
#include "platform/x/input_method/x_input_context.h"

struct platform::Window {
    SDL_Window* sdl = nullptr;
};

namespace platform {
namespace {

Window open_window;
EndHandlers window_close_handlers;
bool screen_saver_allowed = true;

// The drivers that report the pointer on the whole desktop.
// The input methods reached over D-Bus take the keys of an X window.
bool IsOnX() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::string_view(driver) == "x11";
}

bool HasInputFocus() {
    return open_window.sdl != nullptr &&
           (SDL_GetWindowFlags(open_window.sdl) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool SupportsGlobalMouse() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    const std::string_view name = driver;
    return name == "x11" || name == "windows" || name == "cocoa";
}

// SDL holds the screen saver off through X; the desktops that take the hold only over D-Bus are
// asked by the program's own D-Bus services, SDL's being off.
void ApplyScreenSaverSetting() {
    if (screen_saver_allowed) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
    }
    HoldScreenSaverOverBus(!screen_saver_allowed);
}

// A window asked for GL is GL-capable where the window system offers GL, so that a GL
// presenter can take it over; without GL it is a plain window. The GL attributes go first: some
// window systems choose the window's visual when it is made. It is made hidden, and shown once
// the watch of its loss has it. The GL library starts on the X server here, and may fault if the
// server goes meanwhile: that ends the process as the server's loss does.
SDL_Window* CreateSdlWindow(const WindowRequest& request, const std::string& title) {
    const ConnectionLossFaults faults;
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (request.full_screen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (!request.gl) {
        return SDL_CreateWindow(title.c_str(), request.x, request.y, request.width, request.height,
                                flags);
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), request.x, request.y, request.width,
                                          request.height, flags | SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        window = SDL_CreateWindow(title.c_str(), request.x, request.y, request.width,
                                  request.height, flags);
    }
    return window;
}

}  // namespace

SDL_Window* CurrentSdlWindow() {
    return open_window.sdl;
}

void WhenWindowCloses(void (*handler)()) {
    window_close_handlers.Add(handler);
}

bool StartWindowSystem() {
    // Long compositions arrive whole instead of cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // The window's own surface is plain memory. Otherwise SDL backs it with a renderer of its
    // own, whose GL context SDL makes current again at the window's next size change or
    // showing, under the GL presenter's objects; on the software route it would load GL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return true;
    }
    const VideoStart start = StartVideo();
    if (start != VideoStart::kStarted) {
        SayVideoNotStarted(start);
        return false;
    }
    if (!ShowsColoursTheGameDraws()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SayDisplayColoursNotDrawn();
        return false;
    }
    return true;
}

Window* OpenWindow(const WindowRequest& request) {
    if (open_window.sdl != nullptr || !StartWindowSystem()) {
        return nullptr;
    }
    PrepareWindowLossWatch();
    open_window.sdl = CreateSdlWindow(request, Cp932ToUtf8(request.title));
    // SDL's reason, read before the calls below can set errors of their own.
    const std::string refusal = open_window.sdl == nullptr ? SDL_GetError() : "";
    WatchWindowLoss(open_window.sdl);
    if (open_window.sdl == nullptr) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SayWindowRefused(refusal);
        return nullptr;
    }
    StartFollowingWindowEvents();
    if (IsOnX()) {
        StartBusMethod();
    }
    ShowHiddenWindow(open_window.sdl);
    CoverDisplayWithoutWindowManager(open_window.sdl);
    ApplyScreenSaverSetting();
    SetWindowIcon(&open_window, request.icon_id);
    return &open_window;
}

void CloseWindow(Window* window) {
    if (window == nullptr || window->sdl == nullptr) {
        return;
    }
    // A window destroyed from outside is not destroyed again: SDL would first hide it and wait
    // for the server's notice that it is hidden, which never comes. The lost window is left to
    // the end of the process, and so is the video subsystem, whose end destroys every window.
    const bool lost = !ConfirmWindowThere();
    EndBusMethod();
    window_close_handlers.CallAll();
    if (!lost) {
        SDL_DestroyWindow(window->sdl);
    }
    window->sdl = nullptr;
    EndFollowingWindowEvents();
    EndWindowLossWatch();
    if (!lost) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    DiscardWindowMessages();
    EndEventTranslation();
}

void SetWindowTitle(Window* window, std::string_view title) {
    SDL_SetWindowTitle(window->sdl, Cp932ToUtf8(title).c_str());
}

void SetWindowIcon(Window* window, int icon_id) {
    SDL_Surface* icon = DrawWindowIcon(icon_id);
    if (icon != nullptr) {
        SDL_SetWindowIcon(window->sdl, icon);
        SDL_FreeSurface(icon);
    }
}

void GetClientOrigin(Window* window, int* x, int* y) {
    SDL_GetWindowPosition(window->sdl, x, y);
}

void GetClientSize(Window* window, int* width, int* height) {
    SDL_GetWindowSize(window->sdl, width, height);
}

void SetClientOrigin(Window* window, int x, int y) {
    SDL_SetWindowPosition(window->sdl, x, y);
}

void SetClientSize(Window* window, int width, int height) {
    SDL_SetWindowSize(window->sdl, width, height);
}

FrameBorders GetFrameBorders(Window* window) {
    FrameBorders borders;
    if (SDL_GetWindowBordersSize(window->sdl, &borders.top, &borders.left, &borders.bottom,
                                 &borders.right) != 0) {
        return {};
    }
    return borders;
}

// A lost window is not changed: for these changes SDL waits for the server's notice that the
// window took them, which never comes for a destroyed window.
void SetFullScreen(Window* window, bool full_screen) {
    if (IsWindowLost()) {
        return;
    }
    SDL_SetWindowFullscreen(window->sdl, full_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    CoverDisplayWithoutWindowManager(window->sdl);
}

void SetAlwaysOnTop(Window* window, bool on_top) {
    SDL_SetWindowAlwaysOnTop(window->sdl, on_top ? SDL_TRUE : SDL_FALSE);
}

void ShowWindow(Window* window) {
    if (IsWindowLost()) {
        return;
    }
    ShowHiddenWindow(window->sdl);
}

void RaiseWindow(Window* window) {
    SDL_RaiseWindow(window->sdl);
}

bool IsWindowMinimized(Window* window) {
    return (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) != 0;
}

void SetScreenSaverAllowed(bool allowed) {
    screen_saver_allowed = allowed;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        ApplyScreenSaverSetting();
    }
}

void SetTextInputEnabled(bool enabled) {
    if (enabled) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
    SetBusMethodFocus(enabled && HasInputFocus());
}

void SetTextInputRect(int x, int y, int width, int height) {
    SDL_Rect rect{x, y, width, height};
    SDL_SetTextInputRect(&rect);
    SetInputMethodSpot(x, y + height);
    int window_x = 0;
    int window_y = 0;
    if (open_window.sdl != nullptr) {
        SDL_GetWindowPosition(open_window.sdl, &window_x, &window_y);
    }
    SetBusMethodCursor(window_x + x, window_y + y, width, height);
}

void StartInputMethodAnew() {
    ForgetCompositions();
    ResetBusMethod();
    // SDL starts the method anew as text input stops and starts, and drops the text events
    // waiting in its queue: they are set aside meanwhile.
    const EventsSetAside waiting;
    SDL_StopTextInput();
    SDL_StartTextInput();
}

void ShowCursor(bool shown) {
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void WarpMouse(Window* window, int x, int y) {
    SDL_WarpMouseInWindow(window->sdl, x, y);
}

// The last position the window saw; outside the window the cursor stays where it left.
// Outside the window the desktop position is used where the window system tells it; SDL
// answers the last position inside elsewhere.
void ReadMouse(Window* window, int* x, int* y) {
    const bool global = SupportsGlobalMouse() && window != nullptr && window->sdl != nullptr &&
                        SDL_GetMouseFocus() != window->sdl;
    if (!global) {
        SDL_GetMouseState(x, y);
        return;
    }
    int desktop_x = 0;
    int desktop_y = 0;
    SDL_GetGlobalMouseState(&desktop_x, &desktop_y);
    int origin_x = 0;
    int origin_y = 0;
    SDL_GetWindowPosition(window->sdl, &origin_x, &origin_y);
    if (x != nullptr) {
        *x = desktop_x - origin_x;
    }
    if (y != nullptr) {
        *y = desktop_y - origin_y;
    }
}

}  // namespace platform
