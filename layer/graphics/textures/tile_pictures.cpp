// Pictures into texture tiles: a picture, a rectangle of it or a movie frame written into the
// tiles it covers; fills; and the restore of lost tile textures.
#include <algorithm>

#include "layer/core/lifecycle/fatal_stop.h"
#include "layer/core/log/layer_log.h"
#include "layer/graphics/devices_3d/device_state.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/devices_3d/direct3d_texts.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/textures/texture_tiles.h"
#include "layer/softrender/pixels/pixel_conversion.h"

namespace layer {

// The description asks for a texture in system memory with the data's width, height and pixel
// format. Returns the platform's CreateSurface result.
int CreateWorkTexture(const SurfaceData& data, platform::DisplaySurface** surface) {
    platform::SurfaceDescription description;
    description.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight |
                         platform::kDescPixelFormat;
    description.caps = platform::kCapsTexture | platform::kCapsSystemMemory;
    description.width = data.Width;
    description.height = data.Height;
    description.format = GetTextureFormat(data.FormatIndex)->dd;
    return platform::CreateSurface(direct_draw.object->display, description, surface);
}

namespace {

// Disjoint rectangles give an inverted result, which IsEmpty reports.
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const Rect& rect) {
    // A zero or negative width or height counts as empty.
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Whether the transparent colour becomes alpha 0: a texture with alpha bits, and a picture
// without alpha of its own.
int TransparentToAlpha(const PictureSource& picture, const PixelFormat& texture, int transparent) {
    return transparent != 0 && texture.alpha_mask != 0 && picture.alpha == nullptr &&
                   picture.colour->format.alpha_mask == 0
               ? 1
               : 0;
}

// The alpha image's pixels, pitch and format are passed only when the picture has one, otherwise
// null or 0. The pixels are written at (x, y) of the locked area.
int Convert(std::uint8_t* pixels, int pitch, const PixelFormat& format,
            const PictureSource& picture, const Rect& source_rect, int x, int y, int mode_word,
            int transparent, std::uint32_t transparent_colour) {
    const GraphImage& colour = *picture.colour;
    const GraphImage* alpha = picture.alpha;
    return ConvertPixelRect(
        pixels, pitch, &format, colour.pixels, colour.pitch, &colour.format,
        alpha != nullptr ? alpha->pixels : nullptr, alpha != nullptr ? alpha->pitch : 0,
        alpha != nullptr ? &alpha->format : nullptr, x, y, source_rect.left, source_rect.top,
        source_rect.right, source_rect.bottom, 0, TransparentToAlpha(picture, format, transparent),
        transparent_colour, 0, 0, mode_word, 0, 0);
}

// The texture could not be locked (it was lost): the picture goes through a system-memory
// work texture of its format and is loaded into the restored texture.
int TransferThroughWorkTexture(const SurfaceData& data, const PictureSource& picture,
                               const Rect& source_rect, int x, int y, int mode_word,
                               int transparent) {
    const TextureFormat& format = *GetTextureFormat(data.FormatIndex);
    platform::DisplaySurface* work = nullptr;
    platform::SurfaceDescription locked;
    // A failure to create or lock the work texture, and a failed load below, end in AbortWithError
    // and not in an error result.
    if (CreateWorkTexture(data, &work) != platform::kDisplayOk ||
        platform::LockSurface(work, nullptr, &locked,
                              platform::kLockWait | platform::kLockWriteOnly) !=
            platform::kDisplayOk) {
        AbortWithError(kWorkTextureFailedText);
    }
    Convert(locked.pixels, locked.pitch, format.format, picture, source_rect, x, y, mode_word,
            transparent, data.TransColour);
    platform::UnlockSurface(work);
    // The lost texture is restored before the device loads the work texture's rectangle into it.
    platform::RestoreSurface(data.Surface);
    // The same rectangle, the source's size at (x, y), is used in the work texture and in the
    // target texture.
    const platform::DisplayRect rect{x, y, x + source_rect.right - source_rect.left,
                                     y + source_rect.bottom - source_rect.top};
    platform::Device3D* device = GetCurrentDevice3D();
    if (device == nullptr || device->Load(data.Surface, x, y, work, rect) != platform::kDisplayOk) {
        AbortWithError(kWorkTextureLoadFailedText);
    }
    platform::ReleaseSurface(work);
    return 0;
}

// A view on `width` columns of the frame from `pixels` on; the frame keeps its pixels.
GraphImage ViewOf(const GraphImage& frame, int width, std::uint8_t* pixels) {
    // Format, height and pitch come from the frame. Only the width and start pointer change, and
    // the view does not own its pixels.
    GraphImage view;
    view.format = frame.format;
    view.width = width;
    view.height = frame.height;
    view.pitch = frame.pitch;
    view.pixels = pixels;
    return view;
}

}  // namespace

int TransferImageToTile(const PictureSource& picture, const Rect& source_rect, int texture_x,
                        int texture_y, int tile_handle, int mode_word, int transparent) {
    const Surface3DData* tile = GetSurface3DData(tile_handle);
    // No system bitmaps exist on this system: pictures come as images only.
    if (direct3d.Direct3D == nullptr || tile == nullptr || picture.bitmap_flag != 0 ||
        picture.colour == nullptr) {
        // Fails at once when there is no engine, no such tile, a bitmap picture, or no colour
        // image.
        return -1;
    }
    // Pending drawing is flushed before the texture's pixels are changed.
    FlushVertexBatch();
    const SurfaceData* data = GetSurfaceData(tile->SurfaceHandle);
    if (data == nullptr || data->Surface == nullptr) {
        return -1;
    }
    const Rect area{texture_x, texture_y, texture_x + source_rect.right - source_rect.left,
                    texture_y + source_rect.bottom - source_rect.top};
    // The area must lie wholly inside the texture. Example: in a 256-wide texture, texture_x 200
    // with a 64-wide source gives right 264, which the intersection clips to 256, so the call
    // returns -1.
    if (!(Intersect(area, {0, 0, data->Width, data->Height}) == area)) {
        return -1;
    }
    int pitch = 0;
    std::uint8_t* pixels = nullptr;
    const PixelFormat* format = nullptr;
    // When the texture cannot be locked, the picture goes through a work texture instead. That
    // path aborts on failure, so 0 is returned after either path.
    if (LockSurfaceDataArea(tile->SurfaceHandle, &area, &pitch, &pixels, 1, nullptr, &format) < 0) {
        TransferThroughWorkTexture(*data, picture, source_rect, texture_x, texture_y, mode_word,
                                   transparent);
    } else {
        Convert(pixels, pitch, *format, picture, source_rect, texture_x, texture_y, mode_word,
                transparent, data->TransColour);
        UnlockTileTexture(tile_handle);
    }
    // The texture's colour key is set again after the pixels change, on both paths.
    SetSurfaceDataColourKey(tile->SurfaceHandle);
    return 0;
}

int UnlockTileTexture(int tile_handle) {
    const Surface3DData* tile = GetSurface3DData(tile_handle);
    const SurfaceData* data = tile != nullptr ? GetSurfaceData(tile->SurfaceHandle) : nullptr;
    // Returns -1 for an unknown tile or texture, or a texture that is not locked. Otherwise
    // returns UnlockSurfaceData's result.
    if (data == nullptr || data->LockDepth == 0) {
        return -1;
    }
    return UnlockSurfaceData(tile->SurfaceHandle);
}

int WriteImageToGraphTiles(const PictureSource& picture, int x, int y, GraphRecord* graph) {
    if (picture.colour == nullptr) {
        return -1;
    }
    const Rect bounds{0, 0, picture.colour->width, picture.colour->height};
    for (int index = 0; index < graph->TileCount; ++index) {
        const Surface3DData* tile = GetSurface3DData(graph->Tiles[index]);
        if (tile == nullptr) {
            return -1;
        }
        // The graph point (gx, gy) takes the picture's pixel (x+gx, y+gy). This is the tile's area
        // shifted into picture coordinates.
        const Rect wanted{x + tile->X, y + tile->Y, x + tile->X + tile->Width,
                          y + tile->Y + tile->Height};
        // A picture smaller than the graph fills only the tiles' part it covers.
        const Rect part = Intersect(wanted, bounds);
        if (IsEmpty(part)) {
            continue;
        }
        // Example: a tile at X 256, width 256, with x 0 and a 300-wide picture gives part
        // 256..300. Its 44 columns go to the tile's TexX. The first failing tile stops the loop.
        if (TransferImageToTile(picture, part, tile->TexX + part.left - wanted.left,
                                tile->TexY + part.top - wanted.top, graph->Tiles[index],
                                graph->Mode, 1) < 0) {
            return -1;
        }
    }
    return 0;
}

int WriteImageRectToGraphTiles(const PictureSource& picture, const Rect& source_rect, int x, int y,
                               GraphRecord* graph) {
    const int width = source_rect.right - source_rect.left;
    const int height = source_rect.bottom - source_rect.top;
    // The source rectangle's top-left is placed at (x, y) of the graph.
    const Rect placed{x, y, x + width, y + height};
    for (int index = 0; index < graph->TileCount; ++index) {
        const Surface3DData* tile = GetSurface3DData(graph->Tiles[index]);
        if (tile == nullptr) {
            return -1;
        }
        const Rect area{tile->X, tile->Y, tile->X + tile->Width, tile->Y + tile->Height};
        const Rect overlap = Intersect(placed, area);
        if (IsEmpty(overlap)) {
            continue;
        }
        // The overlap is mapped back into the source. Example: x 200, width 100 and a tile at X
        // 256 give overlap 256..300, which is source columns left+56 to left+100 written at the
        // tile's TexX.
        const Rect part{source_rect.left + overlap.left - x, source_rect.top + overlap.top - y,
                        source_rect.left + overlap.right - x, source_rect.top + overlap.bottom - y};
        if (TransferImageToTile(picture, part, tile->TexX + overlap.left - tile->X,
                                tile->TexY + overlap.top - tile->Y, graph->Tiles[index], 0,
                                1) < 0) {
            return -1;
        }
    }
    return 0;
}

int UpdateMovieFrameTiles(const GraphImage& frame, int alpha_beside, GraphRecord* graph) {
    // Graphs whose key has no texture flag keep no frame in tiles, and the call returns 0.
    if (graph->Key.TextureFlag == 0) {
        return 0;
    }
    // With alpha beside, the colour is the left half and the alpha the right half. Example: a
    // 640-wide frame at 4 bytes per pixel gives width 320, with alpha starting 1280 bytes into
    // each row.
    const int width = alpha_beside != 0 ? frame.width / 2 : frame.width;
    const GraphImage picture = ViewOf(frame, width, frame.pixels);
    const GraphImage alpha =
        ViewOf(frame, width, frame.pixels + width * frame.format.bytes_per_pixel);
    PictureSource source;
    source.colour = &picture;
    source.alpha = alpha_beside != 0 ? &alpha : nullptr;
    for (int index = 0; index < graph->TileCount; ++index) {
        const Surface3DData* tile = GetSurface3DData(graph->Tiles[index]);
        if (tile == nullptr) {
            return -1;
        }
        // Tiles are matched by their SourceX/SourceY rather than their place, so the tiles of a
        // derived graph take the frame's parts under their parent's source offsets.
        const Rect part = Intersect({tile->SourceX, tile->SourceY, tile->SourceX + tile->Width,
                                     tile->SourceY + tile->Height},
                                    {0, 0, picture.width, picture.height});
        if (!IsEmpty(part)) {
            // A failing tile does not stop the others, and the result stays 0.
            TransferImageToTile(source, part, tile->TexX + part.left - tile->SourceX,
                                tile->TexY + part.top - tile->SourceY, graph->Tiles[index], 0, 1);
        }
    }
    return 0;
}

int FillGraphTextures(GraphRecord* graph, int red, int green, int blue, int alpha) {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    // An unusable target leaves the textures untouched and returns success.
    if (direct3d.TargetUnusable != 0) {
        return 0;
    }
    for (int index = 0; index < graph->TileCount; ++index) {
        const Surface3DData* tile = GetSurface3DData(graph->Tiles[index]);
        if (tile == nullptr) {
            return -1;
        }
        // Called per tile with the tile's texture handle, so a texture shared by several tiles is
        // filled once for each of them.
        FillSurfaceData(tile->SurfaceHandle, red, green, blue, alpha);
    }
    return 0;
}

int RestoreGraphTextures(GraphRecord* graph) {
    int result = 0;
    for (int index = 0; index < graph->TileCount; ++index) {
        const Surface3DData* tile = GetSurface3DData(graph->Tiles[index]);
        if (tile == nullptr) {
            return -1;
        }
        // Results are ORed, so any bit set by one texture's restore shows in the result. A missing
        // tile ends the walk with -1.
        result |= RestoreSurfaceData(tile->SurfaceHandle);
    }
    return result;
}

int RestoreSurfaces3D() {
    if (direct3d.Direct3D == nullptr) {
        return -1;
    }
    // Every live tile in the table is restored, whatever graph owns it. A shared texture is
    // restored once per tile using it, and the results are ignored.
    for (int slot = 0; slot < surfaces_3d.used_end(); ++slot) {
        if (const Surface3DData* tile = surfaces_3d.AtSlot(slot); tile != nullptr) {
            RestoreSurfaceData(tile->SurfaceHandle);
        }
    }
    return 0;
}

}  // namespace layer
