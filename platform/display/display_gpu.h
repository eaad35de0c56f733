#pragma once

// What the display stand-in and the 3D stand-in share: the 3D interface the display hands out,
// and the GPU copies of the display's surfaces that the 3D device draws into and samples.

#include "platform/display/display.h"

namespace platform {

struct GlSurface;

// A 3D interface made from the object goes with it: the object's release calls `release` on
// each one not released before.
void KeepDirect3DWith(DisplayObject* object, Direct3D* direct3d, void (*release)(Direct3D*));
// The 3D interface is released: no object keeps it any longer.
void ForgetDirect3D(Direct3D* direct3d);

// The GPU copy behind a surface's pixels: its own, or the presenter frame's for the primary;
// null without one.
GlSurface* GpuCopyOf(DisplaySurface* surface);
// The same, first made (its whole CPU buffer to go up) for a surface the 3D device may use and
// has not used yet while the GL context lives: only the surfaces drawn with cost GPU memory.
GlSurface* MakeGpuCopy(DisplaySurface* surface);
// A rectangle of the surface's coordinates (desktop ones for the primary) in its pixels'.
DisplayRect LocalRect(const DisplaySurface* surface, const DisplayRect& rect);
// Asked for as a GPU copy is made: when the GL context ends, every surface of every live object
// and the presenter frame give up their GPU copies, their pixels back in the CPU buffers.
void DetachGpuCopiesWhenGlEnds();
// The presenter frame's GPU copy taken back into the frame and given up.
void DetachFrameGpuCopy();
// The pixels of every GPU copy scrambled, as a driver that lost its context leaves them.
void ScrambleGpuCopies();

}  // namespace platform
