/*
 * Keeps a CPU pixel buffer and a GL texture of the same size in step. CPU writes widen the dirty
 * rectangle, which SyncForGpu uploads before any GPU use; GPU writes (fills, blits) set gpu_newer,
 * and SyncForCpu reads pixels back before the CPU looks at them. A framebuffer is made on the
 * texture the first time one is needed and is then reused for fills, blits and reads. The surface
 * does not free its pixel buffer: DeleteGlSurface removes only the GL objects and the record.
 */
#include "platform/gl/gl_surface.h"

#include <algorithm>

#include "platform/gl/gl_reset_status.h"

namespace platform {
namespace {

bool Empty(const DisplayRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Returns the bounding box of both, ignoring an empty side: {0,0,2,2} with {5,5,6,6} gives
// {0,0,6,6}, so an upload may cover pixels that were never written.
DisplayRect Union(const DisplayRect& a, const DisplayRect& b) {
    if (Empty(a)) {
        return b;
    }
    if (Empty(b)) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// The result can be empty: left 300 on a 256-wide surface gives left 300 and right 256.
DisplayRect Clipped(const GlSurface& surface, const DisplayRect& rect) {
    return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, surface.width),
            std::min(rect.bottom, surface.height)};
}

std::uint8_t* At(const GlSurface& surface, int x, int y) {
    return surface.pixels + y * surface.pitch + x * surface.format.bytes;
}

void Upload(GlSurface* surface, const DisplayRect& rect) {
    gl.BindTexture(GL_TEXTURE_2D, surface->texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row length is the pitch in pixels, e.g. pitch 1024 with 2-byte pixels gives 512; alignment 1
    // lets rows start on any byte.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / surface->format.bytes);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, surface->format.format, surface->format.type,
                     At(*surface, rect.left, rect.top));
    // Set back to 0 so that a later upload with tightly packed rows is not read with this pitch.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

std::uint64_t read_backs = 0;

void ReadBack(GlSurface* surface, const DisplayRect& rect) {
    const GLuint framebuffer = SurfaceFramebuffer(surface);
    // A surface that cannot be a framebuffer is not read, and its CPU buffer keeps its old pixels.
    if (framebuffer == 0) {
        return;
    }
    ++read_backs;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ROW_LENGTH, surface->pitch / surface->format.bytes);
    gl.ReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                  surface->format.format, surface->format.type, At(*surface, rect.left, rect.top));
    gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
}

}  // namespace

GlSurface* CreateGlSurface(int width, int height, const DdPixelFormat& format, std::uint8_t* pixels,
                           int pitch) {
    GlPixelFormat gl_format;
    if (!GlFormatOf(format, &gl_format) || width < 1 || height < 1) {
        return nullptr;
    }
    auto* surface = new GlSurface;
    surface->width = width;
    surface->height = height;
    surface->dd = format;
    surface->format = gl_format;
    surface->pixels = pixels;
    surface->pitch = pitch;
    gl.GenTextures(1, &surface->texture);
    gl.BindTexture(GL_TEXTURE_2D, surface->texture);
    // Only level 0 exists, so the texture is complete without mipmaps.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (gl_format.unused_alpha) {
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    }
    gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl_format.internal_format), width, height, 0,
                  gl_format.format, gl_format.type, nullptr);
    // The texture was allocated without data, so the whole CPU buffer is marked to go up on the
    // first sync.
    surface->dirty = {0, 0, width, height};
    return surface;
}

void DeleteGlSurface(GlSurface* surface) {
    if (surface == nullptr) {
        return;
    }
    if (surface->framebuffer != 0) {
        gl.DeleteFramebuffers(1, &surface->framebuffer);
    }
    gl.DeleteTextures(1, &surface->texture);
    delete surface;
}

void SyncForGpu(GlSurface* surface) {
    if (!Empty(surface->dirty)) {
        Upload(surface, surface->dirty);
        surface->dirty = {};
    }
}

// A lost context's textures hold nothing: the CPU buffer keeps what it had.
void SyncForCpu(GlSurface* surface, const DisplayRect& rect) {
    // There is nothing to read when the GPU copy holds no newer pixels.
    if (!surface->gpu_newer || IsGlContextKnownLost()) {
        return;
    }
    const DisplayRect part = Clipped(*surface, rect);
    if (Empty(part)) {
        return;
    }
    // What the CPU wrote goes up first, so that reading back does not undo it.
    SyncForGpu(surface);
    ReadBack(surface, part);
    // Only a whole-surface read clears gpu_newer: reading {0,0,64,32} of a 64×64 surface leaves it
    // set for the other half.
    if (part.left == 0 && part.top == 0 && part.right == surface->width &&
        part.bottom == surface->height) {
        surface->gpu_newer = false;
    }
}

void SyncWholeForCpu(GlSurface* surface) {
    SyncForCpu(surface, {0, 0, surface->width, surface->height});
}

void NoteCpuWrite(GlSurface* surface, const DisplayRect& rect) {
    surface->dirty = Union(surface->dirty, Clipped(*surface, rect));
}

void NoteGpuWrite(GlSurface* surface) {
    surface->gpu_newer = true;
}

GLuint SurfaceFramebuffer(GlSurface* surface) {
    // The framebuffer is made once and cached; an incomplete one is deleted and 0 is returned, and
    // the next call tries again. Making one changes the GL_FRAMEBUFFER binding, so callers bind
    // what they need afterwards.
    if (surface->framebuffer == 0) {
        gl.GenFramebuffers(1, &surface->framebuffer);
        gl.BindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                surface->texture, 0);
        if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            gl.DeleteFramebuffers(1, &surface->framebuffer);
            surface->framebuffer = 0;
        }
    }
    return surface->framebuffer;
}

void FillGlSurface(GlSurface* surface, const DisplayRect& rect, std::uint32_t value) {
    const DisplayRect part = Clipped(*surface, rect);
    const GLuint framebuffer = SurfaceFramebuffer(surface);
    if (Empty(part) || framebuffer == 0) {
        return;
    }
    // Pending CPU writes go up first; if they were uploaded after the clear, they would overwrite
    // it.
    SyncForGpu(surface);
    float rgba[4];
    UnpackPixel(surface->dd, value, rgba);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(part.left, part.top, part.right - part.left, part.bottom - part.top);
    // All channels are unmasked so that an earlier colour mask cannot leave some of them
    // unwritten.
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    NoteGpuWrite(surface);
}

void BlitGlSurface(GlSurface* to, const DisplayRect& to_rect, GlSurface* from,
                   const DisplayRect& from_rect) {
    const GLuint read = SurfaceFramebuffer(from);
    const GLuint draw = SurfaceFramebuffer(to);
    if (read == 0 || draw == 0) {
        return;
    }
    // Both surfaces are uploaded first: the source so the copy sees its CPU writes, and the target
    // so a later upload does not cover the copied pixels.
    SyncForGpu(from);
    SyncForGpu(to);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, read);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    // FillGlSurface leaves scissoring on, and the scissor test would cut the blit.
    gl.Disable(GL_SCISSOR_TEST);
    // The rectangles are not clipped here; when their sizes differ, the copy is scaled with
    // nearest sampling.
    gl.BlitFramebuffer(from_rect.left, from_rect.top, from_rect.right, from_rect.bottom,
                       to_rect.left, to_rect.top, to_rect.right, to_rect.bottom,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    NoteGpuWrite(to);
}

// Counts the glReadPixels calls made since start; the count is never reset.
std::uint64_t GlReadBackCount() {
    return read_backs;
}

}  // namespace platform
