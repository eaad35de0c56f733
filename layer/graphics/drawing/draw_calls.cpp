// The draw calls of whole graphs: plain, stretched, mirrored, rotated and onto four corners.
// Texture graphs go to the texture bodies, others to the 2D routes.
#include "layer/graphics/drawing/draw_calls.h"

#include <algorithm>
#include <cmath>

#include "layer/graphics/devices_3d/direct3d_side.h"
#include "layer/graphics/drawing/draw_coordinate.h"
#include "layer/graphics/screen/graphics_services.h"
#include "layer/graphics/software/draw_routes_2d.h"
#include "layer/media/movies/movie_handles.h"
#include "layer/softrender/images/draw_state.h"

namespace layer {
namespace {

// Pixels added on each side of a rotated graph's bounds.
constexpr int kRotatedMargin = 5;
// Cap for the left and top edges of the corner rectangle.
constexpr int kLargestCornerEdge = 0xFFFFFF;

bool IsTextured(const GraphRecord& graph) {
    return graph.Key.TextureFlag != 0;
}

bool InvertedPass(const GraphRecord& graph) {
    // Subtractive blending of texture graphs is done by wrapping the draw in the inversion passes.
    return IsTextured(graph) && draw_settings.blend_mode == BlendSubtractive;
}

// A graph bound to a movie shows the frame due now.
void SyncBoundMovie(const GraphRecord& graph) {
    if (graph.Movie != -1) {
        SyncMovieFrame(graph.Movie, 0);
    }
}

// The graph to draw, or null when the handle or the blend image refuses it.
GraphRecord* DrawableGraph(int handle) {
    GraphRecord* graph = GetGraphRecord(handle);
    // A graph that fails the blend-image check is refused like a dead handle, so the draw returns
    // -1.
    return graph != nullptr && !BlendImageMisfits(*graph) ? graph : nullptr;
}

// The box around the graph's corners turned about its centre, widened for the renderer's
// rounding.
Rect RotatedBounds(float x, float y, double scale, double angle, const GraphRecord& graph) {
    // Corners are taken about the graph's centre and then scaled: a 100x50 graph at scale 1 spans
    // x -50..50 and y -25..25.
    const double left = graph.Width / -2;
    const double top = graph.Height / -2;
    const double xs[2] = {left * scale, (left + graph.Width) * scale};
    const double ys[2] = {top * scale, (top + graph.Height) * scale};
    const double cosine = std::cos(angle);
    const double sine = std::sin(angle);
    double min_x = 0;
    double min_y = 0;
    double max_x = 0;
    double max_y = 0;
    bool first = true;
    // Each of the four corners is rotated, and the box grows to hold all of them; the first corner
    // seeds it.
    for (double px : xs) {
        for (double py : ys) {
            const double rx = cosine * px - sine * py;
            const double ry = sine * px + cosine * py;
            min_x = first ? rx : std::min(min_x, rx);
            min_y = first ? ry : std::min(min_y, ry);
            max_x = first ? rx : std::max(max_x, rx);
            max_y = first ? ry : std::max(max_y, ry);
            first = false;
        }
    }
    // Example: that graph at (200, 100) with angle 0 gives (145, 70, 255, 130). At a quarter turn,
    // the spans swap to x -25..25 and y -50..50 before the margin is added.
    return {DrawCoordinate(x + min_x - kRotatedMargin), DrawCoordinate(y + min_y - kRotatedMargin),
            DrawCoordinate(x + max_x + kRotatedMargin), DrawCoordinate(y + max_y + kRotatedMargin)};
}

}  // namespace

bool BlendImageMisfits(const GraphRecord& graph) {
    // With no blend image, every graph fits. Example: a 256x256 blend image refuses a 300x100
    // graph, since it is narrower.
    if (draw_settings.blend_image == -1) {
        return false;
    }
    const GraphRecord* blend = GetGraphRecord(draw_settings.blend_image);
    return blend == nullptr || blend->Width < graph.Width || blend->Height < graph.Height;
}

int PutGraph(int x, int y, int handle, int transparent) {
    if (draw_settings.area_empty != 0) {
        return 0;
    }
    GraphRecord* graph = DrawableGraph(handle);
    if (graph == nullptr) {
        return -1;
    }
    WaitIfInactive();
    // The rectangle frames the mask and the presentation at the graph's own size.
    const Rect rect{x, y, x + graph->Width, y + graph->Height};
    SyncBoundMovie(*graph);
    // An overlay movie is drawn straight to the window and skips the framed draw, returning -1.
    if (IsOverlayMovie(graph->Movie)) {
        DrawMovieToWindow(x, y, 1, graph->Movie, 1);
        return -1;
    }
    return RunFramedDraw(rect, InvertedPass(*graph), [&] {
        return IsTextured(*graph) ? DrawGraphTextured(x, y, graph, transparent)
                                  : DrawGraph2D(x, y, graph, transparent);
    });
}

int PutGraphStretched(int x1, int y1, int x2, int y2, int handle, int transparent) {
    if (draw_settings.area_empty != 0) {
        return 0;
    }
    GraphRecord* graph = DrawableGraph(handle);
    if (graph == nullptr) {
        return -1;
    }
    WaitIfInactive();
    // The frame uses the normalised rectangle, but the back ends get the corners as given, so
    // reversed corners flip the graph.
    const Rect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    SyncBoundMovie(*graph);
    if (IsOverlayMovie(graph->Movie)) {
        // The scale passed is the integer ratio of widths: 250 pixels for a 100-wide graph gives
        // 2.
        DrawMovieToWindow(x1, y1, (x2 - x1) / graph->Width, graph->Movie, 1);
        return -1;
    }
    return RunFramedDraw(rect, InvertedPass(*graph), [&] {
        return IsTextured(*graph) ? DrawGraphStretchedTextured(x1, y1, x2, y2, graph, transparent)
                                  : DrawGraphStretched2D(x1, y1, x2, y2, graph, transparent, -1);
    });
}

int PutGraphMirrored(int x, int y, int handle, int transparent) {
    // The graph is looked up here only for its size; the stretched call repeats every check.
    const GraphRecord* graph = GetGraphRecord(handle);
    if (graph == nullptr) {
        // A dead handle still returns 0 on an empty area, as the other draws do.
        return draw_settings.area_empty != 0 ? 0 : -1;
    }
    // Swapping the left and right edges makes the stretched draw mirror horizontally: x 10 and
    // width 64 become x1 74 and x2 10.
    return PutGraphStretched(x + graph->Width, y, x, y + graph->Height, handle, transparent);
}

int PutGraphRotated(int x, int y, double scale, double angle, int graph, int transparent,
                    int turn) {
    // Integer positions are forwarded to the float version with the same values.
    return PutGraphRotatedF(static_cast<float>(x), static_cast<float>(y), scale, angle, graph,
                            transparent, turn);
}

int PutGraphRotatedF(float x, float y, double scale, double angle, int handle, int transparent,
                     int turn) {
    if (draw_settings.area_empty != 0) {
        return 0;
    }
    GraphRecord* graph = DrawableGraph(handle);
    if (graph == nullptr) {
        return -1;
    }
    // The bounds are computed before waiting for the window.
    const Rect rect = RotatedBounds(x, y, scale, angle, *graph);
    WaitIfInactive();
    SyncBoundMovie(*graph);
    return RunFramedDraw(rect, InvertedPass(*graph), [&] {
        return IsTextured(*graph)
                   ? DrawGraphRotatedTextured(x, y, scale, angle, graph, transparent, turn)
                   : DrawGraphRotated2D(x, y, scale, angle, graph, transparent, turn);
    });
}

int PutGraphCorners(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                    int handle, int transparent) {
    if (draw_settings.area_empty != 0) {
        return 0;
    }
    GraphRecord* graph = DrawableGraph(handle);
    if (graph == nullptr) {
        return -1;
    }
    const float corners[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    // Each edge is the extreme corner coordinate in whole pixels; left and top are capped at
    // 0xFFFFFF, and right and bottom are raised to at least 0. Example: x corners 10, 90, 80 and 5
    // give left 5 and right 90.
    const Rect rect{std::min(DrawCoordinate(std::min({x1, x2, x3, x4})), kLargestCornerEdge),
                    std::min(DrawCoordinate(std::min({y1, y2, y3, y4})), kLargestCornerEdge),
                    std::max(DrawCoordinate(std::max({x1, x2, x3, x4})), 0),
                    std::max(DrawCoordinate(std::max({y1, y2, y3, y4})), 0)};
    WaitIfInactive();
    SyncBoundMovie(*graph);
    // Both routes take the corners in the order top-left, top-right, bottom-right, bottom-left.
    return RunFramedDraw(rect, InvertedPass(*graph), [&] {
        return IsTextured(*graph) ? DrawGraphCornersTextured(corners, graph, transparent)
                                  : DrawQuadFloat2D(corners, graph, transparent);
    });
}

}  // namespace layer
