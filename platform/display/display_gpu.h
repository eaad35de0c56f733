#pragma once

// What the display stand-in and the 3D stand-in share: the 3D interface the display hands out,
// and the GPU copies of the display's surfaces that the 3D device draws into and samples.

#include "platform/display/display.h"

namespace platform {

struct GlSurface;

// The 3D interface QueryDirect3D hands out: the installed maker's, else the OpenGL one; null
// when none can be made.
Direct3D* MakeDirect3D(DisplayObject* object);

// The GPU copy behind a surface's pixels: its own, or the presenter frame's for the primary;
// null without one.
GlSurface* GpuCopyOf(DisplaySurface* surface);
// The same, first made (its whole CPU buffer to go up) for a surface the 3D device may use and
// has not used yet while the GL context lives: only the surfaces drawn with cost GPU memory.
GlSurface* MakeGpuCopy(DisplaySurface* surface);
// A rectangle of the surface's coordinates (desktop ones for the primary) in its pixels'.
DisplayRect LocalRect(const DisplaySurface* surface, const DisplayRect& rect);
// Every surface of every live object gives up its GPU copy, its pixels back in the CPU buffer.
void DetachGpuCopies();
// The presenter frame's GPU copy taken back into the frame and given up.
void DetachFrameGpuCopy();
// The pixels of every GPU copy scrambled, as a driver that lost its context leaves them.
void ScrambleGpuCopies();

}  // namespace platform
