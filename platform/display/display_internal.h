#pragma once

// The records behind the display stand-in's handles, shared by its source files.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/display_gpu.h"
#include "platform/display/zeroed_bytes.h"

namespace platform {

struct GlSurface;

struct DisplayPalette {
    DisplayObject* object = nullptr;
    DisplayPaletteEntry entries[256];
};

struct DisplayClipper {
    DisplayObject* object = nullptr;
    Window* window = nullptr;
};

struct DisplaySurface {
    DisplayObject* object = nullptr;
    std::uint32_t caps = 0;
    int width = 0;
    int height = 0;
    int pitch = 0;
    DdPixelFormat format;
    int z_bits = 0;
    // The pixels of every surface but the primary, whose pixels are the presenter's frame.
    ZeroedBytes pixels;
    // The pixels are still the zeros the surface was made with, and it has no GPU copy: a fill
    // with 0 has nothing to write.
    bool still_zero = true;
    // A fill of the whole surface not yet written into its pixels: ViewOf and the GPU copy's
    // making write it first, so that a surface filled and released unused never touches them.
    std::optional<std::uint32_t> unwritten_fill;
    bool lost = false;
    int lock_depth = 0;
    // A lock open for writing: the primary shows what was written when it is unlocked.
    bool locked_for_writing = false;
    // What the open locks cover, in the surface's own coordinates.
    DisplayRect locked_rect;
    // The GPU copy of a texture or 3D-device surface in video memory, made when the 3D device
    // first draws into or samples it, while the GL context lives.
    GlSurface* gpu = nullptr;
    bool has_source_key = false;
    ColourKey source_key;
    DisplayPalette* palette = nullptr;
    DisplayClipper* clipper = nullptr;
    std::vector<DisplaySurface*> attached;
    // The front of a flip chain owns its back buffer.
    DisplaySurface* chain_owner = nullptr;
    bool draw_context_open = false;
};

struct DisplayObject {
    Window* window = nullptr;
    std::uint32_t cooperative_level = 0;
    std::vector<DisplaySurface*> surfaces;
    std::vector<DisplayClipper*> clippers;
    std::vector<DisplayPalette*> palettes;
    // The 3D interfaces made from the object and not yet released, each with its release.
    std::vector<std::pair<Direct3D*, void (*)(Direct3D*)>> direct3d_objects;
};

// The display format for a depth (32 X8R8G8B8, 16 R5G6B5, 8 palette), before any forcing.
DdPixelFormat DisplayFormatForBits(int bits);
// The format of the display now, forced or not.
DdPixelFormat CurrentDisplayFormat();
int BytesPerPixelOf(const DdPixelFormat& format);

bool IsPrimary(const DisplaySurface* surface);

// What an operation addresses of a surface: the rectangle its coordinates may name (the
// client area in desktop coordinates for the primary, the surface's size otherwise) and where
// those pixels lie (the presenter's frame for the primary, brought to the client size first).
struct SurfaceView {
    DisplayRect bounds;
    std::uint8_t* pixels = nullptr;
    int pitch = 0;
    int bytes_per_pixel = 0;

    std::uint8_t* At(int x, int y) const {
        return pixels + (y - bounds.top) * pitch + (x - bounds.left) * bytes_per_pixel;
    }
};
SurfaceView ViewOf(DisplaySurface* surface);
// Writes the surface's unwritten fill into its pixels.
void WriteUnwrittenFill(DisplaySurface* surface);
// Shows a rectangle of the primary (desktop coordinates) that was written.
void ShowPrimaryRect(const DisplayRect& rect);

bool RectInside(const DisplayRect& rect, const DisplayRect& bounds);
bool RectEmpty(const DisplayRect& rect);
DisplayRect IntersectRects(const DisplayRect& a, const DisplayRect& b);

// Calls `visit` for every surface of every live object.
void ForEachDisplaySurface(void (*visit)(DisplaySurface* surface));

// Every video-memory surface of the object, or of every live object, loses its memory.
void LoseVideoMemorySurfaces(DisplayObject* object);
void LoseVideoMemorySurfaces();

}  // namespace platform
