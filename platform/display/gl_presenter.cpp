// Presenting the retained frame through GL while the context lives.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/display/display_hooks.h"
#include "platform/display/presenter.h"
#include "platform/display/presenter_internal.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_reset_status.h"
#include "platform/gl/gl_surface.h"
#include "platform/window/sdl_main_window.h"

namespace platform {
namespace {

// The window's framebuffer as the window will show it, for the swap log.
SwappedPicture ReadWindowFramebuffer(int width, int height) {
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(width) * height);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    SwappedPicture picture{width, height, std::vector<std::uint32_t>(rows.size())};
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = rows.data() + static_cast<std::size_t>(height - 1 - y) * width;
        for (int x = 0; x < width; ++x) {
            picture.pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFF;
        }
    }
    return picture;
}

}  // namespace

int ShowFrameThroughGl() {
    // A frame drawn on a context the driver lost is never shown, whichever of its draws the loss
    // came before: the window keeps the last good picture until the rebuild draws it whole.
    if (AskGlContextLost()) {
        return -1;
    }
    SDL_Window* window = CurrentSdlWindow();
    GlSurface* gpu = FrameGpuCopy();
    if (window == nullptr || gpu == nullptr) {
        return -1;
    }
    const GLuint framebuffer = SurfaceFramebuffer(gpu);
    if (framebuffer == 0) {
        return -1;
    }
    SyncForGpu(gpu);
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    const DisplayRect layout = FrameLayout(width, height);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Viewport(0, 0, width, height);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    // The frame's first row is its top; the window's first row is its bottom.
    gl.BlitFramebuffer(0, 0, gpu->width, gpu->height, layout.left, height - layout.top,
                       layout.right, height - layout.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    CheckGlErrors("present");
    if (IsRecordingGlSwaps()) {
        GlSwapLog().push_back(ReadWindowFramebuffer(width, height));
    }
    SDL_GL_SwapWindow(window);
    return 0;
}

}  // namespace platform
