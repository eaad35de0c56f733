// The 2D draw routes. In software drawing the renderer draws straight into the software draw
// image; over display surfaces it draws into the images PrepareDraw2D lays over them, or a
// plain copy is one direct blit. The draw settings are captured once per draw.
#include "layer/graphics/software/draw_routes_2d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "layer/core/core_settings.h"
#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_coordinate.h"
#include "layer/graphics/drawing/draw_settings.h"
#include "layer/graphics/graphs/surface_data.h"
#include "layer/graphics/screen/direct_draw_context.h"
#include "layer/graphics/screen/front_screen.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/draw_work_2d.h"
#include "layer/graphics/software/surface_2d.h"
#include "layer/softrender/blits/blit_plain.h"
#include "layer/softrender/blits/blit_scaled.h"
#include "layer/softrender/blits/rotated_blit.h"
#include "layer/softrender/pixels/pixel_value.h"
#include "layer/softrender/polygons/box_fill.h"
#include "layer/softrender/polygons/quad_draw.h"
#include "layer/softrender/polygons/triangle_raster.h"

namespace layer {
namespace {

// Filled into the depth images and the z-buffer on every clear.
constexpr std::uint32_t kClearDepth = 0xFFFF;

// The picture a tile shows to a software draw: the surface data's image, or a view of the part
// the tile covers.
class TileImage {
  public:
    // Uses the surface data's image itself when the tile covers it whole, otherwise a shared view
    // of the tile's rectangle. A missing or invalid image, or an invalid view, leaves image()
    // null.
    explicit TileImage(const Surface2D& tile) {
        SurfaceData* data = GetSurfaceData(tile.SurfaceDataHandle);
        if (data == nullptr || TestMemImgValid(&data->Image) == 0) {
            return;
        }
        if (tile.SourceX == 0 && tile.SourceY == 0 && tile.Width == data->Image.Width &&
            tile.Height == data->Image.Height) {
            image_ = &data->Image;
            return;
        }
        ShareMemImgRect(&view_, &data->Image, tile.SourceX, tile.SourceY, tile.Width, tile.Height);
        if (TestMemImgValid(&view_) != 0) {
            image_ = &view_;
        }
    }
    // Only a view made here is released; the whole image belongs to the surface data.
    ~TileImage() {
        if (image_ == &view_) {
            ReleaseMemImg(&view_);
        }
    }
    // Copies are deleted because each copy's destructor would release the same view, and a copied
    // pointer would still point into the original.
    TileImage(const TileImage&) = delete;
    TileImage& operator=(const TileImage&) = delete;

    const MEMIMG* image() const { return image_; }

