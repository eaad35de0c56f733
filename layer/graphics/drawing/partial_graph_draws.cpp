// Draws of a part of a graph: the whole graph is placed so that the part lands on the
// destination, with the draw area narrowed to the destination for the one draw.
#include <algorithm>

#include "layer/graphics/drawing/draw_calls.h"
#include "layer/graphics/drawing/draw_coordinate.h"
#include "layer/graphics/screen/graphics_services.h"

namespace layer {
namespace {

// Narrows the draw area (not its empty flag, the viewport or the matrices) and puts the old
// one back on every way out.
class NarrowedDrawArea {
  public:
    explicit NarrowedDrawArea(Rect rect)
        : area_(draw_settings.draw_area), area_float_(draw_settings.draw_area_float) {
        ClipRect(&rect, area_);
        draw_settings.draw_area = rect;
        draw_settings.draw_area_float = {
            static_cast<float>(rect.left), static_cast<float>(rect.top),
            static_cast<float>(rect.right), static_cast<float>(rect.bottom)};
    }
    ~NarrowedDrawArea() {
        draw_settings.draw_area = area_;
        draw_settings.draw_area_float = area_float_;
    }
    NarrowedDrawArea(const NarrowedDrawArea&) = delete;
    NarrowedDrawArea& operator=(const NarrowedDrawArea&) = delete;

  private:
    Rect area_;
    FloatRect area_float_;
};

}  // namespace

int PutGraphPart(int x, int y, int source_x, int source_y, int width, int height, int graph,
                 int transparent, int mirror) {
    const NarrowedDrawArea narrowed({x, y, x + width, y + height});
    if (mirror == 0) {
        return PutGraph(x - source_x, y - source_y, graph, transparent);
    }
    int graph_width = 0;
    if (GetGraphDimensions(graph, &graph_width, nullptr) < 0) {
        return -1;
    }
    return PutGraphMirrored(x + source_x + width - graph_width, y - source_y, graph, transparent);
}

int PutGraphPartStretched(int x1, int y1, int x2, int y2, int source_x, int source_y,
                          int source_width, int source_height, int graph, int transparent) {
    int graph_width = 0;
    int graph_height = 0;
    if (IsGraphHandleLive(graph) == 0 || source_width == 0 || source_height == 0) {
        return -1;
    }
    GetGraphDimensions(graph, &graph_width, &graph_height);
    const Rect box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const NarrowedDrawArea narrowed(box);
    // The whole graph's corners, worked in doubles and held as draw coordinates: a part
    // stretched far lays the graph out past any int.
    const double scale_x = (static_cast<double>(box.right) - box.left) / source_width;
    const double scale_y = (static_cast<double>(box.bottom) - box.top) / source_height;
    const int before_x = DrawCoordinate(source_x * scale_x);
    const int after_x = DrawCoordinate((static_cast<double>(graph_width) - source_x) * scale_x);
    const int before_y = DrawCoordinate(source_y * scale_y);
    const int after_y = DrawCoordinate((static_cast<double>(graph_height) - source_y) * scale_y);
    const bool reversed_x = x2 < x1;
    const bool reversed_y = y2 < y1;
    const double left = reversed_x ? static_cast<double>(box.right) + before_x
                                   : static_cast<double>(box.left) - before_x;
    const double right = reversed_x ? static_cast<double>(box.right) - after_x
                                    : static_cast<double>(box.left) + after_x;
    const double top = reversed_y ? static_cast<double>(box.bottom) + before_y
                                  : static_cast<double>(box.top) - before_y;
    const double bottom = reversed_y ? static_cast<double>(box.bottom) - after_y
                                     : static_cast<double>(box.top) + after_y;
    return PutGraphStretched(DrawCoordinate(left), DrawCoordinate(top), DrawCoordinate(right),
                             DrawCoordinate(bottom), graph, transparent);
}

}  // namespace layer
