/*
 * Works out which part of an overlay movie's frame shows and where on screen, after the window's
 * clip and the display's alignment. PlaceOverlay scales the frame at (x, y) and, in window mode,
 * cuts it to the simple clip box. It then moves the result into screen coordinates and cuts it to
 * the client area. The source rectangle comes from how much was cut from each side of the whole
 * scaled frame, divided back by the scale. Both rectangles are aligned last, so visibility is
 * judged after alignment.
 */
#include "layer/media/movies/overlay_placement.h"

#include <algorithm>

namespace layer {
namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const Rect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// A step of 0 or 1 means no alignment and leaves the value as it is; otherwise, for example, 13
// with step 4 gives 12.
int RoundDown(int value, int step) {
    return step > 1 ? value - value % step : value;
}

// Rounds the left edge down to the boundary and trims the width to a multiple of the size.
void Align(Rect* rect, int boundary, int size) {
    rect->left = RoundDown(rect->left, boundary);
    // The width is rounded, not the right edge, so the right edge follows the new left: left 13
    // and right 30 at boundary 4 and size 8 give left 12, width 18 rounded to 16, and right 28.
    rect->right = rect->left + RoundDown(rect->right - rect->left, size);
}

}  // namespace

OverlayShape PlaceOverlay(int x, int y, int scale, int width, int height, const OverlayView& view) {
    OverlayShape shape;
    if (scale <= 0) {
        return shape;
    }
    // The scaled frame in client coordinates: x 10, scale 2 and width 320 give left 10 and right
    // 650.
    Rect destination{x, y, x + scale * width, y + scale * height};
    if (view.window_mode) {
        // An empty or complex clip region leaves the overlay hidden, since only a single rectangle
        // can be intersected.
        if (view.clip != WindowClip::kSimple) {
            return shape;
        }
        destination = Intersect(destination, view.clip_box);
    }
    // The uncut scaled frame in screen coordinates, which the source rectangle is measured
    // against.
    const Rect whole{x + view.client.left, y + view.client.top,
                     x + view.client.left + scale * width, y + view.client.top + scale * height};
    destination =
        Intersect({destination.left + view.client.left, destination.top + view.client.top,
                   destination.right + view.client.left, destination.bottom + view.client.top},
                  view.client);
    if (IsEmpty(destination)) {
        return shape;
    }
    // Each cut in screen pixels, divided by the scale, is a cut in frame pixels: at scale 2, a
    // whole left of 100 and a destination left of 110 give source left 5.
    shape.source = {(destination.left - whole.left) / scale, (destination.top - whole.top) / scale,
                    width - (whole.right - destination.right) / scale,
                    height - (whole.bottom - destination.bottom) / scale};
    Align(&shape.source, view.source_boundary, view.source_size);
    Align(&destination, view.destination_boundary, view.destination_size);
    shape.destination = destination;
    // Alignment can trim either width to zero, which hides the overlay even when the clip left
    // part of it.
    shape.visible = shape.source.right > shape.source.left && destination.right > destination.left;
    return shape;
}

}  // namespace layer
