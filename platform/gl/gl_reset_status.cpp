#include "platform/gl/gl_reset_status.h"

#include "platform/gl/gl_api.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_reset_hooks.h"

namespace platform {
namespace {

// The driver's reset status, where the context tells of a reset; null elsewhere.
PFNGLGETGRAPHICSRESETSTATUSPROC reset_status = nullptr;
bool lost = false;

// The name of the reset status's entry in the current context, null without one.
const char* ResetStatusEntry() {
    if (HasGlVersion(4, 5) || HasGlExtension("GL_KHR_robustness")) {
        return "glGetGraphicsResetStatus";
    }
    return HasGlExtension("GL_ARB_robustness") ? "glGetGraphicsResetStatusARB" : nullptr;
}

void RequestResetNotification(bool wanted) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, wanted ? SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG : 0);
    SDL_GL_SetAttribute(
        SDL_GL_CONTEXT_RESET_NOTIFICATION,
        wanted ? SDL_GL_CONTEXT_RESET_LOSE_CONTEXT : SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
}

}  // namespace

SDL_GLContext CreateContextWithResetNotification(SDL_Window* window) {
    RequestResetNotification(true);
    SDL_GLContext context = IsGlResetNotificationRefused() ? nullptr : SDL_GL_CreateContext(window);
    RequestResetNotification(false);
    return context != nullptr ? context : SDL_GL_CreateContext(window);
}

// A context whose driver never tells of a reset always reports none: it is not asked.
void BeginResetStatus() {
    EndResetStatus();
    const char* entry = ResetStatusEntry();
    if (entry == nullptr) {
        return;
    }
    GLint strategy = 0;
    gl.GetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    if (strategy == GL_LOSE_CONTEXT_ON_RESET) {
        reset_status =
            reinterpret_cast<PFNGLGETGRAPHICSRESETSTATUSPROC>(SDL_GL_GetProcAddress(entry));
    }
}

void EndResetStatus() {
    reset_status = nullptr;
    lost = false;
}

bool AskGlContextLost() {
    if (!lost && HasGlContext()) {
        lost = TakeSimulatedGlReset() || (reset_status != nullptr && reset_status() != GL_NO_ERROR);
    }
    return lost;
}

bool IsGlContextKnownLost() {
    return lost;
}

}  // namespace platform