  private:
    MEMIMG view_;
    const MEMIMG* image_ = nullptr;
};

// Null when the software draw image is missing or invalid, which makes software draws do nothing.
MEMIMG* SoftwareDestination() {
    MEMIMG* image = direct_draw.draw_image;
    return image != nullptr && TestMemImgValid(image) != 0 ? image : nullptr;
}

// Null for a graph without tiles; the routes that take a graph draw its first tile.
const Surface2D* FirstTile(const GraphRecord* graph) {
    return graph->TileCount > 0 ? GetSurface2D(graph->Tiles[0]) : nullptr;
}

// What a renderer call needs: where to draw, what from, and the captured settings. `origin`
// is subtracted from every target coordinate.
struct RenderCall {
    MEMIMG* destination;
    const MEMIMG* source;
    const MEMIMG* blend_image;
    SoftDrawState state;
    int origin_x;
    int origin_y;
};

// Runs one draw on either side. `destination` is the affected rectangle in target
// coordinates; a source is drawn whole.
template <typename Render>
int RunRoute(const Surface2D* source, const Rect& destination, int direct_allowed,
             const Rect* source_rect, int raw_colour, std::uint32_t* colour, int transparent,
             Render render) {
    // Software drawing ignores the rectangle and the source rectangle. The renderer draws into the
    // draw image at origin 0, 0, and a source without a valid image is skipped, uncounted, with 0
    // returned.
    if (IsSoftwareScreenDrawing() != 0) {
        MEMIMG* target = SoftwareDestination();
        if (target == nullptr) {
            return 0;
        }
        // No source means a shape: a box, lines or a filled triangle.
        if (source == nullptr) {
            ++draws_made_2d;
            render(RenderCall{target, nullptr, nullptr, CaptureSoftDrawState(0, 0), 0, 0});
            return 0;
        }
        const TileImage image(*source);
        if (image.image() != nullptr) {
            ++draws_made_2d;
            render(RenderCall{target, image.image(), GetBlendImageMemImg(),
                              CaptureSoftDrawState(0, 0), 0, 0});
        }
        return 0;
    }
    // The 3D scene is ended and batched vertices are flushed first, so earlier 3D output lands
    // before the 2D draw over it.
    EndScene3D();
    FlushVertexBatch();
    // PrepareDraw2D sets up draw_work_2d for the affected rectangle and may convert the colour in
    // place. A failure returns -1 before anything is counted.
    if (PrepareDraw2D(source, direct_allowed, source_rect, destination, raw_colour, colour,
                      nullptr) < 0) {
        return -1;
    }
    const DrawWork2D& work = draw_work_2d;
    ++draws_made_2d;
    // A direct blit copies without the renderer, so `render` is not called.
    if (work.direct_blit != 0) {
        return RunDirectBlit2D(transparent);
    }
    // Otherwise the renderer draws into the prepared image, with coordinates shifted by the work
    // origin, and FinishDraw2D completes the draw.
    render(RenderCall{work.destination_image, work.source_image, GetBlendImageMemImg(),
                      CaptureSoftDrawState(work.origin_x, work.origin_y), work.origin_x,
                      work.origin_y});
    return FinishDraw2D();
}

// Orders the corners: (5, 9, 2, 3) gives left 2, top 3, right 5, bottom 9.
Rect Ordered(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// One past the coordinate, held at the largest int.
int OnePast(int value) {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}

// The rectangle covering the points, one past the largest.
Rect Covering(const MemImgPoint* points, int count) {
    Rect rect{points[0].x, points[0].y, OnePast(points[0].x), OnePast(points[0].y)};
    for (int i = 1; i < count; ++i) {
        rect.left = std::min(rect.left, points[i].x);
        rect.top = std::min(rect.top, points[i].y);
        rect.right = std::max(rect.right, OnePast(points[i].x));
        rect.bottom = std::max(rect.bottom, OnePast(points[i].y));
    }
    return rect;
}

// The background colour in the image's own pixel format, fully opaque.
std::uint32_t PackedBackground(const MEMIMG& image) {
    return PackColor(*image.Body->Format, core_settings.background_red,
                     core_settings.background_green, core_settings.background_blue, 255);
}

}  // namespace

// Counts each 2D draw that reaches the renderer or a direct blit.
std::uint64_t draws_made_2d = 0;

int DrawSurface2D(int x, int y, int surface, int transparent) {
    if (IsDirectDrawMissing() != 0) {
        return -1;
    }
    const Surface2D* tile = GetSurface2D(surface);
    if (tile == nullptr) {
        return -1;
    }
    // Outside software drawing, the draw is clipped to the draw area, and a fully clipped draw
    // returns 0 at once.
    Rect clipped{x, y, x + tile->Width, y + tile->Height};
    if (IsSoftwareScreenDrawing() == 0) {
        ClipRect(&clipped, draw_settings.draw_area);
        if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) {
            return 0;
        }
    }
    // The clipped rectangle in the tile's own coordinates: a 50-pixel tile at x = -10, with the
    // area starting at 0, gives a source from 10 to 50.
    const Rect source_rect{clipped.left - x, clipped.top - y, clipped.right - x,
                           clipped.bottom - y};
    // The only route that allows a direct blit; the renderer itself still gets the unclipped
    // position and the whole tile.
    return RunRoute(tile, clipped, 1, &source_rect, 0, nullptr, transparent,
                    [&](const RenderCall& call) {
                        RenderMemImg(call.destination, call.source, x - call.origin_x,
                                     y - call.origin_y, transparent, call.blend_image, call.state);
                    });
}

int DrawGraph2D(int x, int y, GraphRecord* graph, int transparent) {
    // Flushes the vertex batch, then draws only the first tile; a graph without tiles gives -1.
    FlushVertexBatch();
    return graph->TileCount > 0 ? DrawSurface2D(x, y, graph->Tiles[0], transparent) : -1;
}

int DrawGraphStretched2D(int x1, int y1, int x2, int y2, GraphRecord* graph, int transparent,
                         int surface) {
    if (IsDirectDrawMissing() != 0) {
        return -1;
    }
    // A surface of 0 or more picks that tile and its size; otherwise the graph's first tile is
    // used with the graph's size.
    const Surface2D* tile = surface >= 0 ? GetSurface2D(surface) : FirstTile(graph);
    if (tile == nullptr) {
        return -1;
    }
    const Rect box = Ordered(x1, y1, x2, y2);
    // Reversed corners mirror the picture, and the renderer gets them unordered so it can flip.
    const bool mirrored = x2 < x1 || y2 < y1;
    if (IsSoftwareScreenDrawing() == 0) {
        const int width = surface >= 0 ? tile->Width : graph->Width;
        const int height = surface >= 0 ? tile->Height : graph->Height;
        // Outside software drawing, a zero-width or zero-height box fails, an exact-size
        // unmirrored box becomes a plain draw, and a box wholly outside the draw area fails. The
        // clip only tests visibility; the box is passed on whole.
        if (box.right == box.left || box.bottom == box.top) {
            return -1;
        }
        if (box.right - box.left == width && box.bottom - box.top == height && !mirrored) {
            return surface >= 0 ? DrawSurface2D(box.left, box.top, surface, transparent)
                                : DrawGraph2D(box.left, box.top, graph, transparent);
        }
        Rect clipped = box;
        ClipRect(&clipped, draw_settings.draw_area);
        if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) {
            return -1;
        }
    }
    return RunRoute(tile, box, 0, nullptr, 0, nullptr, transparent, [&](const RenderCall& call) {
        const Rect corners{x1 - call.origin_x, y1 - call.origin_y, x2 - call.origin_x,
                           y2 - call.origin_y};
        RenderMemImgStretched(call.destination, call.source, corners, transparent, call.blend_image,
                              call.state);
    });
}

