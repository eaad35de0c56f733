// Black over a part of the client area the window system asks to be painted, on the software
// route.
#include <SDL.h>

#include "platform/display/presenter.h"
#include "platform/gl/gl_context.h"
#include "platform/window/sdl_main_window.h"
#include "platform/x/game_window/window_loss.h"

namespace platform {

void FillClientBlack(int x, int y, int width, int height) {
    SDL_Window* window = CurrentSdlWindow();
    // Through GL the next frame shown covers the client area, bars and all.
    if (window == nullptr || HasGlContext() || IsWindowLost()) {
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return;
    }
    const SDL_Rect rect{x, y, width, height};
    SDL_FillRect(surface, &rect, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurfaceRects(window, &rect, 1);
}

}  // namespace platform
