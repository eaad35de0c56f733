// Surfaces of the display stand-in: creation with the display's defaults, flip chains and
// attachments, locks, colour keys, loss and restore, palettes and clippers.
#include <algorithm>

#include "platform/display/display_hooks.h"
#include "platform/display/display_internal.h"
#include "platform/display/presenter.h"
#include "platform/display/surface_fill.h"
#include "platform/gl/gl_surface.h"

namespace platform {
namespace {

// Written into every pixel byte of a video-memory surface when it loses its memory.
constexpr std::uint8_t kScrambledByte = 0xA5;
// A width or height above this value, or below 1, fails creation.
constexpr int kLargestSide = 65535;

// Surfaces that default to video memory.
constexpr std::uint32_t kVideoMemoryKinds = kCapsPrimary | kCaps3DDevice | kCapsTexture;

// FourCC formats are refused. A 24-bit surface format is accepted here even though 24 bits is not
// a display mode.
bool IsSupportedFormat(const DdPixelFormat& format) {
    if ((format.flags & kPixelFormatFourCc) != 0) {
        return false;
    }
    const std::uint32_t bits = format.rgb_bit_count;
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Null when the pixels' memory cannot be had.
DisplaySurface* NewSurface(DisplayObject* object, std::uint32_t caps, int width, int height,
                           const DdPixelFormat& format) {
    // The primary gets no pixel memory and a pitch of 0, since its pixels are the presenter's
    // frame. A surface is added to the object only once its memory exists.
    auto* surface = new DisplaySurface;
    surface->object = object;
    surface->caps = caps;
    surface->width = width;
    surface->height = height;
    surface->format = format;
    if ((caps & kCapsPrimary) == 0) {
        // Rows are rounded up to a multiple of 4 bytes. For example, width 3 at 3 bytes per pixel
        // is 9 bytes, which rounds up to a pitch of 12.
        surface->pitch = (width * BytesPerPixelOf(format) + 3) & ~3;
        surface->pixels = ZeroedBytes(static_cast<std::size_t>(surface->pitch) * height);
        if (surface->pixels.data() == nullptr) {
            delete surface;
            return nullptr;
        }
    }
    object->surfaces.push_back(surface);
    return surface;
}

std::uint32_t WithMemoryDefault(std::uint32_t caps) {
    // An explicit memory bit is kept as given. Otherwise primary, 3D-device and texture surfaces
    // default to video memory and all others to system memory.
    if ((caps & (kCapsVideoMemory | kCapsSystemMemory)) != 0) {
        return caps;
    }
    return caps | ((caps & kVideoMemoryKinds) != 0 ? kCapsVideoMemory : kCapsSystemMemory);
}

// Sizes the presenter's frame to the client area in the display format in force.
void EnsureFrame() {
    const DisplayRect client = ReadClientArea();
    ConfigureRetainedFrame(client.right - client.left, client.bottom - client.top,
                           CurrentDisplayFormat());
}

}  // namespace

bool IsPrimary(const DisplaySurface* surface) {
    return (surface->caps & kCapsPrimary) != 0;
}

SurfaceView ViewOf(DisplaySurface* surface) {
    // Any pending whole-surface fill is written first, so whoever reads or writes through the view
    // sees it.
    if (!IsPrimary(surface)) {
        WriteUnwrittenFill(surface);
        return {{0, 0, surface->width, surface->height},
                surface->pixels.data(),
                surface->pitch,
                BytesPerPixelOf(surface->format)};
    }
    // The primary's frame is resized to the client area on each call. Its bounds are in desktop
    // coordinates, so At subtracts the client origin.
    const DisplayRect client = ReadClientArea();
    ConfigureRetainedFrame(client.right - client.left, client.bottom - client.top, surface->format);
    RetainedFrame& frame = GetRetainedFrame();
    return {client, frame.pixels.data(), frame.pitch, BytesPerPixelOf(surface->format)};
}

void WriteUnwrittenFill(DisplaySurface* surface) {
    if (surface->unwritten_fill.has_value()) {
        const std::uint32_t value = *surface->unwritten_fill;
        // Reset before filling: FillPixels is handed ViewOf(surface), which calls back into this
        // function. With the fill already cleared, that nested call does nothing.
        surface->unwritten_fill.reset();
        FillPixels(ViewOf(surface), {0, 0, surface->width, surface->height}, value);
    }
}

void ShowPrimaryRect(const DisplayRect& rect) {
    const DisplayRect client = ReadClientArea();
    // Example: client at (100,50) and rect (100,50,740,530) gives frame-local (0,0,640,480).
    const DisplayRect local{rect.left - client.left, rect.top - client.top,
                            rect.right - client.left, rect.bottom - client.top};
    ShowRetainedFrame(&local);
}

bool RectInside(const DisplayRect& rect, const DisplayRect& bounds) {
    // Also refuses inverted rectangles. A zero-size rectangle on the edge of the bounds counts as
    // inside.
    return rect.left >= bounds.left && rect.top >= bounds.top && rect.right <= bounds.right &&
           rect.bottom <= bounds.bottom && rect.left <= rect.right && rect.top <= rect.bottom;
}

bool RectEmpty(const DisplayRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

DisplayRect IntersectRects(const DisplayRect& a, const DisplayRect& b) {
    // Disjoint inputs give an inverted result, which RectEmpty reports as empty.
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void LoseVideoMemorySurfaces(DisplayObject* object) {
    for (DisplaySurface* surface : object->surfaces) {
        // Only video-memory surfaces are touched. `lost` stays set until RestoreSurface, and the
        // pixels keep the scrambled bytes after that.
        if ((surface->caps & kCapsVideoMemory) != 0) {
            surface->lost = true;
            surface->still_zero = false;
            // The pending fill is dropped because the contents it would have set are gone.
            // still_zero is cleared because the pixels are no longer zeros.
            surface->unwritten_fill.reset();
            std::fill(surface->pixels.begin(), surface->pixels.end(), kScrambledByte);
            // The GPU copy is lost with it: the scrambled pixels go up at its next use.
            if (surface->gpu != nullptr) {
                surface->gpu->gpu_newer = false;
                NoteCpuWrite(surface->gpu, {0, 0, surface->width, surface->height});
            }
        }
    }
}

int CreateSurface(DisplayObject* object, const SurfaceDescription& description,
                  DisplaySurface** out) {
    NoteDisplayCall("CreateSurface");
    *out = nullptr;
    // A description without kDescCaps makes an offscreen plain surface.
    const std::uint32_t requested =
        (description.fields & kDescCaps) != 0 ? description.caps : kCapsOffscreenPlain;
    // Overlays are refused. A forced failure is checked against the caps as requested, before the
    // memory default is added.
    if ((requested & kCapsOverlay) != 0 ||
        TakeDisplayFailure(DisplayOperation::kCreateSurface, requested)) {
        return kDisplayUnsupported;
    }
    const std::uint32_t caps = WithMemoryDefault(requested);
    // A primary ignores the description's size and format and takes those of the mode in force.
    if ((caps & kCapsPrimary) != 0) {
        EnsureFrame();
        const DisplayMode mode = ReadDisplayModeInForce();
        DisplaySurface* front = NewSurface(object, caps, mode.width, mode.height, mode.format);
        // One back buffer is made for any positive count. It has fixed caps and the same size and
        // format as the front.
        if ((caps & kCapsFlip) != 0 && description.back_buffer_count > 0) {
            DisplaySurface* back =
                NewSurface(object, kCapsBackBuffer | kCaps3DDevice | kCapsVideoMemory, mode.width,
                           mode.height, mode.format);
            if (back == nullptr) {
                // Releasing the front also removes it from the object, so a failed creation leaves
                // nothing behind.
                ReleaseSurface(front);
                return kDisplayFailed;
            }
            // Ownership makes ReleaseSurface of the front release this back buffer too.
            back->chain_owner = front;
            front->attached.push_back(back);
        }
        *out = front;
        return kDisplayOk;
    }
    const int width = description.width;
    const int height = description.height;
    // Both the width and height fields must be present, with each side from 1 to 65535.
    if ((description.fields & (kDescWidth | kDescHeight)) != (kDescWidth | kDescHeight) ||
        width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
        return kDisplayFailed;
    }
    DdPixelFormat format = CurrentDisplayFormat();
    int z_bits = 0;
    // A depth surface gets the 16-bit depth format, whatever pixel format the description gives.
    if ((caps & kCapsZBuffer) != 0) {
        format = {32, kPixelFormatZBuffer, 0, 16, 0, 0, 0, 0};
        z_bits = 16;
    } else if ((description.fields & kDescPixelFormat) != 0) {
        if (!IsSupportedFormat(description.format)) {
            return kDisplayUnsupported;
        }
        format = description.format;
    }
    DisplaySurface* surface = NewSurface(object, caps, width, height, format);
    if (surface == nullptr) {
        return kDisplayFailed;
    }
    surface->z_bits = z_bits;
    if ((description.fields & kDescColourKey) != 0) {
        surface->has_source_key = true;
        surface->source_key = description.source_key;
    }
    *out = surface;
    return kDisplayOk;
}

void ReleaseSurface(DisplaySurface* surface) {
    if (surface == nullptr) {
        return;
    }
    DisplayObject* object = surface->object;
    // Owned back buffers go first. The list is copied because each nested release edits
    // surface->attached through the erase loop below.
    for (DisplaySurface* attached : std::vector<DisplaySurface*>(surface->attached)) {
        if (attached->chain_owner == surface) {
            ReleaseSurface(attached);
        }
    }
    // Surfaces attached without ownership are only detached, and this surface is removed from
    // every other surface's list. Its palette and clipper are left alive.
    for (DisplaySurface* other : object->surfaces) {
        std::erase(other->attached, surface);
    }
    std::erase(object->surfaces, surface);
    DeleteGlSurface(surface->gpu);
    delete surface;
}

int GetSurfaceDescription(const DisplaySurface* surface, SurfaceDescription* description) {
    *description = SurfaceDescription{};
    description->fields = kDescCaps | kDescWidth | kDescHeight | kDescPitch | kDescPixelFormat;
    description->caps = surface->caps;
    description->width = surface->width;
    description->height = surface->height;
    // The primary reports the presenter frame's pitch. Back-buffer count and colour key are not
    // reported.
    description->pitch = IsPrimary(surface) ? GetRetainedFrame().pitch : surface->pitch;
    description->format = surface->format;
    description->z_bits = surface->z_bits;
    return kDisplayOk;
}

std::uint32_t GetSurfaceCaps(const DisplaySurface* surface) {
    return surface->caps;
}

int GetSurfacePixelFormat(const DisplaySurface* surface, DdPixelFormat* format) {
    *format = surface->format;
    return kDisplayOk;
}

int LockSurface(DisplaySurface* surface, const DisplayRect* rect, SurfaceDescription* description,
                std::uint32_t flags) {
    NoteDisplayCall("LockSurface");
    // Loss is checked before a forced failure, so a lost surface reports kDisplaySurfaceLost.
    if (surface->lost) {
        return kDisplaySurfaceLost;
    }
    if (TakeDisplayFailure(DisplayOperation::kLock)) {
        return kDisplayFailed;
    }
    const SurfaceView view = ViewOf(surface);
    // For the primary, a given rect is in desktop coordinates and must lie inside the client area.
    const DisplayRect area = rect != nullptr ? *rect : view.bounds;
    if (!RectInside(area, view.bounds)) {
        return kDisplayInvalidRect;
    }
    const DisplayRect local = LocalRect(surface, area);
    if (GlSurface* gpu = GpuCopyOf(surface); gpu != nullptr) {
        // The GPU copy's newer pixels for the locked area are brought down before the pointer is
        // handed out.
        SyncForCpu(gpu, local);
    }
    GetSurfaceDescription(surface, description);
    description->fields |= kDescPixels;
    description->pixels = view.At(area.left, area.top);
    description->pitch = view.pitch;
    // Nested locks widen the record to the bounding box. For example, (0,0,10,10) then
    // (20,5,30,15) gives (0,0,30,15).
    surface->locked_rect = surface->lock_depth == 0
                               ? local
                               : DisplayRect{std::min(surface->locked_rect.left, local.left),
                                             std::min(surface->locked_rect.top, local.top),
                                             std::max(surface->locked_rect.right, local.right),
                                             std::max(surface->locked_rect.bottom, local.bottom)};
    ++surface->lock_depth;
    // Any lock that is not read-only counts as a write and clears still_zero, even if nothing is
    // then written.
    if ((flags & kLockReadOnly) == 0) {
        surface->locked_for_writing = true;
        surface->still_zero = false;
    }
    return kDisplayOk;
}

int UnlockSurface(DisplaySurface* surface) {
    NoteDisplayCall("UnlockSurface");
    if (surface->lock_depth == 0) {
        return kDisplayFailed;
    }
    --surface->lock_depth;
    // Only the outermost unlock publishes. The GPU copy learns of the whole bounding box, and the
    // primary shows its entire client area, not just the locked part.
    if (surface->lock_depth == 0 && surface->locked_for_writing) {
        if (GlSurface* gpu = GpuCopyOf(surface); gpu != nullptr) {
            NoteCpuWrite(gpu, surface->locked_rect);
        }
        if (IsPrimary(surface)) {
            ShowPrimaryRect(ViewOf(surface).bounds);
        }
    }
    if (surface->lock_depth == 0) {
        surface->locked_for_writing = false;
    }
    return kDisplayOk;
}

int IsSurfaceLost(const DisplaySurface* surface) {
    return surface->lost ? kDisplaySurfaceLost : kDisplayOk;
}

int RestoreSurface(DisplaySurface* surface) {
    NoteDisplayCall("RestoreSurface");
    // Only clears the flag.
    surface->lost = false;
    return kDisplayOk;
}

int SetSurfaceColourKey(DisplaySurface* surface, std::uint32_t flags, const ColourKey* key) {
    // Only source-blt keys are supported. A null key removes the key.
    if ((flags & kColourKeySourceBlt) == 0) {
        return kDisplayUnsupported;
    }
    surface->has_source_key = key != nullptr;
    surface->source_key = key != nullptr ? *key : ColourKey{};
    return kDisplayOk;
}

int GetSurfaceColourKey(const DisplaySurface* surface, ColourKey* key) {
    if (!surface->has_source_key) {
        // With no key set, `key` is left untouched.
        return kDisplayNotFound;
    }
    *key = surface->source_key;
    return kDisplayOk;
}

int GetAttachedSurface(DisplaySurface* surface, std::uint32_t caps, DisplaySurface** out) {
    for (DisplaySurface* attached : surface->attached) {
        // Returns the first attachment whose caps contain every requested bit, so caps 0 matches
        // the first attachment.
        if ((attached->caps & caps) == caps) {
            *out = attached;
            return kDisplayOk;
        }
    }
    *out = nullptr;
    return kDisplayNotFound;
}

int AddAttachedSurface(DisplaySurface* surface, DisplaySurface* attached) {
    // Self and duplicate attachments are refused. The attachment is not owned, so releasing
    // `surface` only detaches it.
    if (attached == surface ||
        std::ranges::find(surface->attached, attached) != surface->attached.end()) {
        return kDisplayFailed;
    }
    surface->attached.push_back(attached);
    return kDisplayOk;
}

int DeleteAttachedSurface(DisplaySurface* surface, DisplaySurface* attached) {
    // Only this surface's list is searched.
    if (std::erase(surface->attached, attached) == 0) {
        return kDisplayNotFound;
    }
    return kDisplayOk;
}

int EnumAttachedSurfaces(DisplaySurface* surface, AttachedSurfaceVisitor visit, void* context) {
    // Walks a copy, so the visitor may attach or detach. A return of 0 stops the walk.
    for (DisplaySurface* attached : std::vector<DisplaySurface*>(surface->attached)) {
        if (visit(attached, context) == 0) {
            break;
        }
    }
    return kDisplayOk;
}

int SetSurfacePalette(DisplaySurface* surface, DisplayPalette* palette) {
    surface->palette = palette;
    // Only a primary passes its palette to the presenter. Setting a null palette leaves the
    // presenter's palette as it was.
    if (IsPrimary(surface) && palette != nullptr) {
        SetRetainedFramePalette(palette->entries);
    }
    return kDisplayOk;
}

int SetSurfaceClipper(DisplaySurface* surface, DisplayClipper* clipper) {
    // Stored as given without ownership. ReleaseClipper clears this pointer.
    surface->clipper = clipper;
    return kDisplayOk;
}

int CreateClipper(DisplayObject* object, DisplayClipper** out) {
    NoteDisplayCall("CreateClipper");
    // On a forced failure, *out is null. A clipper belongs to its object and is released with it.
    if (TakeDisplayFailure(DisplayOperation::kClipper)) {
        *out = nullptr;
        return kDisplayFailed;
    }
    *out = new DisplayClipper{object, nullptr};
    object->clippers.push_back(*out);
    return kDisplayOk;
}

int SetClipperWindow(DisplayClipper* clipper, Window* window) {
    clipper->window = window;
    return kDisplayOk;
}

void ReleaseClipper(DisplayClipper* clipper) {
    if (clipper == nullptr) {
        return;
    }
    // References from the object's surfaces are cleared before deletion, so none is left pointing
    // at freed memory.
    for (DisplaySurface* surface : clipper->object->surfaces) {
        if (surface->clipper == clipper) {
            surface->clipper = nullptr;
        }
    }
    std::erase(clipper->object->clippers, clipper);
    delete clipper;
}

int CreatePalette(DisplayObject* object, std::uint32_t caps, const DisplayPaletteEntry* entries,
                  DisplayPalette** out) {
    *out = nullptr;
    // Only 8-bit palettes are made. Exactly 256 entries are read from `entries`.
    if ((caps & kPalette8Bit) == 0) {
        return kDisplayUnsupported;
    }
    auto* palette = new DisplayPalette;
    palette->object = object;
    std::copy(entries, entries + 256, palette->entries);
    object->palettes.push_back(palette);
    *out = palette;
    return kDisplayOk;
}

int SetPaletteEntries(DisplayPalette* palette, int first, int count,
                      const DisplayPaletteEntry* entries) {
    // The range must fit in 256 entries: first 250 with count 6 reaches 256 and passes, while
    // count 7 fails.
    if (first < 0 || count < 0 || first + count > 256) {
        return kDisplayFailed;
    }
    std::copy(entries, entries + count, palette->entries + first);
    // The whole table is passed again to the presenter for each primary that uses this palette.
    for (DisplaySurface* surface : palette->object->surfaces) {
        if (surface->palette == palette && IsPrimary(surface)) {
            SetRetainedFramePalette(palette->entries);
        }
    }
    return kDisplayOk;
}

int GetPaletteEntries(const DisplayPalette* palette, int first, int count,
                      DisplayPaletteEntry* entries) {
    // Same range rule as SetPaletteEntries.
    if (first < 0 || count < 0 || first + count > 256) {
        return kDisplayFailed;
    }
    std::copy(palette->entries + first, palette->entries + first + count, entries);
    return kDisplayOk;
}

void ReleasePalette(DisplayPalette* palette) {
    if (palette == nullptr) {
        return;
    }
    // Surfaces using the palette lose it. The presenter's palette is left as it was.
    for (DisplaySurface* surface : palette->object->surfaces) {
        if (surface->palette == palette) {
            surface->palette = nullptr;
        }
    }
    std::erase(palette->object->palettes, palette);
    delete palette;
}

}  // namespace platform
