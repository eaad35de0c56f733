// GPU copies of the display stand-in's surfaces: which surfaces have one, and their coming and
// going with the GL context.
#include "platform/display/display_internal.h"
#include "platform/display/presenter.h"
#include "platform/display/presenter_internal.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/gl_surface.h"

namespace platform {
namespace {

// Surfaces a 3D device samples or draws into.
bool WantsGpuCopy(const DisplaySurface* surface) {
    return !IsPrimary(surface) && (surface->caps & (kCapsTexture | kCaps3DDevice)) != 0 &&
           (surface->caps & kCapsVideoMemory) != 0 && (surface->caps & kCapsZBuffer) == 0;
}

// Every byte of a lost pixel is this one, as in video memory lost (display_surface.cpp).
constexpr std::uint32_t kScrambledPixel = 0xA5A5A5A5;

void Scramble(GlSurface* gpu) {
    if (gpu != nullptr) {
        FillGlSurface(gpu, {0, 0, gpu->width, gpu->height}, kScrambledPixel);
    }
}

void DetachGpuCopies() {
    ForEachDisplaySurface([](DisplaySurface* surface) {
        if (surface->gpu != nullptr) {
            SyncWholeForCpu(surface->gpu);
            DeleteGlSurface(surface->gpu);
            surface->gpu = nullptr;
        }
    });
    DetachFrameGpuCopy();
}

}  // namespace

GlSurface* GpuCopyOf(DisplaySurface* surface) {
    if (IsPrimary(surface)) {
        return (surface->caps & kCapsSystemMemory) == 0 ? FrameGpuCopy() : nullptr;
    }
    return surface->gpu;
}

DisplayRect LocalRect(const DisplaySurface* surface, const DisplayRect& rect) {
    if (!IsPrimary(surface)) {
        return rect;
    }
    const DisplayRect client = ReadClientArea();
    return {rect.left - client.left, rect.top - client.top, rect.right - client.left,
            rect.bottom - client.top};
}

GlSurface* MakeGpuCopy(DisplaySurface* surface) {
    if (surface->gpu == nullptr && HasGlContext() && WantsGpuCopy(surface)) {
        DetachGpuCopiesWhenGlEnds();
        WriteUnwrittenFill(surface);
        surface->gpu = CreateGlSurface(surface->width, surface->height, surface->format,
                                       surface->pixels.data(), surface->pitch);
        surface->still_zero = false;
    }
    return GpuCopyOf(surface);
}

void DetachGpuCopiesWhenGlEnds() {
    WhenGlContextEnds(&DetachGpuCopies);
}

void ScrambleGpuCopies() {
    ForEachDisplaySurface([](DisplaySurface* surface) { Scramble(surface->gpu); });
    Scramble(GetRetainedFrame().gpu);
}

}  // namespace platform
