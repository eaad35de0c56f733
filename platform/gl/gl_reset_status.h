#pragma once

// Whether the driver lost the GL context: a GPU reset, or a suspend that drops video memory,
// ends a context made with reset notification, and the driver's reset status tells it. Nothing
// made on a lost context is left; the next AcquireGlContext makes a new one in its place. Main
// thread only.

#include <SDL.h>

namespace platform {

// A context on the window that the driver tells of a reset (robust access with it) where the
// driver offers one, else a plain context; null when neither can be made.
SDL_GLContext CreateContextWithResetNotification(SDL_Window* window);
// Learns how the context just made current tells of a reset; its entry points are loaded.
void BeginResetStatus();
// Forgets the released context's status.
void EndResetStatus();

// True once the driver reported the context lost. Until then each call asks the driver's reset
// status, one cheap query, where the context tells of a reset (none where it cannot); then it
// is kept until the context is released.
bool AskGlContextLost();
// The last answer of AskGlContextLost, asking nothing.
bool IsGlContextKnownLost();

}  // namespace platform
