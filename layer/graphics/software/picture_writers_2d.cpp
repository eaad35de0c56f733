/*
 * Writes a picture (a colour image plus an optional alpha image) into the 2D surfaces of graphs.
 * WriteImageToSurface2D finds the surface's shared surface data and shifts the destination by the
 * tile's SourceX and SourceY. It then stores the picture either into the software image, choosing
 * a palette transparent index afterwards when the key has a palette, or into the locked display
 * surface. After a successful write it sets the colour key again. WriteImageToSurface2DAt clips
 * the picture to one tile, and the two graph-level writers loop over the graph's tiles, stopping
 * with -1 at the first tile that fails.
 */
#include "layer/graphics/software/picture_writers_2d.h"

#include <algorithm>
#include <cstring>

#include "layer/core/log/layer_log.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/graphics_texts.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/media/images/memimg_convert.h"
#include "layer/softrender/pixels/pixel_conversion.h"
#include "layer/softrender/pixels/pixel_value.h"

namespace layer {
namespace {

constexpr int kPaletteEntries = 256;

// Rects are half-open, so the result can come out inverted, which IsEmpty catches; e.g.
// {0,0,10,10} and {5,5,20,20} give {5,5,10,10}, while {0,0,4,4} and {6,6,9,9} give {6,6,4,4}.
Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const Rect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// A palette picture's transparent value is the index of the first palette entry holding the
// transparent colour (0 when none does).
void ChoosePaletteTransparent(SurfaceData* data) {
    MemImgBody* body = data->Image.Body;
    if (body->PaletteFlag == 0 || body->Palette == nullptr) {
        return;
    }
    // Pictures with a 16-bit key pack the transparent colour with software format 0, and all other
    // depths use format 1, so the packed value matches how the palette stores its entries.
    const bool wide = data->Key.ColorBitDepth != 16;
    // The shifts below take red from bits 16-23, green from bits 8-15 and blue from bits 0-7.
    const std::uint32_t colour = draw_settings.transparent_colour;
    const std::uint32_t wanted =
        PackColor(*GetMemImgPixelFormat(wide ? 1 : 0, 0, 0), static_cast<int>(colour >> 16 & 0xFF),
                  static_cast<int>(colour >> 8 & 0xFF), static_cast<int>(colour & 0xFF), 255);
    // ColorType 0 palettes hold 2-byte entries compared on their low 16 bits; other types hold
    // 4-byte entries compared on the low 24 bits, so a fourth byte never affects the match.
    const int entry_bytes = body->ColorType == 0 ? 2 : 4;
    const std::uint32_t mask = entry_bytes == 2 ? 0xFFFF : 0xFFFFFF;
    // Set before the search, so that a palette with no matching entry leaves index 0 as the
    // transparent value.
    body->TransColor = 0;
    for (int index = 0; index < kPaletteEntries; ++index) {
        std::uint32_t entry = 0;
        // memcpy reads an entry at any byte offset without needing alignment, and copies only
        // entry_bytes bytes, so the rest of `entry` stays zero.
        std::memcpy(&entry, body->Palette + index * entry_bytes,
                    static_cast<std::size_t>(entry_bytes));
        if ((entry & mask) == (wanted & mask)) {
            body->TransColor = static_cast<std::uint32_t>(index);
            return;
        }
    }
}

// There is no clipping here: the whole target must lie inside the surface data, or nothing is
// written. E.g. a 10-wide source at x 95 on a 100-wide surface gives target right 105, which the
// intersection cuts to 100, so -1 is returned.
int WriteToSurface(SurfaceData* data, const PictureSource& picture, const Rect& source_rect, int x,
                   int y) {
    const Rect target{x, y, x + source_rect.right - source_rect.left,
                      y + source_rect.bottom - source_rect.top};
    if (!(Intersect(target, {0, 0, data->Width, data->Height}) == target)) {
        return -1;
    }
    platform::SurfaceDescription locked;
    // The whole surface is locked, and ConvertPixelRect places the pixels at (x, y) from the
    // locked base.
    if (platform::LockSurface(data->Surface, nullptr, &locked,
                              platform::kLockWait | platform::kLockWriteOnly) !=
        platform::kDisplayOk) {
        // The log call's return value becomes this function's result.
        return WriteLog(kSurface2DLockFailedText);
    }
    const GraphImage& colour = *picture.colour;
    const GraphImage* alpha = picture.alpha;
    // With no alpha image, its pixels, pitch and format are passed as null, 0 and null. The last
    // argument is 1 only when the screen runs at 8 bits.
    const int result = ConvertPixelRect(
        locked.pixels, locked.pitch, GetScreenPixelFormat(), colour.pixels, colour.pitch,
        &colour.format, alpha != nullptr ? alpha->pixels : nullptr,
        alpha != nullptr ? alpha->pitch : 0, alpha != nullptr ? &alpha->format : nullptr, x, y,
        source_rect.left, source_rect.top, source_rect.right, source_rect.bottom, 0, 0, 0, 0, 0, 0,
        0, direct_draw.screen_bits == 8 ? 1 : 0);
    // The surface is unlocked whether the conversion succeeded or failed.
    platform::UnlockSurface(data->Surface);
    return result < 0 ? -1 : 0;
}

}  // namespace

int WriteImageToSurface2D(const PictureSource& picture, const Rect& source_rect, int x, int y,
                          int surface, int option) {
    const Surface2D* tile = GetSurface2D(surface);
    SurfaceData* data = tile != nullptr ? GetSurfaceData(tile->SurfaceDataHandle) : nullptr;
    // No system bitmaps exist on this system: pictures come as images only.
    if (IsDirectDrawMissing() != 0 || data == nullptr || picture.bitmap_flag != 0 ||
        picture.colour == nullptr) {
        return -1;
    }
    // x and y are relative to the tile's own picture; SourceX and SourceY place that picture
    // inside surface data that several tiles may share.
    const int dx = x + tile->SourceX;
    const int dy = y + tile->SourceY;
    int result = 0;
    if (data->MemImgFlag != 0) {
        result =
            StoreGraphImageInMemImg(picture.colour, picture.alpha, &data->Image, source_rect.left,
                                    source_rect.top, source_rect.right - source_rect.left,
                                    source_rect.bottom - source_rect.top, dx, dy, option);
        // The palette transparent index is recomputed only after a successful store into a
        // palette-keyed image.
        if (result >= 0 && data->Key.PaletteFlag != 0) {
            ChoosePaletteTransparent(data);
        }
    } else if (data->Surface != nullptr) {
        result = WriteToSurface(data, picture, source_rect, dx, dy);
    } else {
        result = -1;
    }
    if (result < 0) {
        return -1;
    }
    // Runs only after a successful write; a failed write returns above and leaves the colour key
    // as it was.
    SetSurfaceDataColourKey(tile->SurfaceDataHandle);
    return 0;
}

int WriteImageToSurface2DAt(const PictureSource& picture, int x, int y, int surface) {
    const Surface2D* tile = GetSurface2D(surface);
    if (tile == nullptr || picture.colour == nullptr) {
        return -1;
    }
    // The picture area that the tile covers starts at (x, y) of the picture. E.g. x -5 with a
    // 10x10 tile and a 20x20 picture gives part {0,0,5,10}, written at (5,0) of the surface.
    const Rect wanted{x, y, x + tile->Width, y + tile->Height};
    const Rect part = Intersect(wanted, {0, 0, picture.colour->width, picture.colour->height});
    if (IsEmpty(part)) {
        // A tile lying wholly outside the picture counts as success, with nothing written.
        return 0;
    }
    return WriteImageToSurface2D(picture, part, part.left - x, part.top - y, surface, 0);
}

int WriteImageToGraphTiles2D(const PictureSource& picture, int x, int y, GraphRecord* graph) {
    // Each tile reads the picture from its own offset onwards, so a tile at OffsetX 64 gets the
    // picture from x + 64. Tiles written before a failure keep what was written.
    for (int index = 0; index < graph->TileCount; ++index) {
        const Surface2D* tile = GetSurface2D(graph->Tiles[index]);
        if (tile == nullptr ||
            WriteImageToSurface2DAt(picture, x + tile->OffsetX, y + tile->OffsetY,
                                    graph->Tiles[index]) < 0) {
            return -1;
        }
    }
    return 0;
}

int WriteImageToGraphSurfaces2D(const PictureSource& picture, const Rect& source_rect, int x, int y,
                                GraphRecord* graph) {
    // `placed` and `area` are both in graph coordinates, so their overlap is the part of the graph
    // that this tile receives.
    const Rect placed{x, y, x + source_rect.right - source_rect.left,
                      y + source_rect.bottom - source_rect.top};
    for (int index = 0; index < graph->TileCount; ++index) {
        const Surface2D* tile = GetSurface2D(graph->Tiles[index]);
        if (tile == nullptr) {
            return -1;
        }
        const Rect area{tile->OffsetX, tile->OffsetY, tile->OffsetX + tile->Width,
                        tile->OffsetY + tile->Height};
        const Rect overlap = Intersect(placed, area);
        if (IsEmpty(overlap)) {
            continue;
        }
        // Maps the overlap back into source coordinates. E.g. source {0,0,100,50} placed at (10,0)
        // and a 64x64 tile at (64,0) give overlap {64,0,110,50} and part {54,0,100,50}, written at
        // (0,0) of that tile.
        const Rect part{source_rect.left + overlap.left - x, source_rect.top + overlap.top - y,
                        source_rect.left + overlap.right - x, source_rect.top + overlap.bottom - y};
        if (WriteImageToSurface2D(picture, part, overlap.left - tile->OffsetX,
                                  overlap.top - tile->OffsetY, graph->Tiles[index], 0) < 0) {
            return -1;
        }
    }
    return 0;
}

}  // namespace layer