int DrawGraphRotated2D(double x, double y, double scale, double angle, GraphRecord* graph,
                       int transparent, int turn) {
    if (IsDirectDrawMissing() != 0) {
        return -1;
    }
    const Surface2D* tile = FirstTile(graph);
    if (tile == nullptr) {
        return -1;
    }
    // The centre in draw coordinates. Each corner is the half size, scaled, turned by the angle
    // and placed around this centre.
    const int cx = DrawCoordinate(x);
    const int cy = DrawCoordinate(y);
    const double half_width = graph->Width * scale / 2;
    const double half_height = graph->Height * scale / 2;
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    // The corners are rounded down, not towards zero: a box that started right of a corner
    // would cut the shape's left column off, and the renderer, truncating towards zero in the
    // box's own coordinates, would then place a turned draw's corners a pixel off.
    MemImgPoint corners[4];
    const double signs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    // Example: a 10 x 10 graph at scale 1, angle 0 and centre (100, 100) gives corners from (95,
    // 95) to (105, 105), so the affected rectangle runs from 95 to 106.
    for (int i = 0; i < 4; ++i) {
        const double px = signs[i][0] * half_width;
        const double py = signs[i][1] * half_height;
        corners[i] = {DrawCoordinate(std::floor(cosine * px - sine * py) + cx),
                      DrawCoordinate(std::floor(sine * px + cosine * py) + cy)};
    }
    return RunRoute(tile, Covering(corners, 4), 0, nullptr, 0, nullptr, transparent,
                    [&](const RenderCall& call) {
                        // The renderer turns the tile itself about the shifted centre; the corners
                        // only bound the affected rectangle.
                        RenderMemImgRotated(call.destination, call.source, cx - call.origin_x,
                                            cy - call.origin_y, static_cast<float>(angle),
                                            static_cast<float>(scale), transparent, turn,
                                            call.blend_image, call.state);
                    });
}

int DrawQuadFloat2D(const float* corners, GraphRecord* graph, int transparent) {
    if (IsDirectDrawMissing() != 0) {
        return -1;
    }
    const Surface2D* tile = FirstTile(graph);
    if (tile == nullptr) {
        return -1;
    }
    // The renderer takes top-left, top-right, bottom-left, bottom-right.
    const int order[4] = {0, 1, 3, 2};
    MemImgPoint points[4];
    for (int i = 0; i < 4; ++i) {
        points[i] = {DrawCoordinate(corners[order[i] * 2]),
                     DrawCoordinate(corners[order[i] * 2 + 1])};
    }
    return RunRoute(tile, Covering(points, 4), 0, nullptr, 0, nullptr, transparent,
                    [&](const RenderCall& call) {
                        MemImgPoint moved[4];
                        for (int i = 0; i < 4; ++i) {
                            moved[i] = {points[i].x - call.origin_x, points[i].y - call.origin_y};
                        }
                        RenderMemImgQuad(call.destination, call.source, moved, transparent,
                                         call.blend_image, call.state);
                    });
}

