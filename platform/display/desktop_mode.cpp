// The desktop's mode, of the monitor the window lies on.
#include <SDL.h>

#include "platform/display/display.h"
#include "platform/window/sdl_main_window.h"
#include "platform/window/video_start.h"

namespace platform {
namespace {

int BitsOfFormat(Uint32 format) {
    if (SDL_BYTESPERPIXEL(format) == 4) {
        return 32;
    }
    const int bits = SDL_BITSPERPIXEL(format);
    return bits == 15 ? 16 : bits;
}

}  // namespace

DesktopMode ReadDesktopMode() {
    // A set display mode covers the desktop with the window: the desktop is then that mode.
    if (IsDisplayModeSet()) {
        const DisplayMode mode = ReadDisplayModeInForce();
        return {mode.width, mode.height, mode.bits};
    }
    const bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (started_here && StartVideo() != VideoStart::kStarted) {
        return {};
    }
    SDL_Window* window = CurrentSdlWindow();
    const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_DisplayMode mode{};
    DesktopMode desktop;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
        desktop = {mode.w, mode.h, BitsOfFormat(mode.format)};
    }
    if (started_here) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return desktop;
}

}  // namespace platform