// Splits the quad into two triangles, vertices 0-2 and 1-3, which share the edge between the
// second and third corners. Texture coordinates run from 0 to the graph's width and height.
int DrawQuad2D(const int* corners, GraphRecord* graph, int transparent) {
    if (graph == nullptr) {
        return -1;
    }
    const int w = graph->Width;
    const int h = graph->Height;
    const MemImgVertex vertices[4] = {{corners[0], corners[1], 0, 0},
                                      {corners[2], corners[3], w, 0},
                                      {corners[4], corners[5], 0, h},
                                      {corners[6], corners[7], w, h}};
    // The second triangle is drawn even when the first fails; the quad counts as drawn when either
    // half succeeds.
    const int first = DrawTriangle2D(&vertices[0], graph, transparent, 0);
    const int second = DrawTriangle2D(&vertices[1], graph, transparent, 0);
    return first == 0 || second == 0 ? 0 : -1;
}

int DrawTriangle2D(const MemImgVertex* triangle, GraphRecord* graph, int transparent,
                   std::uint32_t fill_colour) {
    if (IsDirectDrawMissing() != 0) {
        return -1;
    }
    // A null graph draws a triangle filled with fill_colour; a graph without tiles fails.
    const Surface2D* tile = nullptr;
    if (graph != nullptr) {
        tile = FirstTile(graph);
        if (tile == nullptr) {
            return -1;
        }
    }
    const MemImgPoint points[3] = {{triangle[0].x, triangle[0].y},
                                   {triangle[1].x, triangle[1].y},
                                   {triangle[2].x, triangle[2].y}};
    // A fill colour is a screen pixel value, converted with the destination when that is.
    const int raw_colour = tile == nullptr ? 1 : 0;
    // Captured by reference below, so a conversion PrepareDraw2D makes reaches the renderer.
    std::uint32_t colour = fill_colour;
    return RunRoute(tile, Covering(points, 3), 0, nullptr, raw_colour,
                    raw_colour != 0 ? &colour : nullptr, transparent, [&](const RenderCall& call) {
                        MemImgVertex moved[3];
                        for (int i = 0; i < 3; ++i) {
                            moved[i] = {triangle[i].x - call.origin_x,
                                        triangle[i].y - call.origin_y, triangle[i].u,
                                        triangle[i].v};
                        }
                        RenderMemImgTriangle(call.destination, call.source, moved, transparent,
                                             call.blend_image, colour, call.state);
                    });
}

int DrawBox2D(int x1, int y1, int x2, int y2, std::uint32_t colour) {
    if (IsDirectDrawMissing() != 0) {
        return -1;
    }
    // The affected rectangle is ordered, but the renderer gets the corners as given, shifted by
    // the origin.
    return RunRoute(nullptr, Ordered(x1, y1, x2, y2), 0, nullptr, 1, &colour, 0,
                    [&](const RenderCall& call) {
                        const Rect box{x1 - call.origin_x, y1 - call.origin_y, x2 - call.origin_x,
                                       y2 - call.origin_y};
                        RenderMemImgBox(call.destination, &box, colour, call.state);
                    });
}

// x2 and y2 are exclusive, so the right and bottom lines sit at x2 - 1 and y2 - 1: a box from 0 to
// 10 has its right edge at 9. The four lines run clockwise from the top left, all with the current
// blend parameter.
int DrawBoxOutline2D(int x1, int y1, int x2, int y2, std::uint32_t colour) {
    const auto value = static_cast<std::int32_t>(colour);
    const std::int32_t parameter = draw_settings.blend_parameter;
    const MemImgLineRecord lines[4] = {
        {x1, y1, x2 - 1, y1, value, parameter},
        {x2 - 1, y1, x2 - 1, y2 - 1, value, parameter},
        {x2 - 1, y2 - 1, x1, y2 - 1, value, parameter},
        {x1, y2 - 1, x1, y1, value, parameter},
    };
    return DrawLines2D(lines, 4);
}

int DrawLines2D(const MemImgLineRecord* lines, int count) {
    if (IsDirectDrawMissing() != 0) {
        return -1;
    }
    // No lines draws nothing and succeeds.
    if (count <= 0) {
        return 0;
    }
    // Both ends of each line feed the affected rectangle.
    std::vector<MemImgPoint> ends;
    for (int i = 0; i < count; ++i) {
        ends.push_back({lines[i].x1, lines[i].y1});
        ends.push_back({lines[i].x2, lines[i].y2});
    }
    // Only the first line's colour goes to PrepareDraw2D. If it comes back changed, a conversion
    // is in effect, and each line's colour is converted from the screen format to the
    // destination's format.
    std::uint32_t colour = static_cast<std::uint32_t>(lines[0].colour);
    const std::uint32_t screen_colour = colour;
    return RunRoute(nullptr, Covering(ends.data(), count * 2), 0, nullptr, 1, &colour, 0,
                    [&](const RenderCall& call) {
                        std::vector<MemImgLineRecord> moved(lines, lines + count);
                        for (MemImgLineRecord& line : moved) {
                            line.x1 -= call.origin_x;
                            line.x2 -= call.origin_x;
                            line.y1 -= call.origin_y;
                            line.y2 -= call.origin_y;
                            if (colour != screen_colour) {
                                line.colour = static_cast<std::int32_t>(ConvertPixelValue(
                                    *call.destination->Body->Format, direct_draw.screen_format,
                                    static_cast<std::uint32_t>(line.colour)));
                            }
                        }
                        RenderMemImgLines(call.destination, moved.data(), count, call.state);
                    });
}

int ClearDrawScreen2D() {
    // Software drawing fills the draw image with the background and the depth image with the clear
    // depth, each only when valid.
    if (IsSoftwareScreenDrawing() != 0) {
        if (MEMIMG* image = SoftwareDestination(); image != nullptr) {
            FillMemImgRaw(image, nullptr, PackedBackground(*image));
        }
        if (MEMIMG* depth = direct_draw.draw_depth_image;
            depth != nullptr && TestMemImgValid(depth) != 0) {
            FillMemImgRaw(depth, nullptr, kClearDepth);
        }
        return 0;
    }
    const int target = draw_settings.draw_target;
    // The background as a screen pixel value, for the colour-fill blits.
    const std::uint32_t background = static_cast<std::uint32_t>(
        RgbToPixel(core_settings.background_red, core_settings.background_green,
                   core_settings.background_blue));
    if (target == kDrawTargetFront || target == kDrawTargetBack) {
        if (direct_draw.draw_surface == nullptr) {
            return 0;
        }
        Rect area;
        // The front screen clears its front-screen rectangle and the back screen its whole
        // resolution; the z-buffer is then depth-filled whole.
        if (target == kDrawTargetFront) {
            GetFrontScreenRect(&area);
        } else {
            GetScreenResolution(&area.right, &area.bottom);
        }
        const platform::DisplayRect rect{area.left, area.top, area.right, area.bottom};
        platform::BltSurface(direct_draw.draw_surface, &rect, nullptr, nullptr,
                             platform::kBltColourFill, background);
        if (direct_draw.z_buffer != nullptr) {
            platform::BltSurface(direct_draw.z_buffer, nullptr, nullptr, nullptr,
                                 platform::kBltDepthFill | platform::kBltWait, kClearDepth);
        }
        return 0;
    }
    const GraphRecord* graph = GetGraphRecord(target);
    // Texture graphs are not cleared here. Other graphs clear their software image, or else their
    // own rectangle on the draw surface.
    if (graph == nullptr || graph->Key.TextureFlag != 0) {
        return 0;
    }
    if (MEMIMG* image = SoftwareDestination(); image != nullptr) {
        if (MEMIMG* depth = direct_draw.draw_depth_image; depth != nullptr) {
            FillMemImgRaw(depth, nullptr, kClearDepth);
        }
        // This box goes through the renderer with the current draw state, unlike the raw fill of
        // software drawing above.
        RenderMemImgBox(image, nullptr, PackedBackground(*image), CaptureSoftDrawState(0, 0));
        return 0;
    }
    if (direct_draw.draw_surface != nullptr) {
        // Only the graph's own rectangle of a surface it may share with others.
        const platform::DisplayRect rect{direct_draw.draw_offset_x, direct_draw.draw_offset_y,
                                         direct_draw.draw_offset_x + draw_settings.target_width,
                                         direct_draw.draw_offset_y + draw_settings.target_height};
        platform::BltSurface(direct_draw.draw_surface, &rect, nullptr, nullptr,
                             platform::kBltColourFill | platform::kBltWait, background);
    }
    return 0;
}

}  // namespace layer
